/*
 * Keeps the numbered hotkey list as a map from entry to (modifiers, key), read from and written to
 * the "entry,modifiers,key;" text under "/Options/HotKeysList". Registration and unregistration go
 * entry by entry through the desktop's hotkey service. FormatHotKey and GetKeyName turn a
 * combination into display text. ConvertLegacyHotkeys loads the current list, overwrites entries 1
 * to 5 from the old per-hotkey settings and saves the result.
 */
#include "ui/shell/HotkeyList.h"

#include "platform/api/Hotkeys.h"
#include "platform/api/Platform.h"
#include "platform/api/VirtualKeys.h"

#include <wx/arrstr.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdlib>

using namespace qm;

#if !wxUSE_HOTKEY
// Gives the event type a definition where the toolkit does not provide hotkey events.
wxDEFINE_EVENT(wxEVT_HOTKEY, wxKeyEvent);
#endif

namespace {

// A base-10 number, or 0 for a field that is none.
int FieldValue(const wxString& field) {
    // Anything that is not a base-10 number gives 0: "68" gives 68, while "" or "x" give 0. A 0
    // entry number is then skipped by the caller.
    long value = 0;
    if (!field.ToLong(&value, 10))
        return 0;
    return static_cast<int>(value);
}

// Takes the platform that already exists and falls back to GetPlatform only when PeekPlatform
// gives none.
platform::Hotkeys* DesktopHotkeys() {
    platform::Platform* platform = platform::PeekPlatform();
    if (!platform)
        platform = &platform::GetPlatform();
    return platform->GetHotkeys();
}

} // namespace

// With no configuration the built-in default list is loaded instead.
void CHotkeList::Load() {
    // Never creates a configuration: at the very end of the run (the main window going) there may be none left.
    if (wxConfigBase* config = wxConfigBase::Get(false))
        Load(*config);
    else
        LoadFromString(wxString::FromUTF8(kDefaultHotKeysList));
}

void CHotkeList::Load(wxConfigBase& config) {
    // A missing key reads as the default list.
    LoadFromString(config.Read("/Options/HotKeysList", wxString::FromUTF8(kDefaultHotKeysList)));
}

void CHotkeList::LoadFromString(const wxString& text) {
    // A ";" preceded by "\" stays inside a part. The fields themselves use no escape character.
    // Any empty part has fewer than three fields and is skipped.
    for (const wxString& part : wxSplit(text, ';', '\\')) {
        const wxArrayString fields = wxSplit(part, ',', '\0');
        if (fields.size() < 3)
            continue;
        const int entry = FieldValue(fields[0]);
        // The count check keeps existing entries, so both earlier entries in the text and entries
        // loaded before this call win over later ones.
        if (entry == 0 || entries.count(entry))
            continue;
        // Fields after the third are ignored. "2,6,38" stores entry 2 as (6, 38), which is
        // Ctrl+Shift+Up.
        entries[entry] = {FieldValue(fields[1]), FieldValue(fields[2])};
    }
}

wxString CHotkeList::ToString() const {
    wxString text;
    for (const auto& [entry, combination] : entries)
        text += wxString::Format("%i,%i,%i;", entry, combination.first, combination.second);
    return text;
}

void CHotkeList::Save() {
    // With no configuration nothing is written.
    if (wxConfigBase* config = wxConfigBase::Get(false))
        Save(*config);
}

void CHotkeList::Save(wxConfigBase& config) const {
    config.Write("/Options/HotKeysList", ToString());
}

std::pair<int, int> CHotkeList::Get(int entry) const {
    auto it = entries.find(entry);
    // An absent entry and an unset one (0, 0) look the same to callers.
    return it == entries.end() ? std::pair<int, int>(0, 0) : it->second;
}

void CHotkeList::Set(int entry, int modifiers, int key) {
    // Overwrites, unlike LoadFromString.
    entries[entry] = {modifiers, key};
}

void CHotkeList::RegisterAll(wxWindow* window) const {
    // Failures are logged inside MyRegisterHotKey and do not stop the loop.
    for (const auto& [entry, combination] : entries)
        MyRegisterHotKey(window, entry, combination.first, combination.second);
}

