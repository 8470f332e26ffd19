// The label manager over a real history file: what it shows, what each button does to the list and the database,
// and that every way of closing stores the list.
#include "gui/ui/history/HistoryTabFixture.h"

#include "ui/history/ManageTagDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/statbox.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include <deque>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;

namespace {

// Opens the label dialog over the history tab's database with the name question scripted: each
// call to askName records the question and returns the next queued answer, where nullopt or an
// empty queue means Cancel.
class ManageTagDlgGuiTest : public HistoryTabFixture {
protected:
    void SetUp() override {
        HistoryTabFixture::SetUp();
        ManageTagDlg::askName = [this](const wxString& message, const wxString& caption, const wxString& value,
                                       wxWindow*) -> std::optional<wxString> {
            asked.push_back({message, caption, value});
            if (answers.empty())
                return std::nullopt;
            std::optional<wxString> answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }

    void TearDown() override {
        // Tests that close the dialog themselves set the pointer to nullptr, so it is not
        // destroyed a second time here.
        if (dialog)
            dialog->Destroy();
        // askName is a static member, so it is reset to keep the scripted answers from reaching
        // later tests.
        ManageTagDlg::askName = nullptr;
        HistoryTabFixture::TearDown();
    }

    // The dialog as the tab opens it, shown without a modal run so the test can drive it.
    void Open() {
        dialog = new ManageTagDlg(tab, ID_MANAGE_TAG_DLG, "Manage labels");
        dialog->Show();
        // Refresh runs once the dialog is on screen, so the buttons' enabled states match the
        // first selection.
        ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
        Refresh();
    }

    void Refresh() { dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE); }

    wxButton* Button(int id) { return wxDynamicCast(dialog->FindWindow(id), wxButton); }

    void Click(int id) {
        wxButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        // The button event goes straight to the button's handler instead of through simulated
        // input, and update-UI then runs so enabled states follow the change.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        Refresh();
    }

    // The answer is queued first, so the question raised by Add returns it.
    void Add(const wxString& typed) {
        answers.push_back(typed);
        Click(ID_TAG_ADD);
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> labels;
        for (const wxString& label : dialog->GetLabels())
            labels.push_back(label.utf8_string());
        return labels;
    }

    std::string Selected() const {
        const int i = dialog->pListBox->GetSelection();
        return i == wxNOT_FOUND ? std::string("(none)") : dialog->pListBox->GetString(i).utf8_string();
    }

    // Labels are stored under the 'tags' option as one string with a comma before and after each
    // name, e.g. ',Important,Work,Private,', and ',' when the list is empty.
    std::string Stored() { return tab->pProvider->ReadOptionsString("tags").utf8_string(); }

    // Clips starred with labels, oldest first: their ids.
    std::vector<int> Starred(const std::vector<wxString>& labels) {
        std::vector<int> ids;
        DuplicateCheckList none(0, nullptr);
        for (const wxString& label : labels) {
            const int id = tab->pProvider->AddNewLogEntry(TabTextClip("clip " + label), &none, false);
            // Each clip is starred with a single label, which GetClipTags later reads as
            // ',label,'.
            EXPECT_TRUE(tab->pProvider->SetStarredFlag({id}, 1, label));
            ids.push_back(id);
        }
        return ids;
    }

