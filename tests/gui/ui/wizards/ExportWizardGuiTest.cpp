// The export wizard over a real history tab: the type page's rules, the destination fields, the export run from the
// result page, a failed export, and screenshots of every page.
#include "gui/ui/history/HistoryTabFixture.h"

#include "ui/history/HistoryExport.h"
#include "ui/wizards/CleanupExportServices.h"
#include "ui/wizards/ExportWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;

namespace {

// Reads the whole file in binary mode, so CRLF line ends reach the comparisons unchanged.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the export wizard over the tab's tree with the clips selected. A fixed clock makes the
// default file names predictable.
class ExportWizardGuiTest : public HistoryTabFixture {
protected:
    void TearDown() override {
        if (wizard)
            wizard->Destroy();
        Pump(50);
        HistoryTabFixture::TearDown();
    }

    // Sends exports to a folder of their own through the config. It seeds three clips, the first
    // holding a CRLF, and selects all three rows, since the wizard exports the tree's selection.
    void StartWithClips() {
        out = folder / "exports";
        std::filesystem::create_directories(out);
        UseConfig("[Options/Export]\nFolder=" + out.string() + "\n");
        Seed({"first\r\nline", "second", "third"});
        Start();
        for (const wxTreeItemId& item : Items())
            tab->pTree->SelectItem(item, true);
        ASSERT_EQ(tab->pTree->GetSelectedItemsInOrder().size(), 3u);
    }

    void Open() {
        wizard = new ExportWizard(frame, tab->pTree, ID_EXPORT_WIZARD_DLG, wxDefaultPosition);
        // Every default name the wizard derives comes from this moment: 2024-05-01 14:03:59.
        wizard->clock = [] { return wxDateTime(1, wxDateTime::May, 2024, 14, 3, 59); };
        wizard->ShowPage(wizard->typePage, true);
        wizard->Show();
        ASSERT_TRUE(PumpUntil([&] { return wizard->IsShownOnScreen(); }));
        Pump(100);
        // Runs the update-UI handlers now instead of at idle time, so the enabled states are
        // current when the test reads them.
        wizard->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }

    // The wizard's own Back or Next button, as a click would; the loop runs `pumpMs` afterwards (0: not at all, so that
    // no timer the new page starts can fire before the test looks).
    void Press(int id, int pumpMs = 50) {
        // A missing button fails the ASSERT and ends only this helper.
        wxWindow* button = wizard->FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        if (pumpMs > 0)
            Pump(pumpMs);
        wizard->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }

    // SetValue on a radio button sends no event, so the event the wizard reacts to is sent by
    // hand. Update-UI then applies the new rules to the page.
    void Choose(wxRadioButton* radio) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
        wizard->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }

    // The result text gains this phrase only when an export run has finished, whether it succeeded
    // or failed.
    bool WaitForResult() {
        return PumpUntil(
            [&] { return wizard->finishPage->resultText->GetLabel().Find(" clips were exported to:") != wxNOT_FOUND; });
    }

    std::filesystem::path out;
    ExportWizard* wizard = nullptr;
};

} // namespace

