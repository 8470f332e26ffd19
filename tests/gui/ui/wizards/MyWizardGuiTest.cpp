// The first-run wizard on screen: the seven pages forward and back (a screenshot of each, light and dark), the
// theme written only when changed, Next held on the practice page until the box is ticked, the hotkey pages, the
// auto-paste option, the samples reaching the clipboard, and the cancel question.
#include "gui/ui/wizards/WizardsTestSupport.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/clip/MyClipboardBase.h"
#include "platform/api/Platform.h"
#include "platform/x11/X11Platform.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/ThemePalette.h"
#include "ui/shell/HKEntryDlg.h"
#include "ui/shell/HotkeyList.h"
#include "ui/wizards/MyWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/weakref.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace qm;
using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using wiz::Press;

namespace {

// Returns the file's raw bytes, so that two files can be compared exactly.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MyWizardGuiTest : public testing::Test {
protected:
    void SetUp() override {
        kit::UseBuiltResources();
        wxInitAllImageHandlers();
        // Installs the X11 platform for the clipboard and hotkey work the wizard does.
        platform::SetPlatform(std::make_unique<platform::x11::X11Platform>());
        GetLiveOptions() = LiveOptions{};
        data = MakeTempDir("data");
        previousDataFolder = DataFolder;
        // Data folder paths are built by adding file names to this, hence the trailing slash.
        DataFolder = wxString::FromUTF8(data.string()) + "/";
        // A config file on disk in the data folder. Each test that closes the wizard compares it
        // with its .bak copy at the end.
        std::ofstream(data / "quillmere.cfg") << "[Options]\nTheme=1\n";
        // Records each message and answers messageAnswer. The default is Yes, so the close
        // question is accepted unless a test changes the answer.
        previousHandler = SetMessageBoxHandler([this](const wxString& message, const wxString&, long, wxWindow*) {
            messages.push_back(message);
            return messageAnswer;
        });
        ApplyThemeSetting(1);
        SetThemePalette(FillThemePalette(false));
    }

    // Restores the message handler, the data folder and the config that was current before the
    // first UseConfig. Set returns the test's own config, which is then deleted.
    void TearDown() override {
        if (wizard)
            wizard->Destroy();
        Pump(50);
        SetMessageBoxHandler(previousHandler);
        DataFolder = previousDataFolder;
        delete wxConfigBase::Set(previousConfig);
    }

    // Installs an in-memory config parsed from the text. The first call keeps the global config so
    // TearDown can put it back, and each later call deletes the test config it replaces.
    void UseConfig(const std::string& text) {
        wxStringInputStream in(wxString::FromUTF8(text));
        config = new wxFileConfig(in);
        wxConfigBase* old = wxConfigBase::Set(config);
        if (!configSet) {
            previousConfig = old;
            configSet = true;
        } else {
            delete old;
        }
    }

    // The weak reference may still be null right after the call, so both conditions are checked.
    void Open() {
        wizard = OpenSetupWizard();
        ASSERT_TRUE(PumpUntil([&] { return wizard && wizard->IsShownOnScreen(); }));
        Pump(150);
    }

    wxWizardPage* Page() { return wizard->GetCurrentPage(); }
    // Each move pumps briefly so the new page's handlers have run before the test looks.
    void Next() {
        Press(wizard.get(), wxID_FORWARD);
        Pump(50);
    }
    void Back() {
        Press(wizard.get(), wxID_BACKWARD);
        Pump(50);
    }
    wxWindow* NextButton() { return wizard->FindWindow(wxID_FORWARD); }

    fs::path data;
    wxString previousDataFolder;
    wxFileConfig* config = nullptr;
    wxConfigBase* previousConfig = nullptr;
    bool configSet = false;
    wxWeakRef<MyWizard> wizard;
    std::vector<wxString> messages;
    int messageAnswer = wxYES;
    MessageBoxHandler previousHandler;
};

