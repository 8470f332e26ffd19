// The cleanup wizard over a real history tab: its pages and texts, what Preview shows in the tab's list, deletions
// with their confirmation and counts, the duplicates button, the summary, and the list showing all clips at the end.
#include "gui/ui/history/HistoryTabFixture.h"

#include "ui/wizards/CleanupWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;

namespace {

// Runs the cleanup wizard over the fixture's real history tab. The wizard is kept in a raw pointer
// so that TearDown can destroy one a test left open.
class CleanupWizardGuiTest : public HistoryTabFixture {
protected:
    // Removes the wizard before the base fixture removes the tab, because the wizard was built
    // over that tab. Destroy on a top-level window only queues its deletion, so Pump lets the
    // event loop carry it out first.
    void TearDown() override {
        if (wizard)
            wizard->Destroy();
        Pump(50);
        HistoryTabFixture::TearDown();
    }

    // Clips 1..12: eight texts of "editor" (two of them short), two of "browser", two starred pictures of "paint"
    // (the second an old one); clips 11 and 12 repeat clip 1.
    void SeedHistory() {
        // Clips get ids 1 to 12 in this order, so the ids the tests expect below are positions in
        // this list.
        Seed({"a long text number 1", "a long text number 2", "short", "tiny", "a long text number 5",
              "a long text number 6", "browser text one", "browser text two", "picture one", "picture two",
              "a long text number 1", "a long text number 1"});
        // Opens the same database file the tab will use and rewrites columns that Seed does not
        // set.
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(dbFile.string()), ""));
        auto* db = provider.GetDatabase();
        // Gives every row one fixed creation time, so results do not depend on the day the test
        // runs.
        db->ExecuteUpdate("UPDATE log SET created = '2020-01-01 10:00:00'");
        db->ExecuteUpdate("UPDATE log SET appname = 'browser' WHERE id IN (7, 8)");
        // Makes clips 9 and 10 pictures from paint. The option page's picture box picks these out,
        // as the first test's preview of clip 10 shows.
        db->ExecuteUpdate("UPDATE log SET appname = 'paint', type = 5 WHERE id IN (9, 10)");
        // Only clip 9 is starred. That gives "starred: 1" in the welcome text, and it keeps clip 9
        // out of every preview and deletion below.
        db->ExecuteUpdate("UPDATE log SET starred = 1 WHERE id = 9");
    }

    // Creates the wizard on the frame for the tab and starts it on its first page. It waits until
    // the wizard is really on screen, then pumps a little longer so the layout settles before
    // anything is checked.
    void Open() {
        wizard = new CleanupWizard(frame, ID_CLEANUP_WIZARD_DLG, wxDefaultPosition, tab);
        wizard->ShowPage(wizard->firstPage, true);
        wizard->Show();
        ASSERT_TRUE(PumpUntil([&] { return wizard->IsShownOnScreen(); }));
        Pump(150);
    }

    // Jumps straight to a page, as a forward move, without going through the Next button.
    void Show(wxWizardPage* page) {
        wizard->ShowPage(page, true);
        Pump(150);
    }

    // Sends a button event to the control with this id inside the page, as a click would, but
    // without the mouse. The failed ASSERT prints the id and leaves only this helper, not the
    // test.
    void Click(wxWindow* page, int id) {
        wxWindow* button = page->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        Pump(30);
    }

    std::string Text(wxStaticText* text) { return text->GetLabel().utf8_string(); }

    CleanupWizard* wizard = nullptr;
};

} // namespace

