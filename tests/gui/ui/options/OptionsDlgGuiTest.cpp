// The options dialog under Xvfb over a temporary "quillmere.cfg": one table of every key of the six pages (what a
// fresh file shows, where a value set through a control is written, that it comes back in a new dialog and through
// the live options), what an untouched OK and a Cancel write, a refusing Interface page, the tree and the stored
// page, bad stored values, the hotkey entry dialog opened from its row with Cancel putting the hotkey back, and
// screenshots of every page in light and dark.
#include "gui/ui/kit/KitTestSupport.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/history/DuplicateCheckList.h"
#include "platform/api/Platform.h"
#include "platform/api/VirtualKeys.h"
#include "platform/x11/X11Platform.h"
#include "ui/history/CHFrame.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/ThemePalette.h"
#include "ui/options/COPAdvanced.h"
#include "ui/options/COPDatabaseBase.h"
#include "ui/options/COPGeneral.h"
#include "ui/options/COPHotKeys.h"
#include "ui/options/COPInterface.h"
#include "ui/options/COPMouse.h"
#include "ui/options/COPPaste.h"
#include "ui/options/COptionsDlg.h"
#include "ui/shell/HKEntryDlg.h"
#include "ui/shell/HotkeyList.h"
#include "ui/shell/MainFrame.h"
#include "utility/Utilities.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

using namespace qm::test;
namespace fs = std::filesystem;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;

namespace {

// Virtual-key code that the entry dialog's hotkey control reports once Ctrl+Shift+F11 is typed;
// 0x7A is 122 in decimal, the last number of the entry that the hotkey test then finds stored.
constexpr int kF11 = 0x7A;

// Reads the whole file in binary so the byte-for-byte comparison of the configuration and its
// ".bak" copy sees exactly what is on disk; a file that cannot be opened yields an empty string,
// which is why the Cancel test first checks that the file is not empty.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every entry as "/group/key" -> value.
std::map<std::string, std::string> Entries(wxConfigBase& config, const wxString& group = "/") {
    // Walks the configuration depth first, entries before subgroups, and returns a flat map;
    // numbers come back as text, so callers compare against strings such as "1" or "200".
    std::map<std::string, std::string> out;
    // The path is saved and put back before returning, so callers find the config where they left
    // it even though this changes it to walk groups.
    const wxString old = config.GetPath();
    config.SetPath(group);
    wxString name;
    long index = 0;
    // At the root the prefix is empty, so a key Sleep in group Options becomes "/Options/Sleep"
    // rather than "//Options/Sleep".
    const wxString base = config.GetPath() == "/" ? wxString() : config.GetPath();
    for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index))
        out[(base + "/" + name).utf8_string()] = config.Read(name, wxString()).utf8_string();
    // Subgroups are only collected here and visited after the enumeration ends, because changing
    // the path inside GetNextGroup would disturb the index-based walk; `index` is safely reused
    // because GetFirstGroup restarts it.
    std::vector<wxString> groups;
    for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index))
        groups.push_back(base + "/" + name);
    config.SetPath(old);
    // Group names already carry the absolute path, so each recursive call can set it directly
    // regardless of the path restored above.
    for (const wxString& sub : groups) {
        auto inner = Entries(config, sub);
        out.insert(inner.begin(), inner.end());
    }
    return out;
}

// What `after` holds that `before` did not (new or changed), as "key=value".
std::set<std::string> Written(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
    // Keys present only in `before` are ignored, so this reports additions and changes, never
    // removals. Example: before Sleep=150 and after Sleep=150 with a new OptionsPage gives only
    // "/Options/OptionsPage=Paste options".
    std::set<std::string> out;
    for (const auto& [key, value] : after) {
        auto it = before.find(key);
        if (it == before.end() || it->second != value)
            out.insert(key + "=" + value);
    }
    return out;
}

// Refuses the value in its window while `refuse` is set, without a message.
class RefusingValidator : public wxValidator {
public:
    // The grid keeps its own copy of a validator, so the flag is a static shared by every clone
    // and the test can flip it after SetValidator.
    wxObject* Clone() const override { return new RefusingValidator(); }
    // Returning false with no message box lets the grid's failure behaviour alone decide what the
    // user sees.
    bool Validate(wxWindow*) override { return !refuse; }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }
    // Starts as refusing; the refusing-page test sets it explicitly both ways and leaves it false
    // at its end.
    static inline bool refuse = true;
};

class OptionsDlgTest : public testing::Test {
protected:
    // Points the program's data and program folders at a fresh temporary folder, installs the
    // light palette and captures every message box, so each test starts from an empty folder and
    // never blocks on a modal box.
    void SetUp() override {
        kit::UseBuiltResources();
        // Image handlers are added once for the whole test binary; the static survives between
        // tests.
        static bool images = false;
        if (!images) {
            wxInitAllImageHandlers();
            images = true;
        }
        // The hotkey entry dialog's title is checked against this name.
        wxTheApp->SetAppName("Quillmere");
        // Reset to light on every test because the screenshot test switches the palette to dark.
        SetThemePalette(FillThemePalette(false));
        folder = MakeTempDir("options");
        // The trailing slash lets code build paths by appending names; ProgramFolder is the same
        // folder so sounds and Languages subfolders are looked up here too.
        DataFolder = wxString::FromUTF8(folder.string()) + "/";
        ProgramFolder = DataFolder;
        fs::create_directories(folder / "sounds");
#ifdef QM_RESOURCE_ARCHIVE
        // The two copies give the General page's sound list exactly the names the key table
        // expects, sound1.wav shown fresh and sound2.wav chosen.
        const fs::path sound = fs::path(QM_RESOURCE_ARCHIVE).parent_path() / "sounds" / "sound1.wav";
        fs::copy_file(sound, folder / "sounds" / "sound1.wav");
        fs::copy_file(sound, folder / "sounds" / "sound2.wav");
#endif
        // Every message is recorded and answered with wxNO; the previous handler is kept for
        // TearDown.
        previousHandler = SetMessageBoxHandler([this](const wxString& message, const wxString&, long, wxWindow*) {
            messages.push_back(message.utf8_string());
            return wxNO;
        });
    }

    void TearDown() override {
        // The dialog goes first so its destructor, which writes the selected page and the backup,
        // still finds the configuration installed.
        dialog.reset();
        SetMessageBoxHandler(previousHandler);
        // Set returns the configuration it replaces; deleting it flushes the wxFileConfig to its
        // file and leaves no global configuration for the next test.
        delete wxConfigBase::Set(nullptr);
        ::TitleLength = 70;
        qm::GetLiveOptions() = qm::LiveOptions{};
    }

    fs::path ConfigPath() const {
        return folder / "quillmere.cfg";
    }

    // A configuration file with this text, made the application's, and the live options loaded from it.
    wxFileConfig& UseConfig(const std::string& text) {
        // An open dialog is destroyed first so its closing write lands in the outgoing
        // configuration, not in the new one.
        dialog.reset();
        delete wxConfigBase::Set(nullptr);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before wxFileConfig reads it.
        std::ofstream(ConfigPath()) << text;
        config = new wxFileConfig(wxString(), wxString(), wxString::FromUTF8(ConfigPath().string()), wxString(),
                                  wxCONFIG_USE_LOCAL_FILE);
        wxConfigBase::Set(config);
        // Live options are reset before loading so nothing from an earlier UseConfig in the same
        // test, as in the language loop, carries over.
        qm::GetLiveOptions() = qm::LiveOptions{};
        qm::GetLiveOptions().Load(*config);
        return *config;
    }

