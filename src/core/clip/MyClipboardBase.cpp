/*
 * Wraps the platform clipboard service for one open-to-close session. Open picks the clipboard or
 * the primary selection, retries until the service grants it, and starts with no pending content.
 * Empty and SetClipboardData then only collect formats in m_pending, and Close hands the whole
 * list to the service in one Write (CloseReplacingOwnWrite in one ReplaceOwnWrite). While a write
 * is pending, reads and EnumFormats answer from m_pending instead of the service, so a caller sees
 * the content it is about to hand over. Ids are turned into names for the service and back into
 * ids for callers.
 */
#include "core/clip/MyClipboardBase.h"

#include "core/LiveOptions.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/MCFormatData.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"
#include "platform/api/Platform.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>

namespace {

// Open is retried this many more times, 5 ms apart, with the event loop running in between.
constexpr int kOpenRetries = 76;

// The platform service knows formats only by their UTF-8 names, so every call maps the id through
// GetFormatNameById first.
std::string ToName(std::uint32_t id) {
    return GetFormatNameById(id).utf8_string();
}

// The per-format size limit in bytes, read at each call.
std::size_t FormatLimit() {
    // Read fresh on each call, so a changed option applies to the next read. Zero or a negative
    // value makes the limit 0, which refuses every format.
    long megabytes = qm::GetLiveOptions().optFilterOutBigClips;
    if (megabytes <= 0)
        return 0;
    constexpr std::size_t kMegabyte = 1048576;
    // Guards the multiplication: a count whose product would pass SIZE_MAX is clamped to SIZE_MAX.
    // Example: 10 gives 10 × 1048576 = 10485760 bytes.
    if (static_cast<unsigned long>(megabytes) > SIZE_MAX / kMegabyte)
        return SIZE_MAX;
    return static_cast<std::size_t>(megabytes) * kMegabyte;
}

} // namespace

MyClipboardBase::MyClipboardBase(wxWindow* ownerWindow, bool openNow, Selection selection)
    : owner(ownerWindow), m_selection(selection) {
    // A failed open still leaves a usable object; callers must check `opened`.
    if (openNow)
        Open();
}

MyClipboardBase::~MyClipboardBase() {
    // Close hands over any pending write, so leaving scope commits what was set.
    if (opened)
        Close();
}

qm::platform::Clipboard* MyClipboardBase::Service() const {
    auto& platform = qm::platform::GetPlatform();
    return m_selection == Selection::Primary ? platform.GetPrimarySelection() : platform.GetClipboard();
}