TEST_F(CleanupWizardGuiTest, PreviewListsTheSelectionAndDeleteCountsWhatWent) {
    SeedHistory();
    Start();
    Open();
    EXPECT_EQ(wizard->GetTitle(), "Database cleanup wizard");
    EXPECT_EQ(wizard->GetId(), ID_CLEANUP_WIZARD_DLG);
    // The wizard's own Back button, looked up by its standard id.
    EXPECT_FALSE(wizard->FindWindow(wxID_BACKWARD)->IsEnabled()) << "nothing before the first page";
    const std::string welcome = Text(wizard->firstPage->infoText);
    EXPECT_NE(welcome.find("the folder containing vorbel.db, then"), std::string::npos);
    // The welcome text counts the 12 seeded clips and the single starred one.
    EXPECT_NE(welcome.find("; clips: 12; starred: 1"), std::string::npos) << welcome;
    EXPECT_EQ(welcome.find("Database size: Not available"), std::string::npos) << welcome;

    OptionPage* page = wizard->optionPage;
    Show(page);
    EXPECT_TRUE(wizard->FindWindow(wxID_BACKWARD)->IsEnabled());
    // Pictures alone (the initial boxes minus the size and length ones): one unstarred picture.
    page->largeClipsCheck->SetValue(false);
    page->shortTextCheck->SetValue(false);
    Click(page, ID_CW_PREVIEW);
    EXPECT_EQ(Text(page->resultText), "1 of 12 clips selected.");
    EXPECT_EQ(ListIds(), std::vector<int>{10});
    // With the short texts too; Cancel to the question changes nothing, not even the text.
    page->shortTextCheck->SetValue(true);
    Click(page, ID_CW_PREVIEW);
    EXPECT_EQ(Text(page->resultText), "3 of 12 clips selected.");
    EXPECT_EQ(ListIds(), (std::vector<int>{3, 4, 10}));
    std::vector<long> styles;
    // Records each question and its style and answers Cancel, so the Delete below must leave both
    // the file and the result text as they were.
    SetMessageBoxHandler([&](const wxString& message, const wxString&, long style, wxWindow*) {
        messages.push_back(message);
        styles.push_back(style);
        return wxCANCEL;
    });
    Click(page, ID_CW_DELETE);
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(messages.back(), "Are you sure you want to delete these clips?");
    // The question shows a warning icon and offers Cancel as its default button.
    EXPECT_TRUE((styles[0] & wxICON_WARNING) && (styles[0] & wxCANCEL_DEFAULT) && (styles[0] & wxCANCEL));
    EXPECT_EQ(Text(page->resultText), "3 of 12 clips selected.");
    EXPECT_EQ(RowsInFile(), 12);
    SetMessageBoxHandler([&](const wxString& message, const wxString&, long, wxWindow*) {
        messages.push_back(message);
        return wxOK;
    });
    Click(page, ID_CW_DELETE);
    // Worked count: 12 clips minus the 3 selected leaves 9.
    EXPECT_EQ(Text(page->resultText), "3 clips deleted; 9 remain in the database.");
    EXPECT_EQ(ListIds(), (std::vector<int>{1, 2, 5, 6, 7, 8, 9, 11, 12})) << "the list shows all clips again";
    // The provider's count of deletions since the last compaction grows by the 3 rows just
    // removed.
    EXPECT_EQ(tab->pProvider->deletedSinceVacuum, 3);

    // No box at all: the preview says so, Delete says it in a message box and clears the tab's filter.
    for (wxCheckBox* check : {page->imageCheck, page->fileListCheck, page->otherTypeCheck, page->shortTextCheck})
        check->SetValue(false);
    Click(page, ID_CW_PREVIEW);
    EXPECT_EQ(Text(page->resultText), "No filters are selected. There are no clips to delete.");
    messages.clear();
    Click(page, ID_CW_DELETE);
    EXPECT_EQ(messages, std::vector<wxString>{"No filters are selected. There are no clips to delete."});
    EXPECT_EQ(Text(page->resultText), "");
    // Still 9 rows, so the Delete without a filter removed nothing.
    EXPECT_EQ(RowsInFile(), 9);
}