    struct Question {
        wxString message, caption, value;
    };
    std::vector<Question> asked;
    std::deque<std::optional<wxString>> answers;
    ManageTagDlg* dialog = nullptr;
};

using Labels = std::vector<std::string>;

// A new database starts with Important, Work and Private, and the buttons must lie top to bottom
// in the listed order, each y exceeding the one before.
TEST_F(ManageTagDlgGuiTest, ANewDatabaseShowsItsThreeLabelsWithTheFirstSelected) {
    Start();
    Open();
    EXPECT_EQ(Shown(), (Labels{"Important", "Work", "Private"}));
    EXPECT_EQ(Selected(), "Important");
    EXPECT_EQ(dialog->GetName(), "dialog");
    EXPECT_EQ(dialog->GetId(), ID_MANAGE_TAG_DLG);
    EXPECT_TRUE(dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_EQ(dialog->pListBox->GetName(), "listBox");
    EXPECT_EQ(dialog->pListBox->GetId(), ID_TAG_LIST);
    EXPECT_GE(dialog->pListBox->GetSize().y, 200);
    EXPECT_EQ(dialog->pListBox->GetParent()->GetName(), "groupBox");
    const std::vector<std::pair<int, std::string>> buttons = {{ID_TAG_ADD, "&Add new"},
                                                              {ID_TAG_RENAME, "&Rename"},
                                                              {ID_TAG_DELETE, "&Delete"},
                                                              {wxID_CLEAR, "Delete A&ll"},
                                                              {ID_TAG_MOVE_UP, "Move up"},
                                                              {ID_TAG_MOVE_DOWN, "Move down"},
                                                              {ID_TAG_SORT_ASCENDING, "Sort (A...z)"},
                                                              {ID_TAG_SORT_DESCENDING, "Sort (Z...a)"},
                                                              {wxID_CLOSE, "&Close"}};
    int lastY = -1;
    for (const auto& [id, label] : buttons) {
        wxButton* button = Button(id);
        ASSERT_NE(button, nullptr) << label;
        EXPECT_EQ(button->GetLabel().utf8_string(), label);
        EXPECT_GT(button->GetPosition().y, lastY) << label << " lies below the one before";
        lastY = button->GetPosition().y;
    }
    // With the first row selected, Move up is off while Move down and Rename are on.
    EXPECT_FALSE(Button(ID_TAG_MOVE_UP)->IsEnabled()) << "the first is selected";
    EXPECT_TRUE(Button(ID_TAG_MOVE_DOWN)->IsEnabled());
    EXPECT_TRUE(Button(ID_TAG_RENAME)->IsEnabled());
    Pump(100);
    kit::GrabScreen("manage_labels_light");
}

TEST_F(ManageTagDlgGuiTest, DarkScreenshot) {
    // The theme and the dark palette are set before Start, so everything opened afterwards uses
    // them.
    ApplyThemeSetting(2);
    SetThemePalette(FillThemePalette(true));
    Start();
    Open();
    Pump(150);
    kit::GrabScreen("manage_labels_dark");
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(ManageTagDlgGuiTest, WithoutLabelsOnlyAddAndCloseAreEnabled) {
    Start();
    // A stored ',' is the empty list.
    ASSERT_TRUE(tab->pProvider->WriteOptionsString("tags", ","));
    Open();
    EXPECT_EQ(Shown(), Labels{});
    EXPECT_EQ(Selected(), "(none)");
    // With no labels, every button that needs a selection or a list is disabled.
    for (int id : std::initializer_list<int>{ID_TAG_RENAME, ID_TAG_DELETE, wxID_CLEAR, ID_TAG_MOVE_UP, ID_TAG_MOVE_DOWN,
                                             ID_TAG_SORT_ASCENDING, ID_TAG_SORT_DESCENDING})
        EXPECT_FALSE(Button(id)->IsEnabled()) << id;
    EXPECT_TRUE(Button(ID_TAG_ADD)->IsEnabled());
    EXPECT_TRUE(Button(wxID_CLOSE)->IsEnabled());
}

TEST_F(ManageTagDlgGuiTest, AddCleansTheNameAndSelectsAnExistingOneInsteadOfAddingIt) {
    Start();
    Open();
    // Spaces around the name and commas are removed, so ' a,b ' becomes 'ab'; the question starts
    // with an empty value.
    Add(" a,b ");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, "Please enter a new label name:");
    EXPECT_EQ(asked[0].value, "");
    EXPECT_EQ(Shown(), (Labels{"Important", "Work", "Private", "ab"}));
    EXPECT_EQ(Selected(), "ab");

    // A name matching an existing one regardless of case selects that label instead of adding a
    // second.
    Add("work");
    EXPECT_EQ(Shown().size(), 4u);
    EXPECT_EQ(Selected(), "Work");

    // Input that cleans to nothing, an empty string and Cancel all leave the list and selection as
    // they were.
    Add(" , ,, ");
    Add(wxString());
    answers.push_back(std::nullopt); // Cancel
    Click(ID_TAG_ADD);
    EXPECT_EQ(Shown().size(), 4u);
    EXPECT_EQ(Selected(), "Work");

    // Backslashes are removed as well, so x\y is added as 'xy'.
    Add("x\\y");
    EXPECT_EQ(Shown().back(), "xy");
    EXPECT_EQ(Stored(), ",Important,Work,Private,") << "nothing is written before the dialog closes";

    // Closing writes the list in its shown order, with both added names at the end.
    dialog->Close();
    dialog = nullptr;
    EXPECT_EQ(Stored(), ",Important,Work,Private,ab,xy,");
}

TEST_F(ManageTagDlgGuiTest, RenameRefusesAnyCaseOfAnExistingNameAndRenamesInTheClipsAtOnce) {
    Start();
    const std::vector<int> ids = Starred({"Work"});
    Open();
    dialog->pListBox->SetSelection(1);
    // The case-insensitive duplicate check includes the label being renamed, so 'work' for Work is
    // refused and the list stays unchanged.
    answers.push_back("work");
    Click(ID_TAG_RENAME);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].value, "Work");
    EXPECT_EQ(messages, std::vector<wxString>{"Duplicate label"}) << "the item itself counts";
    EXPECT_EQ(Shown()[1], "Work");