TEST_F(MyWizardGuiTest, SevenPagesForwardAndBackWithAScreenshotOfEach) {
    // Screenshot names for the seven pages, in the order Next shows them.
    const char* names[] = {"welcome", "hotkeys", "how_it_works", "practice", "quick_copy", "practice2", "finish"};
    // Each theme opens a new wizard, because Finish at the end of the loop destroys the previous
    // one.
    for (bool dark : {false, true}) {
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        // The config's theme matches the one applied, so the page starts on the stored value and
        // has nothing to write.
        UseConfig(dark ? "[Options]\nTheme=2\n" : "[Options]\nTheme=1\n");
        Open();
        ASSERT_TRUE(wizard);
        EXPECT_EQ(wizard->GetTitle(), "Configuration Wizard for Quillmere");
        // The wizard is a top-level window without a parent and is shown modeless.
        EXPECT_EQ(wizard->GetParent(), nullptr);
        EXPECT_FALSE(wizard->IsModal());
        EXPECT_FALSE(wizard->FindWindow(wxID_BACKWARD)->IsEnabled()) << "nothing before the first page";
        auto* theme = wxDynamicCast(Page()->FindWindow(COMBO_ID_THEME), wxChoice);
        ASSERT_NE(theme, nullptr);
        EXPECT_EQ(theme->GetSelection(), dark ? 2 : 1);
        wxWizardPage* first = Page();
        for (int i = 0; i < 7; ++i) {
            Pump(150);
            kit::GrabScreen("setup_wizard_" + std::to_string(i + 1) + "_" + names[i] + (dark ? "_dark" : ""));
            // Index 3 is the practice page. Next stays disabled there, even after leaving and
            // coming back, until the box is ticked.
            if (i == 3) {
                EXPECT_FALSE(NextButton()->IsEnabled()) << "held until the box is ticked";
                Back();
                EXPECT_TRUE(NextButton()->IsEnabled());
                Next();
                EXPECT_FALSE(NextButton()->IsEnabled());
                auto* understood = wxDynamicCast(Page()->FindWindow(CHECKBOX_ID_UNDERSTOOD), wxCheckBox);
                understood->SetValue(true);
                // SetValue sends no event, so the checkbox event that releases Next is sent as
                // well.
                Press(Page(), CHECKBOX_ID_UNDERSTOOD, wxEVT_CHECKBOX, 1);
                EXPECT_TRUE(NextButton()->IsEnabled());
            }
            if (i < 6)
                Next();
        }
        EXPECT_EQ(NextButton()->GetLabel(), "&Finish");
        // Six Backs lead from the last page to the first.
        for (int i = 0; i < 6; ++i)
            Back();
        EXPECT_EQ(Page(), first);
        // The theme stayed as read, so no config key was written on the way.
        EXPECT_FALSE(config->Exists("/Stat/Wizard")) << "an unchanged theme writes nothing";
        // Six Nexts reach the last page again, and the seventh presses Finish. The earlier tick
        // still lets Next pass the practice page.
        for (int i = 0; i < 7; ++i)
            Next();
        EXPECT_TRUE(PumpUntil([&] { return !wizard; })) << "Finish ends and destroys the wizard";
        EXPECT_TRUE(messages.empty());
    }
    // The data folder's config and its backup copy end up with the same bytes.
    EXPECT_EQ(Bytes(data / "quillmere.cfg.bak"), Bytes(data / "quillmere.cfg"));
}

#ifdef QM_RESOURCE_ARCHIVE
TEST_F(MyWizardGuiTest, InGermanThePagesAndTheButtonsAreGerman) {
    // The catalog stays in use as long as this value lives, that is, to the end of the test.
    const auto german = kit::UseBuiltCatalog("de");
    UseConfig("[Options]\nTheme=1\n");
    Open();
    EXPECT_EQ(wizard->GetTitle(), wxString::FromUTF8("Einrichtungsassistent für Quillmere"));
    EXPECT_EQ(NextButton()->GetLabel(), "&Weiter >");
    EXPECT_EQ(wizard->FindWindow(wxID_BACKWARD)->GetLabel(), wxString::FromUTF8("< &Zurück"));
    for (int i = 0; i < 7; ++i) {
        Pump(150);
        kit::GrabScreen("setup_wizard_" + std::to_string(i + 1) + "_de");
        // Only the practice page has this box. Ticking it wherever it is found lets the loop go
        // on.
        if (auto* understood = wxDynamicCast(Page()->FindWindow(CHECKBOX_ID_UNDERSTOOD), wxCheckBox)) {
            understood->SetValue(true);
            Press(Page(), CHECKBOX_ID_UNDERSTOOD, wxEVT_CHECKBOX, 1);
        }
        if (i < 6)
            Next();
    }
    EXPECT_EQ(NextButton()->GetLabel(), "&Fertigstellen");
}
#endif

