/*
 * An in-memory clipboard whose content and owner change in three ways: Write and Empty make the
 * program itself (kOwnWindow) the owner, and PushFromOtherProgram hands the clipboard to another
 * window. Each of these goes through Changed, which tells the listener the new owner and whether
 * it is ours. Open and Close keep a nesting depth, and Open can be set to fail. Counters for
 * opens, reads and writes let a test check how the code under test used the clipboard.
 */
#include "platform/fake/FakeClipboard.h"

#include <algorithm>

namespace qm::platform {

bool FakeClipboard::Open() {
    if (m_failOpen)
        return false;
    // Opens nest: each successful Open raises the depth, and IsOpen stays true until the same
    // number of Close calls.
    ++m_openDepth;
    ++m_openCount;
    return true;
}

void FakeClipboard::Close() {
    // An extra Close at depth 0 is ignored, so the depth never goes negative.
    if (m_openDepth > 0)
        --m_openDepth;
}

std::vector<std::string> FakeClipboard::GetFormatNames() {
    std::vector<std::string> names;
    names.reserve(m_formats.size());
    for (const auto& f : m_formats)
        names.push_back(f.name);
    return names;
}

bool FakeClipboard::HasFormat(const std::string& name) {
    return std::any_of(m_formats.begin(), m_formats.end(), [&](const ClipFormat& f) { return f.name == name; });
}

std::optional<Bytes> FakeClipboard::ReadFormat(const std::string& name, std::size_t maxBytes) {
    // Every call is counted, including ones that find nothing.
    ++m_readCount;
    for (const auto& f : m_formats) {
        if (f.name != name)
            continue;
        // A format that exists but is empty or larger than maxBytes reads as absent, just like a
        // missing name. For example, 10 bytes with maxBytes 8 give nullopt, and with maxBytes 10
        // give the data.
        if (f.data.empty() || f.data.size() > maxBytes)
            return std::nullopt;
        return f.data;
    }
    return std::nullopt;
}

bool FakeClipboard::CanOffer(const ClipFormat& format) {
    // A format with an empty name is never offered.
    return !format.name.empty() && std::find(m_refused.begin(), m_refused.end(), format.name) == m_refused.end();
}

bool FakeClipboard::Write(const std::vector<ClipFormat>& formats) {
    if (m_failWrite)
        return false;
    std::vector<ClipFormat> kept;
    for (const auto& f : formats) {
        if (CanOffer(f))
            kept.push_back(f);
    }
    // Refused formats are dropped without notice. The write fails only when every given format was
    // refused; an empty list succeeds and clears the content.
    if (kept.empty() && !formats.empty())
        return false;
    // The old content is replaced as a whole, not merged.
    m_formats = std::move(kept);
    m_owner = kOwnWindow;
    m_ownedByUs = true;
    ++m_writeCount;
    Changed();
    return true;
}

// Works like writing an empty list, except that it does not raise the write count.
bool FakeClipboard::Empty() {
    if (m_failWrite)
        return false;
    m_formats.clear();
    m_owner = kOwnWindow;
    m_ownedByUs = true;
    Changed();
    return true;
}

// This is not affected by SetFailWrite: the test side can always replace the content.
void FakeClipboard::PushFromOtherProgram(std::vector<ClipFormat> formats, WindowId owner) {
    m_formats = std::move(formats);
    m_owner = owner;
    m_ownedByUs = false;
    Changed();
}

void FakeClipboard::Changed() {
    // The state is already updated when the listener runs, so it can query GetOwnerWindow and
    // IsOwnedByUs.
    if (m_listener)
        m_listener(ClipboardChange{m_owner, m_ownedByUs});
}

} // namespace qm::platform