    answers.push_back(" Job,\\ ");
    Click(ID_TAG_RENAME);
    EXPECT_EQ(Shown(), (Labels{"Important", "Job", "Private"}));
    EXPECT_EQ(Selected(), "Job");
    EXPECT_EQ(Stored(), ",Important,Job,Private,") << "renaming is stored at once";
    EXPECT_EQ(tab->pProvider->GetClipTags(ids[0]), ",Job,");

    // Cancelling the question keeps the current name.
    answers.push_back(std::nullopt);
    Click(ID_TAG_RENAME);
    EXPECT_EQ(Shown()[1], "Job");
}

TEST_F(ManageTagDlgGuiTest, DeleteAsksFirstAndRemovesTheLabelFromEveryClipAtOnce) {
    Start();
    // Two clips carry Work and one carries Important, so deleting Work must strip it from both and
    // leave the other.
    const std::vector<int> ids = Starred({"Work", "Important", "Work"});
    std::vector<long> styles;
    // The first confirmation is answered Cancel and every later one OK.
    SetMessageBoxHandler([&](const wxString& message, const wxString&, long style, wxWindow*) {
        messages.push_back(message);
        styles.push_back(style);
        return messages.size() == 1 ? wxCANCEL : wxOK;
    });
    Open();
    dialog->pListBox->SetSelection(1);
    Click(ID_TAG_DELETE);
    ASSERT_EQ(messages, std::vector<wxString>{"Delete label?"});
    EXPECT_TRUE(styles[0] & wxCANCEL_DEFAULT);
    EXPECT_TRUE(styles[0] & wxICON_QUESTION);
    EXPECT_EQ(Shown().size(), 3u) << "Cancel keeps it";

    // Deleting index 1 keeps the selection at index 1, now Private, and the clips lose the label
    // immediately, leaving ','.
    Click(ID_TAG_DELETE);
    EXPECT_EQ(Shown(), (Labels{"Important", "Private"}));
    EXPECT_EQ(Selected(), "Private") << "the same index";
    EXPECT_EQ(tab->pProvider->GetClipTags(ids[0]), ",");
    EXPECT_EQ(tab->pProvider->GetClipTags(ids[1]), ",Important,");
    EXPECT_EQ(tab->pProvider->GetClipTags(ids[2]), ",");
    EXPECT_EQ(Stored(), ",Important,Private,");

    // Deleting the last row moves the selection up to the row before.
    Click(ID_TAG_DELETE);
    EXPECT_EQ(Selected(), "Important") << "the last deleted: the one before";

    // Delete all asks its own question, clears every clip's labels at once, and closing then
    // stores ','.
    Click(wxID_CLEAR);
    EXPECT_EQ(messages.back(), "Delete all labels?");
    EXPECT_EQ(Shown(), Labels{});
    EXPECT_EQ(tab->pProvider->GetClipTags(ids[1]), ",");
    dialog->Close();
    dialog = nullptr;
    EXPECT_EQ(Stored(), ",");
}

TEST_F(ManageTagDlgGuiTest, MoveAndSortChangeOnlyTheListUntilItCloses) {
    Start();
    // beta is selected first; Move down swaps it with Zeta, Move up swaps it back, and with the
    // last row selected only Move up stays enabled.
    ASSERT_TRUE(tab->pProvider->WriteOptionsString("tags", ",beta,Zeta,alpha,"));
    Open();
    Click(ID_TAG_MOVE_DOWN);
    EXPECT_EQ(Shown(), (Labels{"Zeta", "beta", "alpha"}));
    EXPECT_EQ(Selected(), "beta");
    Click(ID_TAG_MOVE_UP);
    EXPECT_EQ(Shown(), (Labels{"beta", "Zeta", "alpha"}));
    EXPECT_EQ(Selected(), "beta");
    dialog->pListBox->SetSelection(2);
    Refresh();
    EXPECT_FALSE(Button(ID_TAG_MOVE_DOWN)->IsEnabled());
    EXPECT_TRUE(Button(ID_TAG_MOVE_UP)->IsEnabled());

    // Ascending sort goes by character code, so uppercase Zeta precedes lowercase alpha, and
    // descending reverses that; none of these changes is stored before closing.
    Click(ID_TAG_SORT_ASCENDING);
    EXPECT_EQ(Shown(), (Labels{"Zeta", "alpha", "beta"})) << "case-sensitive: Zeta before alpha";
    EXPECT_EQ(Selected(), "Zeta");
    Click(ID_TAG_SORT_DESCENDING);
    EXPECT_EQ(Shown(), (Labels{"beta", "alpha", "Zeta"}));
    EXPECT_EQ(Stored(), ",beta,Zeta,alpha,");

    // Close stores the list as last shown: beta, alpha, Zeta.
    Click(wxID_CLOSE);
    dialog = nullptr;
    EXPECT_EQ(Stored(), ",beta,alpha,Zeta,");
}