TEST_F(MyWizardGuiTest, ThemeIsComparedWithTheValueReadAndWrittenOnlyForward) {
    // Theme 7 lies outside the choice's range.
    UseConfig("[Options]\nTheme=7\n[Stat]\nWizard=1\n");
    Open();
    auto* theme = wxDynamicCast(Page()->FindWindow(COMBO_ID_THEME), wxChoice);
    EXPECT_EQ(theme->GetSelection(), 0) << "out of range shows System";
    Next();
    Back();
    // Forward wrote 0, which differs from the 7 read at the start, and it set the Stat/Wizard key.
    // Back wrote nothing further.
    EXPECT_EQ(config->ReadLong("/Options/Theme", -1), 0);
    EXPECT_EQ(config->ReadLong("/Stat/Wizard", -1), 0);

    // Back never writes; forward compares with the 7 read at the start, not with the 0 written since.
    config->Write("/Options/Theme", 7L);
    theme->SetSelection(2);
    Next();
    EXPECT_EQ(config->ReadLong("/Options/Theme", -1), 2);
    config->Write("/Options/Theme", 5L);
    theme->SetSelection(0);
    Back();
    EXPECT_EQ(config->ReadLong("/Options/Theme", -1), 5);
}

TEST_F(MyWizardGuiTest, HotkeyPagesShowTheListFocusNextAndAutoPasteIsWrittenForwardOnly) {
    UseConfig("[Options]\nTheme=1\nHotKeysList=1,2,68;2,6,38;3,6,40;10,3,77;\n");
    // The quick-copy page takes its auto-paste box from this live option.
    GetLiveOptions().AutomaticalyPasteClipAtQuickCopy = true;
    Open();
    Next();
    auto* main = wxDynamicCast(Page()->FindWindow(10009), CMyHotKeyCtrl);
    auto* menu = wxDynamicCast(Page()->FindWindow(10010), CMyHotKeyCtrl);
    ASSERT_TRUE(main && menu);
    EXPECT_EQ(main->GetValue(), "Ctrl + D");
    EXPECT_EQ(menu->GetValue(), "Ctrl + Alt + M");
    // The control only shows the combination and does not take keys typed into it.
    EXPECT_TRUE(main->ignoreKeys);
    // Focus moves to Next after the page appears, so Enter goes on to the next page.
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == NextButton(); })) << "Enter goes on";

    // A user quick with Next is on the practice page, in its field, when the hotkey page's late focus comes.
    auto* hotkeys = wxDynamicCast(Page(), WPHotKey1);
    ASSERT_NE(hotkeys, nullptr);
    Next();
    Next();
    wxWindow* field = Page()->FindWindow(TEXT_ID_PRACTICE);
    ASSERT_NE(field, nullptr);
    field->SetFocus();
    wxTimerEvent late(hotkeys->focusTimer);
    hotkeys->ProcessWindowEvent(late);
    EXPECT_EQ(wxWindow::FindFocus(), field) << "the hotkey page moves no focus on another page";
    Back();
    Back();

    // From the hotkey page three Nexts reach the page with the previous-clip control and the
    // auto-paste box.
    for (int i = 0; i < 3; ++i)
        Next();
    auto* previous = wxDynamicCast(Page()->FindWindow(10011), CMyHotKeyCtrl);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->GetValue(), "Ctrl + Shift + Up");
    EXPECT_FALSE(previous->IsEnabled());
    wxCheckBox* autoPaste = nullptr;
    // The page's last checkbox child is taken as the auto-paste box.
    for (wxWindow* child : Page()->GetChildren())
        if (auto* box = wxDynamicCast(child, wxCheckBox))
            autoPaste = box;
    ASSERT_NE(autoPaste, nullptr);
    EXPECT_TRUE(autoPaste->GetValue()) << "from the live setting";
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == NextButton(); }));
    autoPaste->SetValue(false);
    Back();
    // Back leaves the config untouched.
    EXPECT_FALSE(config->Exists("/Options/AutomaticalyPasteClipAtQuickCopy"));
    Next();
    EXPECT_TRUE(autoPaste->GetValue()) << "reset from the live setting";
    autoPaste->SetValue(false);
    // Going forward writes the unticked box to both the live option and the config.
    Next();
    EXPECT_FALSE(GetLiveOptions().AutomaticalyPasteClipAtQuickCopy);
    EXPECT_FALSE(config->ReadBool("/Options/AutomaticalyPasteClipAtQuickCopy", true));
}