    COptionsDlg& Open() {
        // The new dialog is built before the old one is destroyed, so the old one's closing write
        // of its page comes after the new one has already read the stored page; the tree test
        // relies on this.
        dialog = std::make_unique<COptionsDlg>(nullptr);
        return *dialog;
    }

    // Clicks OK or Cancel as the button would (the dialog is not modal here: OK only hides it).
    void Press(int id) {
        // The event goes through the button's own handler, so it travels up to the dialog as a
        // real click would; the id must belong to an existing button.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }

    // Closes the dialog (writing the page and the ".bak" copy) and reads the file again.
    std::map<std::string, std::string> CloseAndRead() {
        // The entries come from the wxFileConfig object the dialog wrote through, after its
        // destructor has run.
        dialog.reset();
        return Entries(*config);
    }

    void Select(const wxString& label) {
        wxTreeItemId item = FindTreeItemByText(dialog->pTree, label);
        // An ASSERT inside a void helper only leaves this helper; the calling test goes on.
        ASSERT_TRUE(item.IsOk()) << label;
        dialog->pTree->SelectItem(item);
    }

    // Per-test temporary folder holding the configuration, sounds and languages.
    fs::path folder;
    // Owned by wxConfigBase once installed; deleted only through Set(nullptr).
    wxFileConfig* config = nullptr;
    // Held here so each test decides when the dialog's destructor, and with it the page write,
    // runs.
    std::unique_ptr<COptionsDlg> dialog;
    MessageBoxHandler previousHandler;
    // Text of every message box the dialog tried to show, in order.
    std::vector<std::string> messages;
};

// One row per key: its default on a fresh file, a value set through the page's control, and what the file then
// holds. `live` reads the value back from freshly loaded live options, where the key has one.
struct KeyRow {
    const char* key;
    // Text in the same form as the file stores it, so one string serves for the control and the
    // file.
    const char* fresh;   // shown on a fresh file
    const char* written; // stored after the control was set
    // Reads the control and converts it to that file form: "1"/"0" for flags, decimal digits for
    // numbers.
    std::function<std::string(COptionsDlg&)> shown;
    std::function<void(COptionsDlg&)> set;
    // Empty where the key has no LiveOptions field to compare.
    std::function<std::string(const qm::LiveOptions&)> live;
};

std::string B(bool v) {
    // Flags are written as "1" and "0", so controls and live fields are turned into the same text.
    return v ? "1" : "0";
}

std::string L(long v) {
    return std::to_string(v);
}

// A General-page check box reached through a pointer to member; `set` flips it, so `written` is
// always the opposite of `fresh`. Example: ShowIconInSystray starts true, shows "1", is cleared
// and must be stored as "0".
KeyRow Check(const char* key, bool fresh, wxCheckBox* COPGeneral::*box,
             std::function<std::string(const qm::LiveOptions&)> live = nullptr) {
    return {key,
            fresh ? "1" : "0",
            fresh ? "0" : "1",
            [box](COptionsDlg& d) { return B(((*d.pGeneral).*box)->GetValue()); },
            [box, fresh](COptionsDlg& d) { ((*d.pGeneral).*box)->SetValue(!fresh); },
            live};
}

// A property of a grid page: shown as its value text, set as a user edit (marked modified).
template <typename Page>
KeyRow Grid(const char* key, const char* property, const char* fresh, const char* written, wxVariant value,
            std::shared_ptr<Page> COptionsDlg::*page,
            std::function<std::string(const qm::LiveOptions&)> live = nullptr) {
    return {key,
            fresh,
            written,
            [page, property](COptionsDlg& d) {
                // The variant's type picks the text form: bool gives "1"/"0", long gives digits,
                // anything else its string, as for ShortcutList.
                wxVariant v = ((d.*page)->pPage)->GetPropertyValue(property);
                if (v.GetType() == "bool")
                    return B(v.GetBool());
                if (v.GetType() == "long")
                    return L(v.GetLong());
                return v.GetString().utf8_string();
            },
            [page, property, value](COptionsDlg& d) { (d.*page)->pGrid->ChangePropertyValue(property, value); },
            live};
}

std::vector<KeyRow> KeyTable() {
    using O = qm::LiveOptions;
    // Rows follow the page order; every `set` is applied to one dialog before a single OK, so no
    // row may undo another.
    std::vector<KeyRow> rows;
    // General
    rows.push_back(Check("/Options/ShowAtActiveMonitor", false, &COPGeneral::pActiveMonitor,
                         [](const O& o) { return B(o.ShowAtActiveMonitor); }));
    rows.push_back(Check("/Options/ShowIconInSystray", true, &COPGeneral::pTray));
    rows.push_back(Check("/Options/MinimizeOnRun", true, &COPGeneral::pMinimizeOnRun));
    rows.push_back(Check("/Options/MinimizeOnClose", true, &COPGeneral::pMinimizeOnClose,
                         [](const O& o) { return B(o.MinimizeOnClose); }));
    rows.push_back(Check("/updates/CCheckForUpdates", true, &COPGeneral::pUpdates));
    rows.push_back(Check("/Options/PlaySound", false, &COPGeneral::pPlaySound));
    // A combo box row; it depends on the two sound files copied in SetUp.
    rows.push_back({"/Options/PlaySoundFile", "sound1.wav", "sound2.wav",
                    [](COptionsDlg& d) { return d.pGeneral->pSoundFile->GetValue().utf8_string(); },
                    [](COptionsDlg& d) { d.pGeneral->pSoundFile->SetStringSelection("sound2.wav"); }, nullptr});
    // Hot keys
    rows.push_back(Grid("/Options/MenuCountCHItem", "MenuCountCHItem", "10", "20", wxVariant(20L),
                        &COptionsDlg::pHotKey, [](const O& o) { return L(o.MenuCountCHItem); }));
    rows.push_back(Grid("/Options/MenuSnippetsMode", "MenuSnippetsMode", "2", "0", wxVariant(0L), &COptionsDlg::pHotKey,
                        [](const O& o) { return L(o.MenuSnippetsMode); }));
    rows.push_back(Grid("/Options/MenuShowPosition", "MenuShowPosition", "1", "0", wxVariant(0L), &COptionsDlg::pHotKey,
                        [](const O& o) { return L(o.MenuShowPosition); }));
    rows.push_back(Grid("/Options/AutomaticalyPasteClipAtQuickCopy", "AutomaticalyPasteClipAtQuickCopy", "1", "0",
                        wxVariant(false), &COptionsDlg::pHotKey,
                        [](const O& o) { return B(o.AutomaticalyPasteClipAtQuickCopy); }));
    rows.push_back(Grid("/Options/UseShortcutsCH", "UseShortcutsCH", "1", "0", wxVariant(false), &COptionsDlg::pHotKey,
                        [](const O& o) { return B(o.UseShortcutsCH); }));
    rows.push_back(Grid("/Options/PasteAfterShrortcutCH", "PasteAfterShrortcutCH", "1", "0", wxVariant(false),
                        &COptionsDlg::pHotKey, [](const O& o) { return B(o.PasteAfterShrortcutCH); }));
    rows.push_back(Grid("/Options/UseShortcutsSN", "UseShortcutsSN", "1", "0", wxVariant(false), &COptionsDlg::pHotKey,
                        [](const O& o) { return B(o.UseShortcutsSN); }));
    rows.push_back(Grid("/Options/PasteAfterShrortcutSN", "PasteAfterShrortcutSN", "1", "0", wxVariant(false),
                        &COptionsDlg::pHotKey, [](const O& o) { return B(o.PasteAfterShrortcutSN); }));
    rows.push_back(Grid("/Options/AutoShowSmartCaptureMenu", "AutoShowSmartCaptureMenu", "1", "0", wxVariant(false),
                        &COptionsDlg::pHotKey, [](const O& o) { return B(o.AutoShowSmartCaptureMenu); }));
    // Typed in lower case but stored and loaded as "ABC", so the page upper-cases the list before
    // writing it.
    rows.push_back(Grid("/Options/ShortcutList", "ShortcutList", "1234567890QWERTYUIOPSFGHJKLXBM", "ABC",
                        wxVariant("abc"), &COptionsDlg::pHotKey,
                        [](const O& o) { return o.ShortcutList.utf8_string(); }));
    // Mouse
    rows.push_back({"/Options/MouseMode", "0", "1", [](COptionsDlg& d) { return L(d.pMouse->pButton->GetSelection()); },
                    [](COptionsDlg& d) { d.pMouse->pButton->SetSelection(1); },
                    [](const O& o) { return L(o.MouseMode); }});
    // The slider counts steps of 200 ms: the fresh position 5 shows as 1000, and position 7 is
    // stored as 7 × 200 = 1400.
    rows.push_back({"/Options/MouseDelay", "1000", "1400",
                    [](COptionsDlg& d) { return L(d.pMouse->pDelay->GetValue() * 200); },
                    [](COptionsDlg& d) { d.pMouse->pDelay->SetValue(7); }, [](const O& o) { return L(o.MouseDelay); }});
    rows.push_back({"/Options/MouseSendKeyUp", "1", "0", [](COptionsDlg& d) { return B(d.pMouse->pKeyUp->GetValue()); },
                    [](COptionsDlg& d) { d.pMouse->pKeyUp->SetValue(false); },
                    [](const O& o) { return B(o.MouseSendKeyUp); }});
    // The four corner rows differ only by index; `i` is captured by value so each lambda keeps its
    // own corner.
    for (int i = 0; i < 4; ++i) {
        static const char* keys[] = {"/Options/MouseCorner1", "/Options/MouseCorner2", "/Options/MouseCorner3",
                                     "/Options/MouseCorner4"};
        rows.push_back({keys[i], "0", "1", [i](COptionsDlg& d) { return B(d.pMouse->pCorners[i]->GetValue()); },
                        [i](COptionsDlg& d) { d.pMouse->pCorners[i]->SetValue(true); },
                        [i](const O& o) {
                            // Copies the four live fields into an array so the captured index can
                            // pick one.
                            const bool corners[] = {o.MouseCorner1, o.MouseCorner2, o.MouseCorner3, o.MouseCorner4};
                            return B(corners[i]);
                        }});
    }
    // Interface
    rows.push_back(Grid("/Options/Theme", "Theme", "0", "2", wxVariant(2L), &COptionsDlg::pInterface));
    // The grid holds a percentage choice (90) while the file holds a factor ("0.9"), which is why
    // the reload check expects "90" back in the dialog.
    rows.push_back(Grid("/Options/InterfaceFontScale", "InterfaceFontScale", "100", "0.9", wxVariant(90L),
                        &COptionsDlg::pInterface));
    rows.push_back(Grid("/Options/ToolbarSettings2", "ToolbarSettings2", "5", "6", wxVariant(6L),
                        &COptionsDlg::pInterface, [](const O& o) { return L(o.ToolbarSettings2); }));
    rows.push_back(Grid("/Options/PastedItemsHighlightStyle", "PastedItemsHighlightStyle", "3", "1", wxVariant(1L),
                        &COptionsDlg::pInterface, [](const O& o) { return L(o.PastedItemsHighlightStyle); }));
    rows.push_back(Grid("/Options/ShowStarsInList", "ShowStarsInList", "1", "0", wxVariant(false),
                        &COptionsDlg::pInterface, [](const O& o) { return B(o.ShowStarsInList); }));
    // Paste
    rows.push_back({"/Options/PasteWithCtrlV", "0", "1", [](COptionsDlg& d) { return B(d.pPaste->pCtrlV->GetValue()); },
                    [](COptionsDlg& d) { d.pPaste->pCtrlV->SetValue(true); },
                    [](const O& o) { return B(o.PasteWithCtrlV); }});
    rows.push_back({"/Options/RestoreClipboard", "1", "0",
                    [](COptionsDlg& d) { return B(d.pPaste->pRestore->GetValue()); },
                    [](COptionsDlg& d) { d.pPaste->pRestore->SetValue(false); },
                    [](const O& o) { return B(o.RestoreClipboard); }});
    // A text field, so its string is compared as it stands; the delay test covers its limits.
    rows.push_back({"/Options/Sleep", "200", "70",
                    [](COptionsDlg& d) { return d.pPaste->pDelay->GetValue().utf8_string(); },
                    [](COptionsDlg& d) { d.pPaste->pDelay->SetValue("70"); }, [](const O& o) { return L(o.Sleep); }});
    // Advanced
    auto adv = [&](const char* key, const char* property, const char* fresh, const char* written, wxVariant value,
                   std::function<std::string(const O&)> live = nullptr) {
        rows.push_back(Grid(key, property, fresh, written, value, &COptionsDlg::pAdvanced, live));
    };
    adv("/Options/NewestClipsAtTheTop", "NewestClipsAtTheTop", "0", "1", wxVariant(true));
    // The key and the property are named separately and differ in case here, so each must be
    // spelled as its own side expects.
    adv("/Options/countLastClipsToShowLess", "CountLastClipsToShowLess", "100", "50", wxVariant(50L));
    adv("/Options/countLastClipsToShowMore", "CountLastClipsToShowMore", "1000", "2000", wxVariant(2000L));
    adv("/Options/AlwaysMoveFocusToNewCatchedClip", "AlwaysMoveFocusToNewCatchedClip", "0", "1", wxVariant(true),
        [](const O& o) { return B(o.AlwaysMoveFocusToNewCatchedClip); });
    // This value lives in the global ::TitleLength, not in LiveOptions, so the round-trip test
    // resets the global before loading.
    adv("/Options/TitleLength", "TitleLength", "70", "90", wxVariant(90L), [](const O&) { return L(::TitleLength); });
    adv("/Options/NumberOfDuplicateCheck", "NumberOfDuplicateCheck", "5", "8", wxVariant(8L));
    adv("/Options/CatchDataCopiedFromQuillmere", "CatchDataCopiedFromQuillmere", "1", "2", wxVariant(2L),
        [](const O& o) { return L(o.CatchDataCopiedFromQuillmere); });
    adv("/Options/PastingClipIsDefaultAction", "PastingClipIsDefaultAction", "1", "0", wxVariant(false),
        [](const O& o) { return B(o.PastingClipIsDefaultAction); });
    // The fresh value is the program's default search string, whatever it holds.
    adv("/Options/SearchString", "SearchString", qm::kDefaultSearchString, "https://example.org/?q={SelectedText}",
        wxVariant("https://example.org/?q={SelectedText}"), [](const O& o) { return o.SearchString.utf8_string(); });
    adv("/Options/AutomaticallyShowTooltipWhenOpen", "AutomaticallyShowTooltipWhenOpen", "1", "0", wxVariant(false),
        [](const O& o) { return B(o.AutomaticallyShowTooltipWhenOpen); });
    adv("/Options/ShowTooltipInMainWindow", "ShowTooltipInMainWindow", "1", "0", wxVariant(false),
        [](const O& o) { return B(o.ShowTooltipInMainWindow); });
    adv("/Options/DontCatchDataWithCVIF", "DontCatchDataWithCVIF", "1", "0", wxVariant(false));
    adv("/Options/AddClipboardViewerIgnoreFormatWhenPasting", "AddClipboardViewerIgnoreFormatWhenPasting", "1", "0",
        wxVariant(false), [](const O& o) { return B(o.AddClipboardViewerIgnoreFormatWhenPasting); });
    adv("/Options/AddClipboardViewerIgnoreFormatWhenCopying", "AddClipboardViewerIgnoreFormatWhenCopying", "0", "1",
        wxVariant(true), [](const O& o) { return B(o.AddClipboardViewerIgnoreFormatWhenCopying); });
    adv("/Options/AddClipboardViewerIgnoreFormatWhenRestoring", "AddClipboardViewerIgnoreFormatWhenRestoring", "1", "0",
        wxVariant(false), [](const O& o) { return B(o.AddClipboardViewerIgnoreFormatWhenRestoring); });
    adv("/Options/IncrementalSearchDelay", "IncrementalSearchDelay", "200", "300", wxVariant(300L),
        [](const O& o) { return L(o.IncrementalSearchDelay); });
    adv("/Options/CatchSleep", "CatchSleep", "20", "40", wxVariant(40L), [](const O& o) { return L(o.CatchSleep); });
    // The property is spelled "TypeinDelay"; 35 is entered but "20" is stored, so the page caps
    // the value, and the reload expects 20 in the dialog as well.
    adv("/Options/TypeInDelay", "TypeinDelay", "3", "20", wxVariant(35L), [](const O& o) { return L(o.TypeInDelay); });
    adv("/Options/FilterOutBigTextClips", "FilterOutBigTextClips", "100", "0", wxVariant(0L),
        [](const O& o) { return L(o.FilterOutBigTextClips); });
    adv("/Options/ExitConfirmation", "ExitConfirmation", "1", "0", wxVariant(false),
        [](const O& o) { return B(o.ExitConfirmation); });
    return rows;
}

} // namespace

