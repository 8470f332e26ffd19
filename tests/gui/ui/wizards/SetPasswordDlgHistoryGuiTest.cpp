// The password dialog over a real history tab: the history file is re-keyed in place, the tab then asks for the new
// password, and the password can be removed again; a wrong current password changes nothing.
#include "gui/ui/history/HistoryTabFixture.h"
#include "gui/ui/wizards/WizardsTestSupport.h"

#include "ui/wizards/SetPasswordDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>

using namespace qm;
using namespace qm::test;
using wiz::Press;
using wiz::RunModal;

namespace {

class SetPasswordDlgHistoryGuiTest : public HistoryTabFixture {
protected:
    // The dialog with the fields filled and OK pressed; what ShowModal returned (-2: it stayed open).
    int Submit(const wxString& current, const wxString& next) {
        SetPasswordDlg dialog(frame, 10000, "Quillmere");
        dialog.owner = tab;
        dialog.UpdateOkButton();
        return RunModal(dialog, [&] {
            dialog.currentPasswordText->SetValue(current);
            dialog.newPasswordText->SetValue(next);
            dialog.repeatPasswordText->SetValue(next);
            EXPECT_TRUE(dialog.okButton->IsEnabled());
            Press(&dialog, wxID_OK);
            if (dialog.IsModal())
                dialog.EndModal(-2);
        });
    }

    bool PlainHeader() { return ReadFileBytes(dbFile).rfind("SQLite format 3", 0) == 0; }
};

TEST_F(SetPasswordDlgHistoryGuiTest, TheHistoryIsReKeyedInPlaceAndOpensWithTheNewPassword) {
    Seed(Numbered(3));
    Start();
    ASSERT_TRUE(tab->IsDatabaseOpen());

    EXPECT_EQ(Submit("", "hist pw"), wxID_OK);
    EXPECT_FALSE(PlainHeader());
    EXPECT_FALSE(tab->IsDatabaseOpen()) << "the tab shows its password panel";
    tab->LoadDatabase("hist pw");
    ASSERT_TRUE(tab->IsDatabaseOpen());
    EXPECT_EQ(RowsInFile(), 3);

    const std::string before = ReadFileBytes(dbFile);
    EXPECT_EQ(Submit("wrong", ""), -2);
    EXPECT_EQ(messages.back(), "Incorrect password!");
    EXPECT_EQ(ReadFileBytes(dbFile), before);

    EXPECT_EQ(Submit("hist pw", ""), wxID_OK);
    EXPECT_TRUE(PlainHeader());
    EXPECT_TRUE(tab->IsDatabaseOpen());
    EXPECT_EQ(RowsInFile(), 3);
}

} // namespace