bool MyClipboardBase::Open() {
    // Opening twice is a caller error; the running session is kept as it is, pending writes
    // included.
    if (opened) {
        wxFAIL_MSG("clipboard already opened");
        return true;
    }
    m_clipboard = Service();
    // Without a clipboard service (no display) waiting cannot help.
    for (int attempt = 0; m_clipboard && attempt <= kOpenRetries; ++attempt) {
        if (attempt > 0) {
            if (wxTheApp)
                wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        opened = m_clipboard->Open();
        if (opened)
            break;
    }
    // Every session begins as a reading one; content left from an earlier session is dropped.
    m_pending.clear();
    m_writing = false;
    return opened;
}

bool MyClipboardBase::Close() {
    if (!opened) {
        wxFAIL_MSG("clipboard is not opened");
        return false;
    }
    // Only a session that called Empty or SetClipboardData hands anything over; a read-only
    // session just closes.
    if (m_writing) {
        bool handedOver = m_clipboard->Write(m_pending);
        // Cleared even when the hand-over fails, so the later close does not repeat the write.
        m_pending.clear();
        m_writing = false;
        if (!handedOver) {
            // Still open, as `opened` says; closing again (the destructor does) then succeeds.
            wxLogError("%s", _("Failed to close the clipboard."));
            // The service stays open and `opened` stays true here.
            return false;
        }
    }
    m_clipboard->Close();
    opened = false;
    return true;
}

bool MyClipboardBase::CloseReplacingOwnWrite() {
    if (!opened) {
        wxFAIL_MSG("clipboard is not opened");
        return false;
    }
    // ReplaceOwnWrite is asked only when something was written. Unlike Close, this always closes
    // the service, whatever the outcome.
    const bool replaced = m_writing && m_clipboard->ReplaceOwnWrite(m_pending);
    m_pending.clear();
    m_writing = false;
    m_clipboard->Close();
    opened = false;
    return replaced;
}

bool MyClipboardBase::Empty() {
    if (!opened) {
        wxFAIL_MSG("clipboard must be open");
        return false;
    }
    // Nothing reaches the service yet: this only starts a new pending list, which Close hands
    // over.
    m_pending.clear();
    m_writing = true;
    return true;
}

std::shared_ptr<MCFormatData> MyClipboardBase::GetClipboardFormatData(std::uint32_t formatId) {
    if (!opened) {
        wxFAIL_MSG("Clipboard must be open");
        return {};
    }
    // A limit of 0 means the option refuses every format, so no read is attempted.
    std::size_t limit = FormatLimit();
    if (limit == 0)
        return {};
    const std::string name = ToName(formatId);
    std::optional<qm::platform::Bytes> bytes;
    // After Empty or SetClipboardData the service's content is about to be replaced, so the answer
    // comes from the pending list.
    if (m_writing) {
        // What this object has set since it opened the clipboard, as the clipboard will hold it.
        auto it = std::find_if(m_pending.begin(), m_pending.end(),
                               [&](const qm::platform::ClipFormat& f) { return f.name == name; });
        // Announced formats have no bytes and count as missing; the size limit applies to pending
        // data as it does to a read.
        if (it != m_pending.end() && !it->data.empty() && it->data.size() <= limit)
            bytes = it->data;
    } else {
        bytes = m_clipboard->ReadFormat(name, limit);
    }
    if (!bytes || bytes->empty())
        return {};
    auto format = std::make_shared<MCFormatData>();
    format->data.AppendData(bytes->data(), bytes->size());
    // Also stores the name the id has now, which is what a stored clip keeps.
    format->SetFormat(formatId);
    return format;
}

bool MyClipboardBase::SetClipboardContent(const MCContentDataBase* clip) {
    if (!opened) {
        wxFAIL_MSG("Clipboard must be open");
        return false;
    }
    if (!clip) {
        wxFAIL_MSG("Clipboard Content Data is empty");
        return false;
    }
    // Drops anything set earlier in this session, so the clip replaces it rather than merging with
    // it.
    Empty();
    int set = 0;
    for (const auto& format : clip->formats) {
        // Null records and formats the service refuses are skipped; the rest keep the clip's
        // order.
        if (format && SetClipboardData(format->id, format->Bytes(), format->Size()))
            ++set;
    }
    // Some formats refused is still a clip on the clipboard; none at all is a failure.
    return set > 0;
}

bool MyClipboardBase::SetClipboardData(std::uint32_t formatId, const void* bytes, std::size_t length) {
    if (!opened) {
        wxFAIL_MSG("Clipboard must be open");
        return false;
    }
    qm::platform::ClipFormat format;
    format.name = ToName(formatId);
    // Null bytes or zero length give an announced format: a name on offer with no data.
    if (bytes && length) {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        format.data.assign(p, p + length);
    } else {
        format.announced = true;
    }
    // Checked before m_writing is set, so a refused format alone does not turn the session into a
    // write.
    if (formatId == 0 || format.name == UnknownFormatName || !m_clipboard->CanOffer(format)) {
        wxFAIL_MSG(wxString::Format("Failed to set clipboard data for %i - %s, error - %i", static_cast<int>(formatId),
                                    GetFormatNameById(formatId), 0));
        return false;
    }
    m_writing = true;
    // Setting a format again replaces its data, as it would on the clipboard.
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [&](const qm::platform::ClipFormat& f) { return f.name == format.name; });
    // Replacing in place keeps the format's first position; a new name goes to the end.
    if (it != m_pending.end())
        *it = std::move(format);
    else
        m_pending.push_back(std::move(format));
    return true;
}

std::vector<std::uint32_t> MyClipboardBase::EnumFormats() {
    std::vector<std::uint32_t> ids;
    if (!opened) {
        wxFAIL_MSG("Clipboard must be open");
        return ids;
    }
    std::vector<std::string> names;
    // While writing, the pending list is what the clipboard will offer, announced formats
    // included.
    if (m_writing) {
        for (const auto& f : m_pending)
            names.push_back(f.name);
    } else {
        names = m_clipboard->GetFormatNames();
    }
    for (const auto& name : names) {
        std::uint32_t id = GetFormatIdByName(wxString::FromUTF8(name));
        // Names without an id are left out, so the result can be shorter than the list of names.
        if (id != 0)
            ids.push_back(id);
    }
    return ids;
}

bool MyClipboardBase::IsFormatAvailable(std::uint32_t formatId) {
    // An unopened object asks the service directly, which is why these three work without Open.
    auto* clipboard = opened ? m_clipboard : Service();
    return clipboard && clipboard->HasFormat(ToName(formatId));
}

qm::platform::WindowId MyClipboardBase::GetClipboardOwner() {
    auto* clipboard = opened ? m_clipboard : Service();
    return clipboard ? clipboard->GetOwnerWindow() : 0;
}

bool MyClipboardBase::IsOwnedByUs() {
    auto* clipboard = opened ? m_clipboard : Service();
    return clipboard && clipboard->IsOwnedByUs();
}

bool SetClipboardText(const wxString& text) {
    MyClipboardBase clipboard(nullptr, true);
    if (!clipboard.opened)
        return false;
    clipboard.Empty();
    wxMemoryBuffer bytes = qm::EncodeUtf16Le(text, true);
    bool set = clipboard.SetClipboardData(CF_UNICODETEXT, bytes.GetData(), bytes.GetDataLen());
    // Close runs even when setting failed; the result needs both steps to succeed.
    bool closed = clipboard.Close();
    return set && closed;
}

wxString GetClipboardText() {
    MyClipboardBase clipboard(nullptr, true);
    if (!clipboard.opened)
        return wxString();
    // A text above the size limit, or any text while the limit is 0, comes back empty like a
    // missing one.
    auto format = clipboard.GetClipboardFormatData(CF_UNICODETEXT);
    if (!format)
        return wxString();
    return qm::DecodeUtf16Le(format->Bytes(), format->Size());
}