TEST_F(OptionsDlgTest, EveryKeyShowsItsDefaultIsWrittenUnderItsNameAndComesBack) {
    // An empty file, so every control must show its built-in default.
    UseConfig("");
    const std::vector<KeyRow> rows = KeyTable();
    COptionsDlg& d = Open();
    for (const KeyRow& row : rows)
        EXPECT_EQ(row.shown(d), row.fresh) << row.key;
    for (const KeyRow& row : rows)
        row.set(d);
    // The dialog is not modal here, so OK saves and hides it instead of ending a modal loop.
    Press(wxID_OK);
    EXPECT_FALSE(d.IsShown());
    // Destroying the dialog also writes the selected page, so all keys are read afterwards.
    const auto entries = CloseAndRead();
    for (const KeyRow& row : rows) {
        auto it = entries.find(row.key);
        ASSERT_NE(it, entries.end()) << row.key << " not written";
        EXPECT_EQ(it->second, row.written) << row.key;
    }
    // No page was selected, so the first page's label is stored.
    EXPECT_EQ(entries.at("/Options/OptionsPage"), "General");

    // A new dialog shows what was stored (the font scale as its choice, the typing delay capped).
    qm::LiveOptions reloaded;
    ::TitleLength = 70;
    // Loaded into a separate object and then installed, so the new dialog reads only what came
    // from the file.
    reloaded.Load(*config);
    qm::GetLiveOptions() = reloaded;
    COptionsDlg& again = Open();
    for (const KeyRow& row : rows) {
        std::string expected = row.written;
        // Two keys are shown differently from how they are stored: the font scale as its choice 90
        // instead of "0.9", and the typing delay capped at 20.
        if (std::string(row.key) == "/Options/InterfaceFontScale")
            expected = "90";
        if (std::string(row.key) == "/Options/TypeInDelay")
            expected = "20";
        EXPECT_EQ(row.shown(again), expected) << row.key;
        if (row.live) {
            EXPECT_EQ(row.live(reloaded), row.written) << row.key << " through LiveOptions::Load";
        }
    }
}