// Ticks an application and deletes its clips, then removes duplicates and compacts. The summary
// adds up both deletions, and the applications list is read again when its page is shown.
TEST_F(CleanupWizardGuiTest, ApplicationsByTickDuplicatesOnceAndTheSummary) {
    SeedHistory();
    Start();
    Open();
    ApplicationsPage* apps = wizard->applicationsPage;
    Show(apps);
    // Applications are listed by clip count, highest first. Editor has clips 1 to 6, 11 and 12,
    // making 8. Paint shows 1, the number of its unstarred clips.
    ASSERT_EQ(apps->appList->GetCount(), 3u);
    EXPECT_EQ(apps->appList->GetString(0), "8 - editor");
    EXPECT_EQ(apps->appList->GetString(1), "2 - browser");
    EXPECT_EQ(apps->appList->GetString(2), "1 - paint");
    EXPECT_FALSE(apps->olderThanCheck->GetValue());
    // Highlighted but not ticked: nothing.
    apps->appList->SetSelection(0);
    Click(apps, ID_CW_PREVIEW);
    EXPECT_EQ(Text(apps->resultText), "No filters are selected. There are no clips to delete.");
    apps->appList->Check(1);
    Click(apps, ID_CW_PREVIEW);
    EXPECT_EQ(Text(apps->resultText), "2 of 12 clips selected.");
    EXPECT_EQ(ListIds(), (std::vector<int>{7, 8}));
    // Deletes browser clips 7 and 8, leaving 12 - 2 = 10.
    Click(apps, ID_CW_DELETE);
    EXPECT_EQ(Text(apps->resultText), "2 clips deleted; 10 remain in the database.");
    // With browser gone, paint moves up to index 1.
    ASSERT_EQ(apps->appList->GetCount(), 2u) << "the list was refilled";
    EXPECT_EQ(apps->appList->GetString(1), "1 - paint");

    DuplicatesPage* duplicates = wizard->duplicatesPage;
    Show(duplicates);
    EXPECT_TRUE(duplicates->duplicatesButton->IsEnabled());
    // Clips 1, 11 and 12 share one text. Clips 1 and 11 go and 12 stays, so 10 - 2 = 8 remain.
    Click(duplicates, ID_CW_DUPLICATES);
    EXPECT_EQ(Text(duplicates->resultText), "2 clips deleted; 8 remain in the database.");
    EXPECT_FALSE(duplicates->duplicatesButton->IsEnabled());
    EXPECT_EQ(ListIds(), (std::vector<int>{2, 3, 4, 5, 6, 9, 10, 12}));

    FinishPage* finish = wizard->finishPage;
    Show(finish);
    // Compacting resets the deletion count to 0. The summary reports all 4 deletions the wizard
    // made: 2 from the browser and 2 duplicates.
    Click(finish, ID_CW_COMPACT);
    // Wrapping turns blanks into line breaks: compare the words.
    wxString label = finish->resultText->GetLabel();
    label.Replace("\n", " ");
    const std::string summary = label.utf8_string();
    // rfind with position 0 matches only at the start, so this checks the summary's beginning. The
    // runs of blanks come from the line breaks replaced above.
    EXPECT_EQ(summary.rfind("Summary:    4 clips deleted; 8 remain in the database.   Freed ", 0), 0u) << summary;
    EXPECT_NE(summary.find(" of space. The database size is now "), std::string::npos) << summary;
    EXPECT_EQ(tab->pProvider->deletedSinceVacuum, 0);

    // Back on the applications page the list is read anew.
    Show(apps);
    EXPECT_EQ(apps->appList->GetCount(), 2u);
    // A preview filter stays in the tab until the wizard goes.
    apps->appList->Check(1);
    Click(apps, ID_CW_PREVIEW);
    EXPECT_EQ(ListIds(), std::vector<int>{10});
    wizard->Destroy();
    wizard = nullptr;
    Pump(50);
    // With the wizard gone the tab's filter is dropped, so all 8 remaining clips show.
    EXPECT_EQ(ListIds().size(), 8u);
}

// Cancel closes the wizard, and the tab leaves its preview filter behind without losing any rows.
TEST_F(CleanupWizardGuiTest, CancelEndsTheWizardAndItsPreview) {
    SeedHistory();
    Start();
    Open();
    Show(wizard->optionPage);
    Click(wizard->optionPage, ID_CW_PREVIEW);
    EXPECT_EQ(ListIds().size(), 3u);
    // The weak reference turns null once the wizard is really deleted. A raw pointer could not
    // show that.
    wxWeakRef<CleanupWizard> alive(wizard);
    wxWindow* cancel = wizard->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, wxID_CANCEL);
    event.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(event);
    ASSERT_TRUE(PumpUntil([&] { return !alive; })) << "Cancel destroys the wizard";
    wizard = nullptr;
    // With the wizard gone the preview's 3 clips give way to all 12 again, and the file still
    // holds 12 rows.
    EXPECT_EQ(ListIds().size(), 12u) << "all clips again";
    EXPECT_EQ(RowsInFile(), 12);
}

// Parameterised on the theme: false is light and true is dark.
class CleanupWizardScreens : public CleanupWizardGuiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CleanupWizardScreens, EveryPage) {
    const bool dark = GetParam();
    // Theme setting 2 is dark and 1 is light, and the palette is filled to match before the wizard
    // is built.
    ApplyThemeSetting(dark ? 2 : 1);
    SetThemePalette(FillThemePalette(dark));
    SeedHistory();
    Start();
    Open();
    const std::string theme = dark ? "dark" : "light";
    kit::GrabScreen("cleanup_wizard_welcome_" + theme);
    Show(wizard->optionPage);
    // Each step before a screenshot pumps an extra 100 ms so the results drawn into the page are
    // in the image.
    Click(wizard->optionPage, ID_CW_PREVIEW);
    Pump(100);
    kit::GrabScreen("cleanup_wizard_formats_" + theme);
    Show(wizard->applicationsPage);
    wizard->applicationsPage->appList->Check(1);
    Click(wizard->applicationsPage, ID_CW_PREVIEW);
    Pump(100);
    kit::GrabScreen("cleanup_wizard_applications_" + theme);
    Show(wizard->duplicatesPage);
    Click(wizard->duplicatesPage, ID_CW_DUPLICATES);
    Pump(100);
    kit::GrabScreen("cleanup_wizard_duplicates_" + theme);
    Show(wizard->finishPage);
    Click(wizard->finishPage, ID_CW_COMPACT);
    Pump(100);
    kit::GrabScreen("cleanup_wizard_compact_" + theme);
    EXPECT_FALSE(wizard->finishPage->resultText->GetLabel().empty());
}

// Names the two instances Light and Dark instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Themes, CleanupWizardScreens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