// As the tab uses it: on the stack, modal, ended by Escape; the added label is stored.
TEST_F(ManageTagDlgGuiTest, EscapeEndsTheModalRunAndStoresTheList) {
    // The dialog is built on the stack and driven by direct events before ShowModal: Zeta is
    // added, then an ascending sort gives Important, Private, Work, Zeta, which the close by
    // Escape stores.
    Start();
    bool pressed = false;
    int result = 0;
    {
        ManageTagDlg dlg(tab, ID_MANAGE_TAG_DLG, "Manage labels");
        answers.push_back("Zeta");
        wxCommandEvent add(wxEVT_BUTTON, ID_TAG_ADD);
        dlg.GetEventHandler()->ProcessEvent(add);
        wxCommandEvent sort(wxEVT_BUTTON, ID_TAG_SORT_ASCENDING);
        dlg.GetEventHandler()->ProcessEvent(sort);
        // Escape once the dialog holds the keyboard; one that never does is ended, so the suite does not hang.
        ActWhenReady escape([&] { return kit::HoldsKeyboard(dlg); },
                            [&] {
                                // If the dialog never takes the keyboard, EndModal with wxID_ABORT
                                // ends the run instead and pressed stays false, so the test fails
                                // rather than hangs.
                                if (escape.WasReady())
                                    pressed = kit::XDo({"key", "Escape"});
                                else
                                    dlg.EndModal(wxID_ABORT);
                            });
        result = dlg.ShowModal();
    }
    EXPECT_TRUE(pressed);
    Pump(50);
    // Escape ends the run with wxID_CANCEL, and the list is stored all the same.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(Stored(), ",Important,Private,Work,Zeta,");
}

TEST_F(ManageTagDlgGuiTest, ALockedHistoryShowsNothingAndStoresNothing) {
    // Seed creates a history locked with a password, so the tab cannot open it; the dialog then
    // shows no labels, and an added one is never written, as a separate provider opened with the
    // password still reads the defaults.
    Seed({"a"}, "secret");
    Start();
    ASSERT_FALSE(tab->IsDatabaseOpen());
    Open();
    EXPECT_EQ(Shown(), Labels{});
    Add("New");
    dialog->Close();
    dialog = nullptr;
    MyDataProvider reader;
    ASSERT_TRUE(reader.Open(wxString::FromUTF8(dbFile.string()), "secret"));
    EXPECT_EQ(reader.ReadOptionsString("tags"), ",Important,Work,Private,");
}

} // namespace

namespace {

// The toolkit's own question, answered by typing into it.
TEST_F(ManageTagDlgGuiTest, TheNameIsTypedIntoTheToolkitsTextEntryDialog) {
    // With askName cleared, the dialog asks through the toolkit's wxTextEntryDialog.
    ManageTagDlg::askName = nullptr;
    Start();
    Open();
    // Typed once the toolkit's question holds the keyboard; one that never does is cancelled, so the suite does not
    // hang.
    const auto question = [] {
        // The question is found as the top-level window that is a modal text entry dialog, and
        // nullptr while none is open.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* entry = wxDynamicCast(w, wxTextEntryDialog); entry && entry->IsModal())
                return entry;
        return static_cast<wxTextEntryDialog*>(nullptr);
    };
    bool typed = false;
    ActWhenReady typist(
        [&] { return question() && kit::HoldsKeyboard(*question()); },
        [&] {
            wxTextEntryDialog* entry = question();
            // If the question never takes the keyboard it is cancelled and typed stays false, so
            // the test fails rather than hangs.
            if (typist.WasReady())
                typed = kit::XDo({"type", "--delay", "20", " Real, one "}) && kit::XDo({"key", "Return"});
            else if (entry)
                entry->EndModal(wxID_CANCEL);
        });
    // Click returns only after the modal question has ended, so the typed answer is already
    // applied below.
    Click(ID_TAG_ADD);
    EXPECT_TRUE(typed);
    // The typed ' Real, one ' cleans to 'Real one': the outer spaces and the comma go, and the
    // inner space stays.
    EXPECT_EQ(Shown().back(), "Real one");
    EXPECT_EQ(Selected(), "Real one");
}

} // namespace