TEST_F(OptionsDlgTest, AnUntouchedOkWritesOnlyTheUnconditionalKeys) {
    // The OK below runs with no control touched; the expected set lists the keys the pages write
    // regardless of changes, with their defaults and two empty filter lists.
    UseConfig("[Options]\nConfigOK=1\n");
    const auto before = Entries(*config);
    Open();
    Press(wxID_OK);
    EXPECT_EQ(Written(before, CloseAndRead()),
              (std::set<std::string>{"/Options/MinimizeOnRun=1", "/updates/CCheckForUpdates=1", "/Options/Sleep=200",
                                     "/Options/OptionsPage=General", "/Options/Filters/ProblemApps=",
                                     "/Options/HotKeyAppsFilter="}));

    // Only "Exit confirmation" changed: the Advanced page rewrites its unconditional keys with their values.
    const auto second = Entries(*config);
    COptionsDlg& d = Open();
    // A single Advanced edit makes the page write all its unconditional keys with current values;
    // TitleLength, NewestClipsAtTheTop and the other rows missing from the set are not among them.
    d.pAdvanced->pGrid->ChangePropertyValue("ExitConfirmation", false);
    Press(wxID_OK);
    EXPECT_EQ(Written(second, CloseAndRead()),
              (std::set<std::string>{
                  "/Options/NumberOfDuplicateCheck=5", "/Options/PastingClipIsDefaultAction=1",
                  "/Options/AlwaysMoveFocusToNewCatchedClip=0", "/Options/AutomaticallyShowTooltipWhenOpen=1",
                  "/Options/ShowTooltipInMainWindow=1", "/Options/DontCatchDataWithCVIF=1",
                  "/Options/AddClipboardViewerIgnoreFormatWhenPasting=1",
                  "/Options/AddClipboardViewerIgnoreFormatWhenCopying=0",
                  "/Options/AddClipboardViewerIgnoreFormatWhenRestoring=1", "/Options/IncrementalSearchDelay=200",
                  "/Options/CatchSleep=20", "/Options/TypeInDelay=3", "/Options/FilterOutBigTextClips=100",
                  "/Options/ExitConfirmation=0"}));
}