TEST_F(ExportWizardGuiTest, TypeRulesThenASingleFileThenSeparateFiles) {
    StartWithClips();
    Open();
    WPType* type = wizard->typePage;
    EXPECT_EQ(wizard->GetTitle(), "Save to file(s) wizard");
    EXPECT_TRUE(type->singleFileRadio->GetValue());
    EXPECT_TRUE(type->imagesCheck->GetValue());
    // In single-file mode the pictures box stays ticked but cannot be changed, and neither can the
    // format list.
    EXPECT_FALSE(type->imagesCheck->IsEnabled());
    EXPECT_FALSE(type->imageFormatCombo->IsEnabled());
    EXPECT_EQ(type->imageFormatCombo->GetSelection(), 0);
    Choose(type->separateFilesRadio);
    EXPECT_TRUE(type->imagesCheck->IsEnabled());
    EXPECT_TRUE(type->imageFormatCombo->IsEnabled());
    Choose(type->singleFileRadio);
    EXPECT_FALSE(type->imagesCheck->IsEnabled());

    Press(wxID_FORWARD);
    WPPath* path = wizard->pathPage;
    ASSERT_EQ(wizard->GetCurrentPage(), path);
    // A single file is export type 1.
    EXPECT_EQ(wizard->exportType, 1);
    EXPECT_FALSE(wizard->exportImages) << "a single file never holds pictures";
    EXPECT_EQ(path->GetFolder().utf8_string(), out.string());
    // The default name is the fixed clock time with ".txt" added.
    EXPECT_EQ(path->nameText->GetValue(), "QuillmereExport-2024-05-01 14:03:59.txt");
    // The page's window name stays "panel", whatever file name the page holds.
    EXPECT_EQ(path->GetName(), "panel") << "the window's own name is left alone";

    // Names that are no names, and an empty folder, keep the page.
    for (const char* name : {"", "  ", "...", "??"}) {
        path->nameText->ChangeValue(name);
        messages.clear();
        Press(wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), path) << name;
        EXPECT_EQ(messages, std::vector<wxString>{"Folder and file name should be specified!"}) << name;
    }
    // Blanks around the name are trimmed, so this one is accepted.
    path->nameText->ChangeValue("  QuillmereExport-2024-05-01 14:03:59.txt ");
    // No pump here, so the test sees Next disabled before the export's work can finish.
    Press(wxID_FORWARD, 0);
    ASSERT_EQ(wizard->GetCurrentPage(), wizard->finishPage);
    EXPECT_FALSE(wizard->FindWindow(wxID_FORWARD)->IsEnabled()) << "disabled while the export runs";
    ASSERT_TRUE(WaitForResult());
    EXPECT_TRUE(wizard->FindWindow(wxID_FORWARD)->IsEnabled());
    // The colons of the shown name become dots in the file written: "14:03:59" turns into
    // "14.03.59".
    const auto file = out / "QuillmereExport-2024-05-01 14.03.59.txt";
    EXPECT_EQ(wizard->finishPage->resultText->GetLabel().utf8_string(),
              "3 of 3 clips were exported to:\n\n" + file.string());
    EXPECT_EQ(wizard->finishPage->titleText->GetLabel(), "Export completed successfully");
    EXPECT_TRUE(wizard->finishPage->openFileButton->IsShown());
    const std::string bytes = ReadBytes(file);
    // The file starts with a tab and a "Saved from" header line.
    EXPECT_EQ(bytes.rfind("\tSaved from Quillmere ", 0), 0u);
    // The clip's own CRLF is kept, and an empty CRLF line follows the clip.
    EXPECT_NE(bytes.find("first\r\nline\r\n\r\n"), std::string::npos);
    // Flush makes the config hold the folder the export used, so the read below sees it.
    wxConfigBase::Get()->Flush();
    EXPECT_EQ(wxConfigBase::Get()->Read("/Options/Export/Folder").utf8_string(), out.string());

    // Back twice, separate files: the name is replaced (no ".txt") and becomes the subfolder.
    Press(wxID_BACKWARD);
    Press(wxID_BACKWARD);
    Choose(wizard->typePage->separateFilesRadio);
    Press(wxID_FORWARD);
    EXPECT_EQ(path->nameText->GetValue(), "QuillmereExport-2024-05-01 14:03:59");
    Press(wxID_FORWARD);
    ASSERT_TRUE(WaitForResult());
    EXPECT_FALSE(wizard->finishPage->openFileButton->IsShown());
    EXPECT_TRUE(wizard->finishPage->openFolderButton->IsShown());
    const auto sub = out / "QuillmereExport-2024-05-01 14.03.59";
    // In separate-file mode each clip gets its own file, ending in CRLF plus an empty line, inside
    // the subfolder named after the export.
    EXPECT_EQ(ReadBytes(sub / "2.second.txt"), "second\r\n\r\n");
}

// A folder typed for real, with pointer and keyboard input, is used, and its missing levels are
// created.
TEST_F(ExportWizardGuiTest, ATypedFolderIsTakenAndMade) {
    StartWithClips();
    Open();
    ASSERT_TRUE(kit::ShowActive(wizard));
    Press(wxID_FORWARD);
    WPPath* path = wizard->pathPage;
    ASSERT_EQ(wizard->GetCurrentPage(), path);
    // As a user does: a click into the field, everything selected, the new folder typed over it.
    Pump(200);
    const wxRect field = path->folderText->GetScreenRect();
    ASSERT_TRUE(kit::XDo({"mousemove", "--sync", std::to_string(field.x + field.width / 2),
                          std::to_string(field.y + field.height / 2), "click", "1"}));
    ASSERT_TRUE(PumpUntil([&] { return path->folderText->HasFocus(); }));
    ASSERT_TRUE(kit::XDo({"key", "ctrl+a"}));
    const std::string typed = (out / "typed" / "here").string();
    ASSERT_TRUE(kit::XDo({"type", "--delay", "5", typed}));
    // Typed keys arrive through the event loop, so the test pumps until the whole path has reached
    // the field.
    ASSERT_TRUE(PumpUntil([&] { return path->GetFolder().utf8_string() == typed; })) << path->GetFolder();
    Press(wxID_FORWARD);
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(wizard->finishPage->titleText->GetLabel(), "Export completed successfully");
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "typed" / "here" / "QuillmereExport-2024-05-01 14.03.59.txt"));
}

