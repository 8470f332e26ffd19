#include "ui/shell/PasteKeystroke.h"

#include "core/input/Keystrokes.h"
#include "platform/api/Platform.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace qm::shell {

namespace {

constexpr const char* kMarkerFormats[] = {"Clipboard Viewer Ignore", "ExcludeClipboardContentFromMonitorProcessing"};
// What another program's primary selection may cost us to keep (a terminal selection is small).
constexpr std::size_t kPrimaryKeepLimit = 16 * 1024 * 1024;
// How long after our window hid the window manager's own choice of a window is not taken for the user's.
constexpr std::uint32_t kHandBackMs = 1000;

bool IsMarker(const std::string& name) {
    for (const char* marker : kMarkerFormats)
        if (name == marker)
            return true;
    return false;
}

// Every format of the selection as it is now; nullopt when it cannot be opened.
std::optional<std::vector<platform::ClipFormat>> ReadAll(platform::Clipboard& selection, std::size_t limit) {
    if (!selection.Open())
        return std::nullopt;
    std::vector<platform::ClipFormat> formats;
    for (const std::string& name : selection.GetFormatNames()) {
        if (auto bytes = selection.ReadFormat(name, limit))
            formats.push_back({name, std::move(*bytes), false});
        else if (IsMarker(name))
            formats.push_back({name, {}, true});
    }
    selection.Close();
    return formats;
}

bool HasData(const std::vector<platform::ClipFormat>& formats) {
    for (const auto& format : formats)
        if (!format.data.empty())
            return true;
    return false;
}

} // namespace

bool PasteTarget::NoteForeground(platform::Windows& windows, platform::WindowId window, std::uint32_t now) {
    if (window == 0)
        return false;
    if (handingBack) {
        if (window == target || static_cast<std::uint32_t>(now - handBackStart) >= kHandBackMs) {
            handingBack = false;
        } else {
            return false;
        }
    }
    if (window == target)
        return false;
    const int pid = windows.GetWindowProcessId(window);
    // A window whose process is unknown may still be the user's editor: only ours are left out.
    if (pid != 0 && pid == ownProcessId)
        return false;
    target = window;
    return true;
}

void PasteTarget::BeginHandBack(std::uint32_t now) {
    if (target == 0)
        return;
    handingBack = true;
    handBackStart = now;
}

bool BringPasteTargetToFront(platform::Windows& windows, platform::WindowId target) {
    if (target == 0)
        return false;
    if (windows.GetForegroundWindow() == target && windows.HasKeyboardFocus(target))
        return true;
    return windows.ActivateWindow(target);
}

PrimaryOffer OfferOnPrimary(platform::Platform& platform) {
    PrimaryOffer offer;
    platform::Clipboard* clipboard = platform.GetClipboard();
    platform::Clipboard* primary = platform.GetPrimarySelection();
    if (!clipboard || !primary)
        return offer;
    // We normally own the clipboard here (the clip was just put there): it is answered from memory.
    auto clip = ReadAll(*clipboard, std::numeric_limits<std::size_t>::max());
    if (clip && HasData(*clip)) {
        offer.previous = ReadAll(*primary, kPrimaryKeepLimit);
        offer.offered = primary->Write(*clip);
    }
    return offer;
}

bool SendPasteKeys(platform::Platform& platform, platform::WindowId target, bool withCtrlV, const PasteWait& wait,
                   std::optional<PrimaryOffer> prepared) {
    platform::KeyInjector* keys = platform.GetKeyInjector();
    if (!keys)
        return false;
    if (platform::Windows* windows = platform.GetWindows())
        BringPasteTargetToFront(*windows, target);
    if (withCtrlV) {
        SendKeyDown(*keys, VK_CONTROL);
        SendKeyPress(*keys, 'V');
        SendKeyUp(*keys, VK_CONTROL);
        return true;
    }

    platform::Clipboard* clipboard = platform.GetClipboard();
    platform::Clipboard* primary = platform.GetPrimarySelection();
    const PrimaryOffer offer = prepared ? std::move(*prepared) : OfferOnPrimary(platform);
    const bool offered = offer.offered && clipboard && primary;
    const auto& previous = offer.previous;
    const std::uint64_t clipboardRequests = clipboard ? clipboard->GetRequestCount() : 0;
    const std::uint64_t primaryRequests = offered ? primary->GetRequestCount() : 0;

    SendKeyDown(*keys, VK_SHIFT);
    SendKeyPress(*keys, VK_INSERT);
    SendKeyUp(*keys, VK_SHIFT);
    if (!offered)
        return true;

    // The target asks for the clip after it got the keys; putting the old selection back before that would paste
    // the old one. It asks one selection only: a terminal the primary one, most other programs the clipboard.
    const std::uint32_t start = wait.now ? wait.now() : 0;
    for (;;) {
        if (primary->GetRequestCount() != primaryRequests || clipboard->GetRequestCount() != clipboardRequests)
            break;
        if (!wait.now || !wait.pause ||
            static_cast<std::uint32_t>(wait.now() - start) >= static_cast<std::uint32_t>(wait.timeoutMs))
            break;
        wait.pause(5);
    }
    // A newer selection of another program stays.
    primary->ReplaceOwnWrite(previous && HasData(*previous) ? *previous : std::vector<platform::ClipFormat>());
    return true;
}

bool IsForegroundOurs(platform::Platform& platform) {
    platform::Windows* windows = platform.GetWindows();
    if (!windows)
        return false;
    const platform::WindowId foreground = windows->GetForegroundWindow();
    return foreground != 0 && windows->GetWindowProcessId(foreground) == static_cast<int>(wxGetProcessId());
}

void YieldWithInput() {
    if (!wxTheApp)
        return;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL);
}

} // namespace qm::shell