void CHotkeList::UnregisterAll(wxWindow* window) const {
    // Entries with key 0 were never registered, so their results are false and ignored.
    for (const auto& [entry, combination] : entries)
        MyUnregisterHotKey(window, entry);
}

bool MyRegisterHotKey(wxWindow*, int entry, int modifiers, int key) {
    // The desktop delivers every hotkey to the main window, which installs the delivery.
    if (key == 0)
        return true;
    platform::Hotkeys* hotkeys = DesktopHotkeys();
    // The service takes the key before the modifiers. A missing service counts as a refusal and is
    // logged too.
    if (hotkeys && hotkeys->Register(entry, key, modifiers))
        return true;
    wxLogError("%s", _("Unable to register the hotkey combination") + ": " + FormatHotKey(modifiers, key) +
                         "\nPlease, select another combination in the Options.");
    return false;
}

bool MyUnregisterHotKey(wxWindow*, int entry) {
    platform::Hotkeys* hotkeys = DesktopHotkeys();
    // With no service this gives false.
    return hotkeys && hotkeys->Unregister(entry);
}

// Order is Win, Ctrl, Shift, Alt, then the key: modifiers 6 and key 38 give "Ctrl + Shift + Up".
// Ctrl with key VK_CONTROL gives "Ctrl + ".
wxString FormatHotKey(int modifiers, int key) {
    wxString text;
    if (modifiers & MOD_WIN)
        text += "Win + ";
    if (modifiers & MOD_CONTROL)
        text += GetKeyName(VK_CONTROL) + " + ";
    if (modifiers & MOD_SHIFT)
        text += GetKeyName(VK_SHIFT) + " + ";
    if (modifiers & MOD_ALT)
        text += GetKeyName(VK_MENU) + " + ";
    switch (key) {
    case 0:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
        break;
    default:
        text += GetKeyName(key);
    }
    return text;
}