// A path that runs through a plain file cannot become a folder, so no clip is written and the
// result page reports the failure.
TEST_F(ExportWizardGuiTest, AFolderBelowAFileFailsAndSaysSo) {
    StartWithClips();
    std::ofstream(out / "plain").put('x');
    Open();
    Choose(wizard->typePage->separateFilesRadio);
    Press(wxID_FORWARD);
    wizard->pathPage->folderText->ChangeValue(wxString::FromUTF8((out / "plain").string()));
    Press(wxID_FORWARD);
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(wizard->finishPage->titleText->GetLabel(), "Export failed");
    const std::string result = wizard->finishPage->resultText->GetLabel().utf8_string();
    EXPECT_EQ(result.rfind("0 of 3 clips were exported to:", 0), 0u) << result;
    EXPECT_NE(result.find("3 clips could not be exported."), std::string::npos) << result;
    // The file in the way is left as it was.
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "plain"));
}

// The single-clip save service writes one clip and returns true. When the write fails it returns
// false and shows one message naming the path.
TEST_F(ExportWizardGuiTest, TheSingleClipSaveWritesTheFileOrSaysWhyNot) {
    StartWithClips();
    RegisterCleanupAndExportServices();
    const HistoryExportServices& services = GetHistoryExportServices();
    // The service exists only after the registration above.
    ASSERT_TRUE(services.writeClipFile);
    const wxTreeItemId first = Items().front();
    tab->pTree->SelectItemOnly(first, true);
    const int id = tab->pTree->GetMyItemId(first);
    EXPECT_TRUE(services.writeClipFile(*tab->pTree, id, wxString::FromUTF8((out / "one.txt").string())));
    EXPECT_EQ(ReadBytes(out / "one.txt"), "first\r\nline\r\n\r\n");
    EXPECT_TRUE(messages.empty());
    // A plain file named "plain" makes any path below it impossible to write.
    std::ofstream(out / "plain") << "x";
    const std::string below = (out / "plain" / "one.txt").string();
    EXPECT_FALSE(services.writeClipFile(*tab->pTree, id, wxString::FromUTF8(below)));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].utf8_string(), "Can't write the file " + below + ".");
}

class ExportWizardScreens : public ExportWizardGuiTest, public ::testing::WithParamInterface<bool> {};

// Screenshots of each page and of both outcomes, success first, then a failure made by pointing
// the folder at a file.
TEST_P(ExportWizardScreens, EveryPageAndBothResults) {
    const bool dark = GetParam();
    ApplyThemeSetting(dark ? 2 : 1);
    SetThemePalette(FillThemePalette(dark));
    const std::string theme = dark ? "dark" : "light";
    StartWithClips();
    Open();
    kit::GrabScreen("export_wizard_type_" + theme);
    Press(wxID_FORWARD);
    Pump(150);
    kit::GrabScreen("export_wizard_path_" + theme);
    Press(wxID_FORWARD);
    ASSERT_TRUE(WaitForResult());
    Pump(150);
    kit::GrabScreen("export_wizard_result_" + theme);
    std::ofstream(out / "plain").put('x');
    // From the result page, one Back returns to the path page, where the folder is changed to the
    // file.
    Press(wxID_BACKWARD);
    wizard->pathPage->folderText->ChangeValue(wxString::FromUTF8((out / "plain").string()));
    Press(wxID_FORWARD);
    ASSERT_TRUE(WaitForResult());
    Pump(150);
    kit::GrabScreen("export_wizard_failed_" + theme);
    EXPECT_EQ(wizard->finishPage->titleText->GetLabel(), "Export failed");
}

INSTANTIATE_TEST_SUITE_P(Themes, ExportWizardScreens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