// The hotkey entry dialog the Edit button opens, answered once it is up: OK with `modifiers`+`key`, or Cancel.
void AnswerEntryDialog(wxTimer& timer, int modifiers, int key, bool ok) {
    timer.Bind(wxEVT_TIMER, [&timer, modifiers, key, ok](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CHKEntryDlg*>(window);
            if (!dialog || !dialog->IsModal())
                continue;
            // Stopped before the dialog ends, so it cannot answer a later dialog.
            timer.Stop();
            if (!ok) {
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            // Sets the combination in the dialog's control, and ShowCombination updates the shown
            // text before OK is pressed.
            dialog->pHotKeyCtrl->modifiers = modifiers;
            dialog->pHotKeyCtrl->vk = key;
            dialog->pHotKeyCtrl->ShowCombination();
            Press(dialog, wxID_OK);
            return;
        }
    });
    timer.Start(50);
}

TEST_F(MyWizardGuiTest, EditButtonsChangeAnEntryThroughTheEntryDialogAndCancelChangesNothing) {
    // Entry 10 holds no combination, so the menu control starts out empty.
    UseConfig("[Options]\nTheme=1\nHotKeysList=1,2,68;2,6,38;3,6,40;10,0,0;\n");
    Open();
    Next();
    auto* menu = wxDynamicCast(Page()->FindWindow(10010), CMyHotKeyCtrl);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetValue(), "");
    {
        wxTimer answer;
        AnswerEntryDialog(answer, 0, 'Q', false);
        Press(Page(), BUTTON_ID_EDIT_PASTE_MENU_HOTKEY);
    }
    EXPECT_EQ(menu->GetValue(), "") << "Cancel leaves the control";
    {
        wxTimer answer;
        AnswerEntryDialog(answer, MOD_CONTROL | MOD_ALT, 'M', true);
        Press(Page(), BUTTON_ID_EDIT_PASTE_MENU_HOTKEY);
    }
    EXPECT_EQ(menu->GetValue(), "Ctrl + Alt + M");
    // OK saved the new combination into the config's hotkey list.
    EXPECT_NE(config->Read("/Options/HotKeysList").Find("10,3,77;"), wxNOT_FOUND) << "the dialog saved the list";
    // Unregisters entry 10, so the combination set above does not stay registered after the test.
    MyUnregisterHotKey(nullptr, 10);
}

// Three Nexts reach the practice page, whose button copies the sample clips to the clipboard one
// after another.
TEST_F(MyWizardGuiTest, SamplesReachTheClipboardInOrderAndTheButtonWaits) {
    UseConfig("[Options]\nTheme=1\n");
    Open();
    for (int i = 0; i < 3; ++i)
        Next();
    auto* copy = wxDynamicCast(Page()->FindWindow(BUTTON_ID_COPY_SAMPLES), wxButton);
    ASSERT_NE(copy, nullptr);
    Press(Page(), BUTTON_ID_COPY_SAMPLES);
    EXPECT_FALSE(copy->IsEnabled());
    std::vector<wxString> seen;
    // Records each new clipboard text while waiting, up to 15 seconds, for the closing message.
    const bool done = PumpUntil(
        [&] {
            const wxString now = GetClipboardText();
            if (!now.empty() && (seen.empty() || seen.back() != now))
                seen.push_back(now);
            return !messages.empty();
        },
        15000);
    ASSERT_TRUE(done);
    EXPECT_EQ(messages.back(), "Sample clips were copied to the clipboard.");
    EXPECT_EQ(GetClipboardText(), "Last copied clip");
    // The button is enabled again only after the samples are done.
    EXPECT_TRUE(copy->IsEnabled());
    EXPECT_GE(seen.size(), 3u) << "the samples came one after the other";
    EXPECT_EQ(seen.front(), "Example of clip #1");
    // Focus returns to the practice field once the samples are done.
    EXPECT_EQ(wxWindow::FindFocus(), Page()->FindWindow(TEXT_ID_PRACTICE));
}

TEST_F(MyWizardGuiTest, CancelAsksAndOnlyYesClosesTheWizard) {
    UseConfig("[Options]\nTheme=1\n");
    Open();
    Next();
    // A No to the close question keeps the wizard open on its page.
    messageAnswer = wxNO;
    Press(wizard.get(), wxID_CANCEL);
    Pump(100);
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(wizard->IsShown());
    EXPECT_EQ(messages.back(), "Are you sure you want to close this wizard?");
    wxWizardPage* page = Page();
    messageAnswer = wxYES;
    Press(wizard.get(), wxID_CANCEL);
    EXPECT_TRUE(PumpUntil([&] { return !wizard; }));
    EXPECT_NE(page, nullptr);
    // A closing Yes leaves the config file and its backup with the same bytes.
    EXPECT_EQ(Bytes(data / "quillmere.cfg.bak"), Bytes(data / "quillmere.cfg"));
}

} // namespace