wxString GetKeyName(int key) {
    // These virtual keys equal their characters' codes, so VK 68 gives "D".
    if ((key >= VK_0 && key <= VK_9) || (key >= VK_A && key <= VK_Z))
        return wxString(static_cast<wxUniChar>(key));
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return wxString::Format("Num %d", key - VK_NUMPAD0);
    // F1 to F24 are consecutive: VK_F5 gives "F5".
    if (key >= VK_F1 && key <= VK_F24)
        return wxString::Format("F%d", key - VK_F1 + 1);
    // The names an English Windows gives (the punctuation keys as on a US keyboard).
    static const std::map<int, const char*> kNames = {
        {VK_CANCEL, "Break"},
        {VK_BACK, "Backspace"},
        {VK_TAB, "Tab"},
        {VK_CLEAR, "Num 5"},
        {VK_RETURN, "Enter"},
        {VK_SHIFT, "Shift"},
        {VK_CONTROL, "Ctrl"},
        {VK_MENU, "Alt"},
        {VK_PAUSE, "Pause"},
        {VK_CAPITAL, "Caps Lock"},
        {VK_ESCAPE, "Esc"},
        {VK_SPACE, "Space"},
        {VK_PRIOR, "Page Up"},
        {VK_NEXT, "Page Down"},
        {VK_END, "End"},
        {VK_HOME, "Home"},
        {VK_LEFT, "Left"},
        {VK_UP, "Up"},
        {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"},
        {VK_SELECT, "Select"},
        {VK_PRINT, "Print"},
        {VK_EXECUTE, "Execute"},
        {VK_SNAPSHOT, "Prnt Scrn"},
        {VK_INSERT, "Insert"},
        {VK_DELETE, "Delete"},
        {VK_HELP, "Help"},
        {VK_LWIN, "Left Windows"},
        {VK_RWIN, "Right Windows"},
        {VK_APPS, "Application"},
        {VK_SLEEP, "Sleep"},
        {VK_MULTIPLY, "Num *"},
        {VK_ADD, "Num +"},
        {VK_SUBTRACT, "Num -"},
        {VK_DECIMAL, "Num Del"},
        {VK_DIVIDE, "Num /"},
        {VK_NUMLOCK, "Num Lock"},
        {VK_SCROLL, "Scroll Lock"},
        {VK_LSHIFT, "Shift"},
        {VK_RSHIFT, "Right Shift"},
        {VK_LCONTROL, "Ctrl"},
        {VK_RCONTROL, "Right Ctrl"},
        {VK_LMENU, "Alt"},
        {VK_RMENU, "Right Alt"},
        {VK_BROWSER_BACK, "Browser Back"},
        {VK_BROWSER_FORWARD, "Browser Forward"},
        {VK_BROWSER_REFRESH, "Browser Refresh"},
        {VK_BROWSER_STOP, "Browser Stop"},
        {VK_BROWSER_SEARCH, "Browser Search"},
        {VK_BROWSER_FAVORITES, "Browser Favorites"},
        {VK_BROWSER_HOME, "Browser Home"},
        {VK_VOLUME_MUTE, "Volume Mute"},
        {VK_VOLUME_DOWN, "Volume Down"},
        {VK_VOLUME_UP, "Volume Up"},
        {VK_MEDIA_NEXT_TRACK, "Next Track"},
        {VK_MEDIA_PREV_TRACK, "Previous Track"},
        {VK_MEDIA_STOP, "Stop Media"},
        {VK_MEDIA_PLAY_PAUSE, "Play/Pause Media"},
        {VK_LAUNCH_MAIL, "Start Mail"},
        {VK_OEM_1, ";"},
        {VK_OEM_PLUS, "="},
        {VK_OEM_COMMA, ","},
        {VK_OEM_MINUS, "-"},
        {VK_OEM_PERIOD, "."},
        {VK_OEM_2, "/"},
        {VK_OEM_3, "`"},
        {VK_OEM_4, "["},
        {VK_OEM_5, "\\"},
        {VK_OEM_6, "]"},
        {VK_OEM_7, "'"},
        {VK_OEM_102, "\\"},
    };
    auto it = kNames.find(key);
    // A key missing from the table gives an empty name, and FormatHotKey then ends in " + ".
    return it == kNames.end() ? wxString() : wxString::FromUTF8(it->second);
}

// Bit 8 (the extended key) has no counterpart and is dropped: legacy 3 gives Shift and Ctrl,
// legacy 0x42 gives Win and Ctrl.
int ConvertLegacyHotKeyModifiers(int flags) {
    int modifiers = 0;
    if (flags & 0x40)
        modifiers |= MOD_WIN;
    if (flags & 1)
        modifiers |= MOD_SHIFT;
    if (flags & 2)
        modifiers |= MOD_CONTROL;
    if (flags & 4)
        modifiers |= MOD_ALT;
    return modifiers;
}

bool ConvertLegacyHotkeys(wxConfigBase& config, double lastVersion) {
    // 0 is what the caller reads when no version is stored, so a fresh configuration converts
    // nothing. So does any run from 5.3 on.
    if (!(lastVersion > 0 && lastVersion < 5.3))
        return false;
    // (entry, key and default, legacy modifiers and default)
    struct Legacy {
        int entry;
        const char* keyName;
        long keyDefault;
        const char* modifiersName;
        long modifiersDefault;
    };
    // The defaults are the old settings' own: entry 1 is D (68) with Ctrl (2), and entries 2 to 4
    // are Up, Down and V with Shift+Ctrl (3). Entry 5 is unset.
    static const Legacy kLegacy[] = {
        {1, "/Options/HotKey", 68, "/Options/HotKeyVK", 2},
        {2, "/Options/HotKeyPrev", 38, "/Options/HotKeyPrevVK", 3},
        {3, "/Options/HotKeyNext", 40, "/Options/HotKeyNextVK", 3},
        {4, "/Options/HotKeyPlain", 86, "/Options/HotKeyPlainVK", 3},
        {5, "/Options/HotKeySmartCapture", 0, "/Options/HotKeySmartCaptureVK", 0},
    };
    CHotkeList list;
    // Loaded first so entries 6 and above survive; Set then overwrites entries 1 to 5.
    list.Load(config);
    for (const Legacy& legacy : kLegacy) {
        const long key = config.ReadLong(legacy.keyName, legacy.keyDefault);
        const long flags = config.ReadLong(legacy.modifiersName, legacy.modifiersDefault);
        list.Set(legacy.entry, ConvertLegacyHotKeyModifiers(static_cast<int>(flags)), static_cast<int>(key));
    }
    // Written but not flushed here.
    list.Save(config);
    return true;
}