TEST_F(OptionsDlgTest, CancelWritesNoOptionKeyYetThePageAndAnIdenticalBackup) {
    UseConfig("[Options]\nConfigOK=1\nSleep=150\n");
    const auto before = Entries(*config);
    COptionsDlg& d = Open();
    // Selecting a page first shows that Cancel still stores the page the user was on.
    Select("Paste options");
    // Edits on five different pages; none of them may reach the file or the live options.
    d.pPaste->pDelay->SetValue("70");
    d.pPaste->pCtrlV->SetValue(true);
    d.pGeneral->pMinimizeOnRun->SetValue(false);
    d.pAdvanced->pGrid->ChangePropertyValue("TitleLength", 20L);
    d.pInterface->pGrid->ChangePropertyValue("Theme", 2L);
    d.pMouse->pCorners[0]->SetValue(true);
    Press(wxID_CANCEL);
    EXPECT_EQ(Written(before, CloseAndRead()), (std::set<std::string>{"/Options/OptionsPage=Paste options"}));
    // Still the 150 loaded from the file, not the 70 typed into the field.
    EXPECT_EQ(qm::GetLiveOptions().Sleep, 150);
    EXPECT_FALSE(qm::GetLiveOptions().MouseCorner1);
    const std::string file = ReadFile(ConfigPath());
    // Guards the next comparison: two missing files would also compare equal.
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(ReadFile(folder / "quillmere.cfg.bak"), file);
}

TEST_F(OptionsDlgTest, ARefusingInterfacePageKeepsTheDialogOpenWithNothingSaved) {
    UseConfig("[Options]\nConfigOK=1\n");
    const auto before = Entries(*config);
    COptionsDlg& d = Open();
    // The dialog must be shown and active because the keystrokes are typed through the X server
    // into whatever window has focus.
    ASSERT_TRUE(kit::ShowActive(&d));
    Select("Interface");
    // A row whose editor holds a value its validator refuses.
    wxPropertyGrid* grid = d.pInterface->pGrid->GetGrid();
    // Staying in the property keeps the refused value in the editor, and marking the cell only
    // colours it, so no message box appears.
    grid->SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_MARK_CELL);
    // An added row that no option uses, so the only thing it can change is whether OK is allowed.
    wxPGProperty* row = d.pInterface->pPage->Append(new wxIntProperty("Test row", "TestRow", 1));
    row->SetValidator(RefusingValidator());
    // Changes on other pages that must not be saved while the Interface page refuses.
    d.pGeneral->pMinimizeOnRun->SetValue(false);
    d.pPaste->pDelay->SetValue("70");
    grid->SelectProperty(row, true);
    Pump(100);
    auto* field = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    ASSERT_NE(field, nullptr);
    RefusingValidator::refuse = true;
    field->SetFocus();
    // Selecting everything first makes the typed "7" replace the old 1 instead of joining it.
    field->SelectAll();
    XDo({"type", "7"});
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "7"; })) << field->GetValue();
    // The value sits in the editor but is not committed, so OK has to validate it and meets the
    // refusal.
    EXPECT_TRUE(grid->IsEditorsValueModified());
    Press(wxID_OK);
    Pump(50);
    EXPECT_TRUE(d.IsShown()) << "the dialog stays open";
    // The whole configuration is compared, so not even the unconditional keys or the page label
    // are written.
    EXPECT_EQ(Entries(*config), before) << "no page saved";
    // 200 is the default, since this file has no Sleep key; the 70 typed earlier has not been
    // applied.
    EXPECT_EQ(qm::GetLiveOptions().Sleep, 200);
    RefusingValidator::refuse = false;
    // With the validator now accepting, the same OK saves every page and applies the delay.
    Press(wxID_OK);
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(qm::GetLiveOptions().Sleep, 70);
}

TEST_F(OptionsDlgTest, TreeOrderTabGroupsAndTheStoredPage) {
    // Three tab groups are stored; only two of them come out as pages below, Tab/2 under its name
    // Work.
    UseConfig("[Options]\nOptionsPage=Hot keys\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Work\n[Tab/4]\ntype=2\n");
    COptionsDlg& d = Open();
    wxTreeCtrl* tree = d.pTree;
    const wxTreeItemId root = tree->GetRootItem();
    std::vector<std::string> top;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk(); item = tree->GetNextChild(root, cookie))
        top.push_back(tree->GetItemText(item).utf8_string());
    EXPECT_EQ(top, (std::vector<std::string>{"General", "Hot keys", "Database", "Interface", "Paste options",
                                             "Filtering", "Advanced"}));
    auto children = [&](const wxString& label) {
        std::vector<std::string> out;
        const wxTreeItemId parent = FindTreeItemByText(tree, label);
        wxTreeItemIdValue c;
        for (wxTreeItemId item = tree->GetFirstChild(parent, c); item.IsOk(); item = tree->GetNextChild(parent, c))
            out.push_back(tree->GetItemText(item).utf8_string());
        return out;
    };
    EXPECT_EQ(children("Hot keys"), (std::vector<std::string>{"Mouse"}));
    EXPECT_EQ(children("Database"), (std::vector<std::string>{"Clipboard history", "Work (Snippets)"}));
    EXPECT_EQ(children("Filtering"), (std::vector<std::string>{"Problem applications", "Problem formats", "Hot keys"}));
    // The folder holding the tab pages opens expanded while Filtering stays collapsed.
    EXPECT_TRUE(tree->IsExpanded(d.tabsFolderItem));
    EXPECT_FALSE(tree->IsExpanded(FindTreeItemByText(tree, "Filtering")));
    ASSERT_EQ(d.tabPages.size(), 2u);
    EXPECT_EQ(d.tabPages[1]->tabPath, "/Tab/2");

    // The stored "Hot keys" is the top-level page, not the one under Filtering.
    const wxTreeItemId selected = tree->GetSelection();
    EXPECT_EQ(tree->GetItemText(selected), "Hot keys");
    EXPECT_EQ(tree->GetItemParent(selected), root);
    EXPECT_TRUE(d.pHotKey->IsShown());
    EXPECT_FALSE(d.pGeneral->IsShown());
    EXPECT_EQ(d.pCaption->GetLabel(), "Hot keys");

    // The page area holds the largest page with room to spare, so switching pages never resizes the dialog.
    const wxSize area = d.pPagesSizer->GetMinSize();
    for (wxWindow* page : std::initializer_list<wxWindow*>{d.pGeneral.get(), d.pHotKey.get(), d.pMouse.get(),
                                                           d.pInterface.get(), d.pPaste.get(), d.pAdvanced.get()}) {
        EXPECT_GE(area.x, page->GetBestSize().x + 60);
        EXPECT_GE(area.y, page->GetBestSize().y + 30);
    }
    // The size is taken once the dialog is shown, then compared after each page switch.
    d.Show();
    const wxSize size = d.GetSize();
    for (const char* label : {"General", "Mouse", "Advanced", "Work (Snippets)", "Filtering"}) {
        Select(label);
        EXPECT_EQ(d.GetSize(), size) << label;
        EXPECT_EQ(d.pCaption->GetLabel(), label);
    }

    // A stored label that matches nothing opens General.
    d.Hide();
    config->Write("/Options/OptionsPage", "Old tab (Snippets)");
    EXPECT_EQ(Open().GetSelectedLabel(), "General");
}

