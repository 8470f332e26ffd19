// The program's global hotkeys: numbered entries (1 to 20; the hotkey ids of the main window are the same numbers),
// each a combination of modifiers and a Windows virtual key, stored together under "/Options/HotKeysList" and
// registered with the desktop for the main window. Also the text a combination is shown as.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <wx/event.h>
#include <wx/string.h>

#include <map>
#include <utility>

class wxConfigBase;
class wxWindow;

#if !wxUSE_HOTKEY
// wxGTK has no hotkey event: the desktop's hotkeys reach the main window as this one, its id the hotkey's.
wxDECLARE_EVENT(wxEVT_HOTKEY, wxKeyEvent);
#endif

namespace qm {

// Modifier flags of a hotkey (the Windows values, as stored).
constexpr int MOD_ALT = platform::kModAlt;
constexpr int MOD_CONTROL = platform::kModControl;
constexpr int MOD_SHIFT = platform::kModShift;
constexpr int MOD_WIN = platform::kModWin;

// "/Options/HotKeysList" when the key is missing: 1 Ctrl+D, 2 Ctrl+Shift+Up, 3 Ctrl+Shift+Down, 4 Ctrl+Shift+V,
// 5 to 13 present but unset.
inline constexpr const char* kDefaultHotKeysList =
    "1,2,68;2,6,38;3,6,40;4,6,86;5,0,0;6,0,0;7,0,0;8,0,0;9,0,0;10,0,0;11,0,0;12,0,0;13,0,0;";

} // namespace qm

class CHotkeList {
public:
    // entry -> (modifiers, virtual key); a key of 0 leaves the entry unset.
    using Entries = std::map<int, std::pair<int, int>>;

    // Fills the list from "/Options/HotKeysList" of the application's configuration; entries already in the list
    // keep their values.
    void Load();
    void Load(wxConfigBase& config);
    // The same from a stored text: parts split at ";" ("\" escapes it), each at ","; parts of fewer than three
    // fields and entry 0 are skipped, a field that is no number counts as 0, the first occurrence of an entry wins.
    void LoadFromString(const wxString& text);
    // Writes the whole list to "/Options/HotKeysList" (the file is not flushed).
    void Save();
    void Save(wxConfigBase& config) const;
    // "%i,%i,%i;" of every entry in ascending order.
    wxString ToString() const;

    // (modifiers, key); (0, 0) for an absent entry.
    std::pair<int, int> Get(int entry) const;
    void Set(int entry, int modifiers, int key);
    const Entries& GetEntries() const { return entries; }

    // Registers every entry for `window` (one refused combination does not keep the others from registering).
    void RegisterAll(wxWindow* window) const;
    // Unregisters every entry number, set or not.
    void UnregisterAll(wxWindow* window) const;

private:
    Entries entries;
};

// Registers a global hotkey with the id `entry` for `window` (the main window, which receives it as wxEVT_HOTKEY).
// A key of 0 registers nothing and succeeds. A combination the desktop refuses logs "Unable to register the hotkey
// combination: <combination>" asking for another one, and gives false.
bool MyRegisterHotKey(wxWindow* window, int entry, int modifiers, int key);
// Unregisters the id; false when nothing was registered under it.
bool MyUnregisterHotKey(wxWindow* window, int entry);

// The display text of a combination: "Win + ", then "Ctrl + ", "Shift + ", "Alt + " as set, then the key's name
// (none for 0 and the modifier keys themselves), e.g. "Ctrl + Shift + Up". Modifiers alone end with " + ".
wxString FormatHotKey(int modifiers, int key);
// The English name of one key as Windows gives it ("Ctrl", "Page Up", "Num /", "F4", "D"); empty when the key has
// none.
wxString GetKeyName(int key);
// Hotkey modifiers of a value of the old hotkey control (Shift 1, Ctrl 2, Alt 4, extended key 8, Windows key 0x40).
int ConvertLegacyHotKeyModifiers(int flags);

// The old hotkey settings of versions before 5.3 ("/Options/HotKey" and "/Options/HotKeyVK" for entry 1, ...
// "/Options/HotKeySmartCapture..." for entry 5) moved into "/Options/HotKeysList" when `lastVersion` (the version of
// the last run) lies strictly between 0 and 5.3. True when it converted.
bool ConvertLegacyHotkeys(wxConfigBase& config, double lastVersion);
