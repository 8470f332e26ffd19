// What the main window reaches of parts of the program that come later (the options dialog, the wizards, the share
// dialog, the tray icon, the update check, the paste menu, the snippets tab, the hotkeys). Each is a function that
// the part fills in when it arrives; while one is empty the window does nothing in its place.
#pragma once

#include <wx/string.h>

#include <functional>

class MainFrame;
class MyTabFrameBase;
class wxFrame;
class wxTaskBarIcon;
class wxWindow;

struct MainFrameServices {
    // A snippets tab page (kind 2) for the "/Tab/%i" path: parent, path, window id. Null: no page.
    std::function<MyTabFrameBase*(wxWindow* parent, const wxString& tabPath, int id)> createSnippetsTab;
    // Saves a snippets tab's database (before the options dialog opens).
    std::function<void(MyTabFrameBase* tab)> saveSnippetsDatabase;
    // Shows the options dialog modally; its wxID_OK or wxID_CANCEL.
    std::function<int(MainFrame& frame)> showOptionsDialog;
    // Creates and shows a wizard modelessly; the wizard clears its pointer in the window when it goes.
    std::function<wxWindow*(MainFrame& frame)> openSetupWizard;
    std::function<wxWindow*(MainFrame& frame)> openCleanupWizard;
    // Shows the share dialog modally; true when "Don't ask me again" was ticked.
    std::function<bool(MainFrame& frame)> showShareDialog;
    // The tray icon (null where the desktop has no tray).
    std::function<wxTaskBarIcon*(MainFrame& frame)> createTrayIcon;
    // "/updates": the automatic check is due; and the check itself (automatic or asked for).
    std::function<bool()> isUpdateCheckDue;
    std::function<void(MainFrame& frame, bool automatic)> runUpdateCheck;
    // The paste menu's frame.
    std::function<wxFrame*(MainFrame& frame)> createClipMenu;
    // Converts old hotkey settings, registers the hotkeys, installs the mouse observer (when the options load).
    std::function<void(MainFrame& frame, double lastVersion)> loadHotkeys;
    // Removes the mouse observer and gives the hotkeys back (when the window goes, or before a relaunch).
    std::function<void(MainFrame& frame)> unloadHotkeys;
    // The two gesture timers fired.
    std::function<void(MainFrame& frame)> onMouseHoldTimer;
    std::function<void(MainFrame& frame)> onScreenCornerTimer;
};

// The process-wide services; empty until their parts fill them in.
MainFrameServices& GetMainFrameServices();