TEST_F(OptionsDlgTest, BadStoredValuesOpenSaneAndOkWritesOnlyValidOnes) {
    // Each value is out of range or not a number, and the tab group of type 7 matches no page.
    UseConfig("[Options]\nConfigOK=1\nTheme=abc\nInterfaceFontScale=9\nSleep=99999\nMouseMode=9\nMenuSnippetsMode=7\n"
              "[Tab/1]\ntype=7\n[Tab/2]\ntype=1\n");
    COptionsDlg& d = Open();
    // The bad theme opens as 0, the font scale as 100, the 99999 delay capped at 1000, the mouse
    // button as 0 and the snippets mode as its default 2.
    EXPECT_EQ(d.pInterface->pPage->GetPropertyValue("Theme").GetLong(), 0);
    EXPECT_EQ(d.pInterface->pPage->GetPropertyValue("InterfaceFontScale").GetLong(), 100);
    EXPECT_EQ(d.pPaste->pDelay->GetValue(), "1000");
    EXPECT_EQ(d.pMouse->pButton->GetSelection(), 0);
    EXPECT_EQ(d.pHotKey->pPage->GetPropertyValue("MenuSnippetsMode").GetLong(), 2);
    ASSERT_EQ(d.tabPages.size(), 1u) << "a group of type 7 gets no page; the next is still listed";
    EXPECT_EQ(d.tabPages[0]->tabPath, "/Tab/2");
    Press(wxID_OK);
    const auto entries = CloseAndRead();
    // The Paste page writes the delay unconditionally, so the capped 1000 replaces 99999.
    EXPECT_EQ(entries.at("/Options/Sleep"), "1000");
    // Untouched grid rows keep their stored text, however bad, since nothing rewrites them.
    EXPECT_EQ(entries.at("/Options/Theme"), "abc") << "not touched, not rewritten";
    EXPECT_EQ(entries.at("/Options/InterfaceFontScale"), "9");
    // The Mouse page writes its choice on OK, so the bad 9 is replaced with the shown 0.
    EXPECT_EQ(entries.at("/Options/MouseMode"), "0");
}

TEST_F(OptionsDlgTest, TheEntryDialogChangesAHotkeyAtOnceAndCancelPutsItBack) {
    // Two stored hotkeys; the first, named "1", is Ctrl+D, the one the test changes.
    UseConfig("[Options]\nConfigOK=1\nHotKeysList=1,2,68;5,0,0;\n");
    qm::platform::Hotkeys* hotkeys = qm::platform::GetPlatform().GetHotkeys();
    ASSERT_NE(hotkeys, nullptr);
    // Loads the list from the configuration and registers it, so Ctrl+D is held before the dialog
    // opens.
    CHotkeList list;
    list.Load();
    list.RegisterAll(nullptr);
    // Probes a combination by registering it under a spare id 99 and releasing it at once; true
    // means no one else holds it.
    auto isFree = [&](int modifiers, int key) {
        const bool free = hotkeys->Register(99, key, modifiers);
        hotkeys->Unregister(99);
        return free;
    };
    ASSERT_FALSE(isFree(qm::MOD_CONTROL, 'D'));

    COptionsDlg& d = Open();
    Select("Hot keys");
    // Ends a stuck modal loop after a scaled 30 seconds so a failure cannot hang the run.
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (d.IsModal())
            d.EndModal(-1);
    });
    watchdog.StartOnce(ScaledWaitMs(30000));
    bool sawEntryDialog = false;
    // CallAfter runs once ShowModal's loop is pumping, so the whole check happens inside the modal
    // dialog and ends it itself.
    d.CallAfter([&] {
        EXPECT_TRUE(PumpUntil([&] { return d.IsShownOnScreen() && d.IsActive(); }));
        wxPropertyGrid* grid = d.pHotKey->pGrid->GetGrid();
        grid->SelectProperty("1", true);
        Pump(200);
        kit::GrabScreen("options_hotkeys_row_selected");
        // The row's secondary editor holds the button that opens the entry dialog.
        auto* buttons = dynamic_cast<wxPGMultiButton*>(grid->GetEditorControlSecondary());
        ASSERT_NE(buttons, nullptr);
        auto* field = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->IsEditable()) << "the entry dialog is the only way to change a hotkey";
        EXPECT_EQ(field->GetValue(), "Ctrl + D");
        const wxRect button = buttons->GetButton(0)->GetScreenRect();
        // The entry dialog runs modally inside the click; it is answered from this timer.
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            CHKEntryDlg* entry = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<CHKEntryDlg*>(window))
                    entry = found;
            // Waits until the entry dialog is on screen and active, so the keystroke goes to it
            // and not to the options dialog.
            if (!entry || !entry->IsShownOnScreen() || !entry->IsActive())
                return;
            answer.Stop();
            sawEntryDialog = true;
            EXPECT_EQ(entry->GetTitle(), "Quillmere");
            XDo({"key", "ctrl+shift+F11"});
            // The control records the key as soon as it is pressed, checked here against kF11.
            EXPECT_TRUE(PumpUntil([&] { return entry->pHotKeyCtrl->vk == kF11; }));
            Pump(100);
            kit::GrabScreen("options_hotkey_entry_dialog");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            entry->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        });
        answer.Start(100);
        // A real mouse click on the button's centre in screen coordinates, as XDo works on the X
        // display.
        XDo({"mousemove", std::to_string(button.x + button.width / 2), std::to_string(button.y + button.height / 2),
             "click", "1"});
        EXPECT_TRUE(PumpUntil([&] { return sawEntryDialog && !answer.IsRunning(); }, 15000));
        // The page flags the change as soon as the entry dialog closes with OK.
        EXPECT_TRUE(PumpUntil([&] { return d.pHotKey->hotkeysChanged; }));
        EXPECT_EQ(d.pHotKey->pPage->GetPropertyValue("1").GetString(), "Ctrl + Shift + F11");
        // Shown as changed (bold), as a row changed in place is.
        EXPECT_TRUE(d.pHotKey->pPage->GetProperty("1")->HasFlag(wxPG_PROP_MODIFIED));
        EXPECT_FALSE(d.pHotKey->pPage->GetProperty("2")->HasFlag(wxPG_PROP_MODIFIED));
        grid->SelectProperty("2", true);
        Pump(150);
        kit::GrabScreen("options_hotkeys_row_changed");
        // Only the first entry changes, and its last number becomes 122, which is kF11 in decimal.
        EXPECT_EQ(config->Read("/Options/HotKeysList", wxString()), "1,6,122;5,0,0;") << "stored at once";
        // The new combination is taken and the old one released without waiting for the dialog's
        // OK.
        EXPECT_FALSE(isFree(qm::MOD_CONTROL | qm::MOD_SHIFT, kF11)) << "registered at once";
        EXPECT_TRUE(isFree(qm::MOD_CONTROL, 'D'));
        // Ends the modal loop with Cancel so ShowModal returns; the Cancel press below then runs
        // the dialog's own Cancel handler.
        d.EndModal(wxID_CANCEL);
    });
    d.ShowModal();
    // What the dialog's Cancel does.
    Press(wxID_CANCEL);
    EXPECT_TRUE(sawEntryDialog);
    // Cancel puts back the stored list and re-registers the old hotkey while freeing the new one.
    EXPECT_EQ(config->Read("/Options/HotKeysList", wxString()), "1,2,68;5,0,0;");
    EXPECT_FALSE(isFree(qm::MOD_CONTROL, 'D')) << "the old hotkey is back";
    EXPECT_TRUE(isFree(qm::MOD_CONTROL | qm::MOD_SHIFT, kF11));
    // Releases the list's hotkeys so later tests find the combinations free.
    list.UnregisterAll(nullptr);
}

