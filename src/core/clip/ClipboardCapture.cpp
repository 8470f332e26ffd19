#include "core/clip/ClipboardCapture.h"

#include "core/LiveOptions.h"
#include "core/NarrowText.h"
#include "core/clip/MCContentData.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/clip/StandardClipboardFormats.h"
#include "platform/api/Platform.h"

#include <wx/log.h>

#include <cstring>
#include <set>

namespace {

// Window titles are kept as the system's title buffers hold them.
constexpr std::size_t kMaxTitleChars = 259;
constexpr std::size_t kMaxForegroundTitleChars = 255;

wxString Truncate(const std::string& utf8, std::size_t maxChars) {
    wxString text = wxString::FromUTF8(utf8);
    return text.length() > maxChars ? text.Left(maxChars) : text;
}

// True when the text on the clipboard is larger than the live text limit (0: no limit). A text that cannot be
// read within the limit counts as larger: it could not be stored in full anyway. The platform's clipboard is asked
// directly (it is open, so this is the same content) because it can stop a transfer at the limit, where reading the
// format would fetch up to the per-format limit only to learn its size.
bool IsTextOverLimit() {
    long limitKb = qm::GetLiveOptions().FilterOutBigTextClips;
    qm::platform::Platform* platform = qm::platform::PeekPlatform();
    qm::platform::Clipboard* system = platform ? platform->GetClipboard() : nullptr;
    if (limitKb <= 0 || !system || !system->HasFormat("CF_UNICODETEXT"))
        return false;
    auto limit = static_cast<std::size_t>(limitKb) * 1024;
    if (system->ReadFormat("CF_UNICODETEXT", limit).has_value())
        return false;
    wxLogVerbose("The clipboard text is larger than %ld KB (or could not be read): it was not captured", limitKb);
    return true;
}

bool IsZeroMarker(const MCFormatData& format) {
    if (format.Size() != 4)
        return false;
    std::uint32_t value = 0;
    std::memcpy(&value, format.Bytes(), 4);
    return value == 0;
}

} // namespace

bool GetClipboardContent(MyClipboardBase& clipboard, MCContentDataBase& clip, wxString* appName, wxString* appTitle,
                         wxString* url) {
    clip.formats.clear();
    MyClipboardBaseFormatFilter* filter = CurrentFormatFilter;

    // Opened first: the owner, the markers and the formats then all come from the same content (and an owner is
    // asked for its formats once).
    if (!clipboard.opened && !clipboard.Open())
        return false;

    wxString name, title;
    if (appName || appTitle || (filter && filter->NeedsApplicationInfo())) {
        GetClipboardOwnerInfo(clipboard.GetClipboardOwner(), name, title);
        if (appName)
            *appName = name;
        if (appTitle)
            *appTitle = title;
    }
    if (filter && !filter->IsApplicationAccepted(name))
        return false;
    if (IsTextOverLimit())
        return false;

    if (filter)
        filter->BeginCapture(&clip, &clipboard);

    const std::uint32_t htmlId = GetFormatIdByName("HTML Format");
    const std::uint32_t canIncludeId = GetFormatIdByName("CanIncludeInClipboardHistory");
    const std::uint32_t canUploadId = GetFormatIdByName("CanUploadToCloudClipboard");

    std::set<std::uint32_t> seen;
    for (std::uint32_t id : clipboard.EnumFormats()) {
        // Each format once, as the system's enumeration gives it.
        if (id == 0 || !seen.insert(id).second)
            continue;
        if (filter && !filter->IsFormatAccepted(id, name))
            continue;
        auto format = clipboard.GetClipboardFormatData(id);
        if (!format)
            continue;
        if (url && id == htmlId)
            *url = ExtractSourceUrl(format->Bytes(), format->Size());
        if ((id == canIncludeId || id == canUploadId) && filter && filter->RespectExclusionMarkers() &&
            IsZeroMarker(*format)) {
            clip.formats.clear();
            return false;
        }
        clip.AddFormat(format);
    }

    if (filter)
        filter->EndCapture(name);
    return !clip.formats.empty();
}

void GetWindowSourceInfo(qm::platform::WindowId window, wxString& appName, wxString* appTitle,
                         std::size_t maxTitleChars, std::size_t maxForegroundTitleChars) {
    appName.clear();
    if (appTitle)
        appTitle->clear();
    qm::platform::Platform* platform = qm::platform::PeekPlatform();
    qm::platform::Windows* windows = platform ? platform->GetWindows() : nullptr;
    qm::platform::Processes* processes = platform ? platform->GetProcesses() : nullptr;
    if (window == 0 || !windows)
        return;

    // A hidden window's own title ("Qt Selection Owner for ...") names nothing the user saw: it counts as none.
    if (appTitle && windows->IsWindowShown(window))
        *appTitle = Truncate(windows->GetWindowTitle(window), maxTitleChars);
    int pid = windows->GetWindowProcessId(window);
    if (pid > 0 && processes)
        appName = wxString::FromUTF8(processes->GetExecutableName(pid));
    if (appName.empty())
        return;

    // Programs often own the clipboard through a hidden window: the window the user worked in names the source.
    if (appTitle && appTitle->empty()) {
        qm::platform::WindowId foreground = windows->GetForegroundWindow();
        if (foreground != 0 && foreground != window && windows->GetWindowProcessId(foreground) == pid)
            *appTitle = Truncate(windows->GetWindowTitle(foreground), maxForegroundTitleChars);
    }
    if (appName.length() >= 4 && appName.Right(4).Lower() == ".exe")
        appName.RemoveLast(4);
}

void GetClipboardOwnerInfo(qm::platform::WindowId window, wxString& appName, wxString& appTitle) {
    GetWindowSourceInfo(window, appName, &appTitle, kMaxTitleChars, kMaxForegroundTitleChars);
}

wxString ExtractSourceUrl(const void* data, std::size_t size) {
    if (!data)
        return {};
    const char* bytes = static_cast<const char*>(data);
    std::string text(bytes, strnlen(bytes, size));
    static const std::string kKey = "SourceURL:";
    auto start = text.find(kKey);
    if (start == std::string::npos)
        return {};
    start += kKey.size();
    // The URL runs to the first white space; without one there is no URL line.
    auto end = text.find_first_of(" \t\n\v\f\r", start);
    if (end == std::string::npos)
        return {};
    std::string urlBytes = text.substr(start, end - start);
    // The header is UTF-8; bytes that are not are taken one by one as Latin-1 rather than dropped.
    return qm::FromUtf8OrLatin1(urlBytes);
}

// The clip model's reading entry points live with the capture they run.

bool MCContentDataBase::GetFromClipboard(MyClipboardBase& clipboard) {
    return GetClipboardContent(clipboard, *this);
}

MCContentData::MCContentData(MyClipboardBase& clipboard) {
    GetFromClipboard(clipboard);
}

bool MCContentData::GetFromClipboard(MyClipboardBase& clipboard) {
    if (!GetClipboardContent(clipboard, *this, &appname, &apptitle, &url))
        return false;
    DetectContentType();
    MakeDescription();
    return true;
}
