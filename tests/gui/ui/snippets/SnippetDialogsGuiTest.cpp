// The new-snippet dialog and the date-format dialog: what they show, when Save is possible, what they answer, and
// the Add command of a tab going through the dialog into the editor of the new snippet.
#include "gui/ui/snippets/SnippetWindowsFixture.h"

#include "core/macros/ExTimeFormat.h"
#include "core/snippets/SnippetEditorRules.h"
#include "ui/kit/MyRTFCtrl.h"
#include "ui/snippets/ExTimeDlg.h"
#include "ui/snippets/SNEdit.h"
#include "ui/snippets/SNNewItem.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;

namespace {

// Uses the shared window fixture unchanged.
class SnippetDialogsGuiTest : public SnippetWindowsFixture {};

TEST_F(SnippetDialogsGuiTest, TheNewItemDialogTakesTheFirst50CharactersOfTheClipboard) {
    Start({Seed("a.sdb", StandardItems())});
    // The first line is 80 characters (40 'a' then 40 'b'); the title keeps the first 50, that is
    // all 40 'a' and 10 'b', and the second line is not used.
    const wxString line(wxString('a', 40) + wxString('b', 40));
    OfferText(line + "\nsecond line");
    auto* dialog = new SNNewItem(frame);
    dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    EXPECT_EQ(dialog->GetName(), "dialog");
    EXPECT_TRUE(dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_EQ(dialog->pTitle->GetValue(), wxString('a', 40) + wxString('b', 10));
    // GetTitle on the dialog returns the field's text, while wxDialog::GetTitle below returns the
    // window caption.
    EXPECT_EQ(dialog->GetTitle(), dialog->pTitle->GetValue()) << "the title query answers the field";
    EXPECT_TRUE(dialog->pSave->IsEnabled());
    EXPECT_EQ(dialog->wxDialog::GetTitle(), wxTheApp->GetAppDisplayName() + " : Snippet");
    EXPECT_EQ(dialog->pTitle->GetId(), 10001);
    EXPECT_EQ(dialog->pRTF->GetId(), 10001);
    EXPECT_EQ(dialog->pFolder->GetId(), 10002);
    EXPECT_EQ(dialog->pChild->GetId(), 10004);
    EXPECT_EQ(dialog->pClip->GetId(), 10005);
    EXPECT_EQ(dialog->pText->GetId(), 10006);
    EXPECT_EQ(dialog->pSave->GetId(), wxID_SAVE);
    EXPECT_EQ(dynamic_cast<wxStaticBox*>(dialog->pFolder->GetParent())->GetLabelText(), "Add:");
    EXPECT_GE(dialog->GetClientSize().x, 300);
    for (wxRadioButton* radio : {dialog->pFolder, dialog->pText, dialog->pRTF, dialog->pClip})
        EXPECT_FALSE(radio->GetValue()) << "no kind chosen";
    EXPECT_FALSE(dialog->pNoKind->IsShown());
    EXPECT_FALSE(dialog->pChild->GetValue());
    // The kind is read from the radio buttons: none chosen gives 2, the same as Text; Clip gives
    // 4, RTF 1 and Folder 0.
    EXPECT_EQ(dialog->GetType(), 2) << "Text when none is chosen";
    dialog->pClip->SetValue(true);
    EXPECT_EQ(dialog->GetType(), 4);
    dialog->pRTF->SetValue(true);
    EXPECT_EQ(dialog->GetType(), 1);
    dialog->pFolder->SetValue(true);
    EXPECT_EQ(dialog->GetType(), 0);
    dialog->Destroy();
}

TEST_F(SnippetDialogsGuiTest, AnEmptyClipboardLeavesSaveDisabledUntilATitleIsTyped) {
    Start({Seed("a.sdb", StandardItems())});
    OfferClipboard({});
    auto* dialog = new SNNewItem(frame);
    dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    EXPECT_EQ(dialog->pTitle->GetValue(), "");
    EXPECT_FALSE(dialog->pSave->IsEnabled());
    // SetValue sends a text event, unlike ChangeValue, so Save is re-checked; a title made only of
    // blanks still counts as empty.
    dialog->pTitle->SetValue("   ");
    EXPECT_FALSE(dialog->pSave->IsEnabled()) << "blanks are no title";
    dialog->pTitle->SetValue(" x ");
    EXPECT_TRUE(dialog->pSave->IsEnabled());
    EXPECT_EQ(dialog->GetTitle(), " x ") << "untrimmed";
    dialog->Destroy();
}

TEST_F(SnippetDialogsGuiTest, AddMakesATextSnippetAtTheEndOfItsFolderFilledFromTheClipboard) {
    Start({Seed("a.sdb", StandardItems())});
    // The selected snippet lies inside Emails, so the new snippet goes into that folder.
    Select("Contact us");
    OfferText("Dear customer,\nthanks.");
    bool childEnabled = true;
    // When the dialog appears, this answer records whether "child" was enabled and presses Save by
    // sending a button event to the Save button's handler.
    DialogAnswer<SNNewItem> answer([&](SNNewItem& dialog) {
        childEnabled = dialog.pChild->IsEnabled();
        wxCommandEvent click(wxEVT_BUTTON, wxID_SAVE);
        click.SetEventObject(dialog.pSave);
        dialog.pSave->GetEventHandler()->ProcessEvent(click);
    });
    Command(MENU_ID_SN_ADD);
    ASSERT_TRUE(answer.answered);
    EXPECT_FALSE(childEnabled) << "a snippet, not a folder, was selected";
    // The title is the clipboard's first line, up to the newline.
    const std::int32_t id = IdOf("Dear customer,");
    ASSERT_GT(id, 0);
    SNEdit* editor = EditorOf<SNEdit>(id);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isRich);
    const auto row = tab->pProvider->GetSnippetData(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, SNT_TEXT);
    EXPECT_EQ(row->data, "Dear customer,\nthanks.") << "stored when the editor opened";
    EXPECT_EQ(row->description, "Dear customer,\nthanks.");
    const std::int32_t emails = IdOf("Emails");
    EXPECT_EQ(row->pid, emails);
    // Emails already held three items at positions 1 to 3, so the new snippet takes position 4.
    EXPECT_EQ(row->pos, 4) << "after Thanks, Contact us and Acknowledge";
    EXPECT_EQ(editor->pPreview->GetValue(), "Dear customer,\nthanks.");
}

TEST_F(SnippetDialogsGuiTest, TheDateFormatDialogShowsTheFormatAsTyped) {
    Start({Seed("a.sdb", StandardItems())});
    auto* dialog = new ExTimeDlg(frame);
    dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    EXPECT_EQ(dialog->GetName(), "dialog");
    EXPECT_EQ(dialog->wxDialog::GetTitle(), "Quillmere: EXTIME");
    EXPECT_EQ(dialog->pFormat->GetValue(), "%c");
    EXPECT_EQ(dialog->pFormat->GetName(), "text");
    EXPECT_EQ(dialog->pHelp->GetName(), "text");
    EXPECT_EQ(dialog->pHelp->GetValue(), qm::snippets::ExTimeHelpText());
    // Current time truncated to whole seconds, for formatting the same way the dialog does.
    auto now = [] { return wxDateTime(static_cast<time_t>(wxDateTime::GetTimeNow())); };
    const wxString atOpening = dialog->pResult->GetLabelText();
    EXPECT_FALSE(atOpening.empty());
    // Only the lengths are compared, because the %c text can change between the two readings as
    // seconds pass.
    EXPECT_EQ(atOpening.length(), qm::FormatExTime("%c", wxString(), now()).length());

    dialog->pFormat->SetValue("%H:%M");
    const wxString hm = dialog->pResult->GetLabelText();
    // The minute may roll over between the label update and now(), so the previous minute is
    // accepted as well.
    EXPECT_TRUE(hm == qm::FormatExTime("%H:%M", wxString(), now()) ||
                hm == qm::FormatExTime("%H:%M", wxString(), now() - wxTimeSpan::Minute()))
        << hm;
    dialog->pFormat->SetValue("%Q");
    // An unknown specifier such as %Q gives this error text instead of a date.
    EXPECT_EQ(dialog->pResult->GetLabelText(), " <Invalid EXTTIME format> ");
    dialog->pFormat->SetValue("a&&b");
    EXPECT_EQ(dialog->pResult->GetLabelText(), "a&&b") << "shown as it is";
    dialog->pFormat->SetValue("");
    // An empty format falls back to %c, so the result has the same length as at opening.
    EXPECT_EQ(dialog->pResult->GetLabelText().length(), atOpening.length()) << "the %c form again";
    dialog->pFormat->SetValue("%d.%m.%Y");
    EXPECT_EQ(dialog->GetFormat(), "%d.%m.%Y");
    dialog->Destroy();
}

class SnippetDialogsScreens : public SnippetDialogsGuiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SnippetDialogsScreens, BothDialogs) {
    const bool dark = GetParam();
    UseTheme(dark);
    const std::string theme = dark ? "dark" : "light";
    Start({Seed("a.sdb", StandardItems())}, wxSize(300, 300));
    OfferText("Meeting notes for Monday, with the agenda and a long tail that is cut");
    auto* newItem = new SNNewItem(frame);
    // "child" is ticked before showing so that the screenshot includes it checked.
    newItem->pChild->SetValue(true);
    newItem->Show();
    ASSERT_TRUE(PumpUntil([&] { return newItem->IsShownOnScreen(); }));
    Pump(250);
    kit::GrabScreen("snippet_new_item_" + theme);
    newItem->Destroy();
    auto* exTime = new ExTimeDlg(frame);
    exTime->pFormat->SetValue("%A, %d.%m.%Y %H:%M");
    exTime->Show();
    ASSERT_TRUE(PumpUntil([&] { return exTime->IsShownOnScreen(); }));
    Pump(250);
    kit::GrabScreen("snippet_extime_" + theme);
    exTime->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Themes, SnippetDialogsScreens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