TEST_F(OptionsDlgTest, ScreenshotsOfEveryPageLightAndDark) {
    // A named snippets tab gives the "Work (Snippets)" page a stable label.
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Work\n");
    const std::pair<const char*, const char*> pages[] = {
        {"General", "general"},     {"Hot keys", "hotkeys"},        {"Mouse", "mouse"},
        {"Database", "database"},   {"Work (Snippets)", "tab"},     {"Interface", "interface"},
        {"Paste options", "paste"}, {"Problem formats", "formats"}, {"Advanced", "advanced"},
    };
    for (bool dark : {false, true}) {
        // Theme setting 2 is dark and 1 light; the palette is replaced alongside it so the pages
        // are drawn in the matching colours.
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        // A fresh dialog each pass, so every control is created under the current theme.
        COptionsDlg& d = Open();
        ASSERT_TRUE(kit::ShowActive(&d));
        for (const auto& [label, name] : pages) {
            Select(label);
            Pump(150);
            const wxImage shot = kit::GrabScreen(std::string("options_") + name + (dark ? "_dark" : ""));
            EXPECT_TRUE(shot.IsOk());
        }
        // The caption band keeps its colour in either theme.
        const wxPoint band = d.pCaptionBand->GetScreenPosition() + wxPoint(3, 3);
        EXPECT_EQ(kit::Rgb(kit::PixelAt(kit::GrabScreen(), band)), "255,193,37");
        dialog.reset();
    }
    // Puts the light theme setting back for the tests that follow.
    ApplyThemeSetting(1);
}

TEST_F(OptionsDlgTest, TheLanguageListShowsTheFoldersAndSelectsOnlyTheStoredLanguage) {
    // Three language folders; only two come out as names in the list below.
    for (const char* code : {"de", "en", "xx"})
        fs::create_directories(folder / "Languages" / code);
    struct Row {
        const char* stored;
        const char* selected;
    };
    // A language without a folder here selects nothing, so an untouched OK does not switch to English.
    for (const Row& row : {Row{"", "English"}, Row{"de_DE", "German"}, Row{"fr", ""}}) {
        SCOPED_TRACE(row.stored);
        UseConfig(std::string("[Options]\nConfigOK=1\n[Options/Localization]\nLanguageStr=") + row.stored + "\n");
        wxComboBox* list = Open().pGeneral->pLanguage;
        std::vector<std::string> names;
        for (const wxString& name : list->GetStrings())
            names.push_back(name.utf8_string());
        // Sorted because only the names are checked, not their order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"English", "German"}));
        EXPECT_EQ(list->GetStringSelection(), row.selected);
        Press(wxID_OK);
        // An untouched OK keeps the stored setting exactly, including the empty one and the
        // unmatched "fr".
        EXPECT_EQ(CloseAndRead().at("/Options/Localization/LanguageStr"), row.stored);
    }
}

#ifdef QM_RESOURCE_ARCHIVE
TEST_F(OptionsDlgTest, GermanLabelsFitTheTreeAndThePages) {
    // The catalog handle is kept in a local for the whole test.
    const auto german = kit::UseBuiltCatalog("de");
    fs::create_directories(folder / "Languages" / "de");
    fs::create_directories(folder / "Languages" / "en");
    UseConfig("[Options]\nConfigOK=1\n[Options/Localization]\nLanguageStr=de\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\n");
    COptionsDlg& d = Open();
    ASSERT_TRUE(kit::ShowActive(&d));
    Pump(200);
    EXPECT_EQ(d.GetTitle(), "Optionen");
    wxTreeCtrl* tree = d.pTree;
    const wxTreeItemId history = FindTreeItemByText(tree, "Zwischenablage-Verlauf");
    ASSERT_TRUE(history.IsOk());
    for (const wxTreeItemId& item : {history, FindTreeItemByText(tree, "Problem-Anwendungen")}) {
        wxRect rect;
        // The rectangle of the text alone must end inside the tree's client area, so long German
        // labels are not cut off.
        ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
        EXPECT_LE(rect.GetRight(), tree->GetClientSize().x) << tree->GetItemText(item);
    }
    // Every check box of the General page shows its whole label.
    for (wxWindow* child : d.pGeneral->GetChildren()) {
        // Every check box must be at least as wide as its best size, which fits its whole label.
        if (auto* box = wxDynamicCast(child, wxCheckBox)) {
            EXPECT_GE(box->GetSize().x, box->GetBestSize().x) << box->GetLabel();
        }
    }
    kit::GrabScreen("options_general_de");
    const std::pair<const char*, const char*> pages[] = {
        {"Tastenkürzel", "hotkeys"}, {"Zwischenablage-Verlauf", "history_tab"},
        {"Textbausteine", "tab"},    {"Oberfläche", "interface"},
        {"Einfügen", "paste"},       {"Erweitert", "advanced"}};
    for (const auto& [label, name] : pages) {
        // Labels are UTF-8 literals, so they are converted before searching the tree.
        Select(wxString::FromUTF8(label));
        Pump(150);
        kit::GrabScreen(std::string("options_") + name + "_de");
    }
    dialog.reset();
}
#endif

#ifdef QM_RESOURCE_ARCHIVE
// Every page in English and German: within its book, its controls within it, and every label of a grid (children of
// collapsed categories too) as wide as its column at most. The widest text of
// each grid's label column is what the grid itself finds when it fits its columns to their content.
TEST_F(OptionsDlgTest, EveryPageFitsItsBookAndEveryGridLabelItsColumn) {
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        // Both languages run the same checks on a new configuration and a new dialog.
        const auto catalog = kit::UseBuiltCatalog(language);
        UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\n");
        COptionsDlg& d = Open();
        ASSERT_TRUE(kit::ShowActive(&d));
        // The page area is taken as a static box sizer, and its box is the frame each page must
        // stay inside.
        wxStaticBox* book = static_cast<wxStaticBoxSizer*>(d.pPagesSizer)->GetStaticBox();
        std::vector<wxTreeItemId> items;
        std::function<void(const wxTreeItemId&)> collect = [&](const wxTreeItemId& parent) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId item = d.pTree->GetFirstChild(parent, cookie); item.IsOk();
                 item = d.pTree->GetNextChild(parent, cookie)) {
                items.push_back(item);
                collect(item);
            }
        };
        collect(d.pTree->GetRootItem());
        // The recursive walk finds thirteen items in all, children included, each with a page.
        ASSERT_EQ(items.size(), 13u);
        for (const wxTreeItemId& item : items) {
            const wxString label = d.pTree->GetItemText(item);
            SCOPED_TRACE(label.utf8_string());
            d.pTree->SelectItem(item);
            Pump(100);
            auto* data = dynamic_cast<COptionsDlg::wxOPTreeItemData*>(d.pTree->GetItemData(item));
            ASSERT_TRUE(data && data->page->IsShown());
            wxWindow* page = data->page;
            // `&item - items.data()` is the item's index, since the range-for refers to the
            // vector's own elements.
            kit::GrabScreen(std::string("options_fit_") + language + "_" + std::to_string(&item - items.data()));
            const wxRect inBook = book->GetRect();
            EXPECT_LE(page->GetRect().GetRight(), inBook.GetRight())
                << "book " << inBook.width << ", page at " << page->GetPosition().x << " " << page->GetSize().x
                << " wide";
            EXPECT_LE(page->GetRect().GetBottom(), inBook.GetBottom());
            for (wxWindow* child : page->GetChildren()) {
                if (child->IsShown()) {
                    // GetRight is the last pixel column, so a child ending exactly at the page's
                    // edge still passes.
                    EXPECT_LE(child->GetRect().GetRight(), page->GetClientSize().x - 1)
                        << child->GetClassInfo()->GetClassName() << " " << child->GetLabel();
                }
            }
            for (wxWindow* child : page->GetChildren()) {
                auto* manager = wxDynamicCast(child, wxPropertyGridManager);
                if (!manager)
                    continue;
                wxPropertyGrid* grid = manager->GetGrid();
                // Column 0 holds the labels; its width is what every label must fit in.
                const int column = grid->GetState()->GetColumnWidth(0);
                // A client DC with the grid's font measures text as the grid draws it.
                wxClientDC dc(grid);
                dc.SetFont(grid->GetFont());
                std::function<void(wxPGProperty*)> check = [&](wxPGProperty* parent) {
                    for (unsigned int i = 0; i < parent->GetChildCount(); ++i) {
                        wxPGProperty* p = parent->Item(i);
                        if (p->IsCategory()) {
                            check(p);
                            continue;
                        }
                        // Where the grid starts a label: its margin, ten pixels a level, a few before the text.
                        const int right = grid->GetMarginWidth() + (static_cast<int>(p->GetDepth()) - 1) * 10 +
                                          wxPG_XBEFORETEXT + dc.GetTextExtent(p->GetLabel()).x;
                        EXPECT_LE(right, column) << p->GetLabel();
                    }
                };
                check(grid->GetRoot());
                // After the grid fits its columns to their content, column 0 must not be wider
                // than before, so the grid's measure agrees with the check above.
                grid->FitColumns();
                EXPECT_LE(grid->GetState()->GetColumnWidth(0), column) << "the grid's own fit";
            }
        }
        dialog.reset();
    }
}
#endif

TEST_F(OptionsDlgTest, TheDelayFieldTakesThreeTypedDigitsAndCorrectsItself) {
    // 1500 is above what the field accepts, so it opens showing 1000.
    UseConfig("[Options]\nConfigOK=1\nSleep=1500\n");
    COptionsDlg& d = Open();
    ASSERT_TRUE(kit::ShowActive(&d));
    Select("Paste options");
    wxTextCtrl* field = d.pPaste->pDelay;
    EXPECT_EQ(field->GetValue(), "1000") << "a stored delay above the limit";
    field->SetFocus();
    Pump(100);
    field->SelectAll();
    // Clearing the whole field leaves "0" with the cursor after it, at position 1.
    XDo({"key", "BackSpace"});
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "0"; })) << field->GetValue();
    EXPECT_EQ(field->GetInsertionPoint(), 1);
    // The typed digit takes the place of the lone 0, giving "5" rather than "50".
    XDo({"type", "5"});
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "5"; })) << field->GetValue();
    // The letter is refused and the 7 is appended: "57".
    XDo({"type", "x7"});
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "57"; })) << field->GetValue();
    // The 8 makes three digits and the 9 is refused, as the check after the extra pump shows.
    XDo({"type", "89"});
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "578"; })) << field->GetValue();
    Pump(200);
    EXPECT_EQ(field->GetValue(), "578") << "a fourth typed character is refused";
    Press(wxID_OK);
    EXPECT_EQ(CloseAndRead().at("/Options/Sleep"), "578");
}

// The dialog over the real main window: what OK changes in the running program at once.
class OptionsWithMainWindowTest : public OptionsDlgTest {
protected:
    void SetUp() override {
        OptionsDlgTest::SetUp();
        // The real X11 platform is installed before the main window starts.
        qm::platform::SetPlatform(std::make_unique<qm::platform::x11::X11Platform>());
        MainFrame::ResetOptionsSaved();
        // A database file in the temporary folder and English as the language; the main window is
        // started over this configuration.
        UseConfig("[Stat]\nWizard=1\n[Options]\nConfigOK=1\nMinimizeOnRun=0\nCatchSleep=0\nDBPath=" +
                  (folder / "vorbel.db").string() + "\n[Options/Localization]\nLanguageStr=en\n");
        StartMainFrame();
        frame = pMainFrame;
        ASSERT_TRUE(frame);
        // Waits until the history tab has its database open, so its toolbar, menu and tree exist
        // for the checks.
        ASSERT_TRUE(PumpUntil([&] { return frame->pHistoryTab && frame->pHistoryTab->IsDatabaseOpen(); }));
    }

    void TearDown() override {
        // The dialog, parented to the frame, goes before the frame is destroyed.
        dialog.reset();
        if (frame)
            frame->Destroy();
        // The weak reference turns null once the frame is really deleted; at most 2 seconds are
        // waited.
        PumpUntil([&] { return !frame; }, 2000);
        OptionsDlgTest::TearDown();
    }

    // Weak so it turns null when wxWidgets deletes the frame, instead of dangling.
    wxWeakRef<MainFrame> frame;
};

TEST_F(OptionsWithMainWindowTest, OkAppliesToTheRunningWindowAtOnce) {
    CHFrame* history = frame->pHistoryTab;
    ASSERT_TRUE(history->pToolBar);
    // The toolbar starts with 16-pixel icons; setting 6 must rebuild it with 24-pixel ones.
    EXPECT_EQ(history->pToolBar->GetToolBitmapSize().y, 16);
    ASSERT_TRUE(history->pDuplicateCheck);
    EXPECT_FALSE(history->pTree->newestAtTop);

    // The dialog is parented to the running main window, and OK applies its changes there.
    COptionsDlg& d = *(dialog = std::make_unique<COptionsDlg>(frame.get()));
    d.pAdvanced->pGrid->ChangePropertyValue("CountLastClipsToShowLess", 50L);
    d.pAdvanced->pGrid->ChangePropertyValue("NumberOfDuplicateCheck", 8L);
    d.pAdvanced->pGrid->ChangePropertyValue("NewestClipsAtTheTop", true);
    d.pInterface->pGrid->ChangePropertyValue("ToolbarSettings2", 6L);
    d.pInterface->pGrid->ChangePropertyValue("ShowStarsInList", false);
    Press(wxID_OK);
    Pump(100);

    wxMenuItem* less = history->pMenuBar ? history->pMenuBar->FindItem(ID_CH_SHOW_LESS) : nullptr;
    ASSERT_NE(less, nullptr);
    // The menu's "show less" item carries the count in parentheses, so it must now read 50.
    EXPECT_NE(less->GetItemLabel().Find("(50)"), wxNOT_FOUND) << less->GetItemLabel();
    EXPECT_EQ(history->pDuplicateCheck->GetMaxCount(), 8u);
    EXPECT_TRUE(history->pTree->newestAtTop) << "the newest clips at the top";
    ASSERT_TRUE(history->pToolBar);
    EXPECT_EQ(history->pToolBar->GetToolBitmapSize().y, 24) << "the toolbar is rebuilt at once";
    EXPECT_FALSE(qm::GetLiveOptions().ShowStarsInList);
    EXPECT_EQ(config->Read("/Options/ShowStarsInList", wxString()), "0");
    // None of these changes needs a relaunch.
    EXPECT_FALSE(frame->RestartRequested) << "nothing here asks for a relaunch";

    // A new theme only asks for the relaunch.
    COptionsDlg& again = *(dialog = std::make_unique<COptionsDlg>(frame.get()));
    again.pInterface->pGrid->ChangePropertyValue("Theme", 2L);
    Press(wxID_OK);
    // Only the theme change asks for a relaunch; the flag is cleared so TearDown just destroys the
    // frame.
    EXPECT_TRUE(frame->RestartRequested);
    frame->RestartRequested = false;
}
