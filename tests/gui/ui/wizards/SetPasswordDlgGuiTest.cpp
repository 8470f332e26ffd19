// The database password dialog over a real snippets tab: the OK rule on screen, "Show password" rebuilding the
// fields with their texts, a wrong current password, setting, changing and removing the password, and a re-key that
// fails (the disk is full) with the dialog kept open and the old password still working.
#include "gui/ui/snippets/SnippetsTabFixture.h"
#include "gui/ui/wizards/WizardsTestSupport.h"

#include "common/FileSizeLimit.h"
#include "ui/wizards/SetPasswordDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

using namespace qm;
using namespace qm::test;
using wiz::Press;
using wiz::RunModal;

namespace {

// True when the file starts with the SQLite header text, as a plain database does. False here
// means the file has been encrypted.
bool HasPlainHeader(const std::filesystem::path& file) {
    return ReadFileBytes(file).rfind("SQLite format 3", 0) == 0;
}

class SetPasswordDlgGuiTest : public SnippetsTabFixture {
protected:
    // The owner is set after construction. The OK rule is then applied once by hand, so the button
    // reflects the tab's database before any typing.
    std::unique_ptr<SetPasswordDlg> Open() {
        auto dialog = std::make_unique<SetPasswordDlg>(frame, 10000, "Quillmere");
        dialog->owner = tab;
        dialog->UpdateOkButton();
        return dialog;
    }

    // Fills the three fields as typing would (each change sends its text event).
    static void Type(SetPasswordDlg& dialog, const wxString& current, const wxString& next, const wxString& repeat) {
        dialog.currentPasswordText->SetValue(current);
        dialog.newPasswordText->SetValue(next);
        dialog.repeatPasswordText->SetValue(repeat);
    }

    // Runs the dialog with the fields filled and OK pressed; what ShowModal returned (-2: still open, cancelled).
    int Submit(const wxString& current, const wxString& next, const wxString& repeat,
               const std::function<void(SetPasswordDlg&)>& after = {}) {
        auto dialog = Open();
        return RunModal(*dialog, [&] {
            Type(*dialog, current, next, repeat);
            EXPECT_TRUE(dialog->okButton->IsEnabled());
            Press(dialog.get(), wxID_OK);
            // A rejected OK keeps the dialog modal. Only then does `after` inspect it, and the -2
            // exit marks the run as not accepted.
            if (dialog->IsModal()) {
                if (after)
                    after(*dialog);
                dialog->EndModal(-2);
            }
        });
    }
};

TEST_F(SetPasswordDlgGuiTest, OkFollowsTheFieldsAndShowPasswordKeepsThem) {
    Start({Seed("snippets.sdb", StandardItems())});
    for (bool dark : {false, true}) {
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        auto dialog = Open();
        const std::string suffix = dark ? "_dark" : "";
        EXPECT_EQ(RunModal(*dialog,
                           [&] {
                               // Focus starts on the current-password field.
                               EXPECT_EQ(wxWindow::FindFocus(), dialog->currentPasswordText);
                               EXPECT_TRUE(dialog->okButton->IsEnabled()) << "plain database, nothing typed";
                               // On this plain database, any text in the current field disables
                               // OK.
                               dialog->currentPasswordText->SetValue("x");
                               EXPECT_FALSE(dialog->okButton->IsEnabled());
                               // New and repeat differ only in case, so OK stays off until they
                               // match exactly.
                               Type(*dialog, "", "Secret", "secret");
                               EXPECT_FALSE(dialog->okButton->IsEnabled()) << "case counts";
                               dialog->repeatPasswordText->SetValue("Secret");
                               EXPECT_TRUE(dialog->okButton->IsEnabled());
                               kit::Pump(100);
                               kit::GrabScreen("set_password_dialog_hidden" + suffix);

                               // SetValue on a checkbox sends no event, so the toggle event is
                               // sent by hand with the new state.
                               dialog->showPasswordCheck->SetValue(true);
                               Press(dialog.get(), ID_SETPASSWORD_SHOW, wxEVT_CHECKBOX, 1);
                               // The rebuilt fields lack the wxTE_PASSWORD style but keep the
                               // typed texts and the same id, so handlers routed by
                               // ID_SETPASSWORD_NEW still reach them.
                               EXPECT_FALSE(dialog->newPasswordText->HasFlag(wxTE_PASSWORD));
                               EXPECT_EQ(dialog->newPasswordText->GetValue(), "Secret");
                               EXPECT_EQ(dialog->repeatPasswordText->GetValue(), "Secret");
                               EXPECT_EQ(dialog->newPasswordText->GetId(), ID_SETPASSWORD_NEW);
                               EXPECT_TRUE(dialog->okButton->IsEnabled());
                               kit::Pump(100);
                               kit::GrabScreen("set_password_dialog_shown" + suffix);

                               dialog->showPasswordCheck->SetValue(false);
                               Press(dialog.get(), ID_SETPASSWORD_SHOW, wxEVT_CHECKBOX, 0);
                               // Toggling back puts the password style back on every rebuilt
                               // field, the current one included.
                               EXPECT_TRUE(dialog->currentPasswordText->HasFlag(wxTE_PASSWORD));
                               EXPECT_EQ(dialog->repeatPasswordText->GetValue(), "Secret");
                               // The fields still drive OK after they were made again.
                               dialog->repeatPasswordText->SetValue("Secre");
                               EXPECT_FALSE(dialog->okButton->IsEnabled());
                               // "Open folder" hands the database's folder to the desktop.
                               wiz::RecordingXdgOpen xdgOpen;
                               Press(dialog.get(), ID_SETPASSWORD_OPEN_FOLDER);
                               EXPECT_TRUE(kit::PumpUntil([&] { return !xdgOpen.Opened().empty(); }, 10000));
                               if (!xdgOpen.Opened().empty()) {
                                   EXPECT_NE(xdgOpen.Opened().front().find(folder.string()), std::string::npos)
                                       << xdgOpen.Opened().front();
                               }
                               dialog->EndModal(wxID_CANCEL);
                           }),
                  wxID_CANCEL);
    }
    // Cancelling left the database open and unencrypted.
    EXPECT_TRUE(tab->IsDatabaseOpen());
    EXPECT_FALSE(tab->IsDatabaseEncrypted());
}

TEST_F(SetPasswordDlgGuiTest, SetChangeAndRemoveThePassword) {
    const std::filesystem::path file = Seed("snippets.sdb", StandardItems());
    Start({file});

    // Setting a first password encrypts the file; the tab closes, and the file no longer opens
    // without the key.
    EXPECT_EQ(Submit("", "s3cret", "s3cret"), wxID_OK);
    EXPECT_FALSE(HasPlainHeader(file));
    EXPECT_FALSE(tab->IsDatabaseOpen()) << "the tab asks for the new password";
    EXPECT_EQ(FileRows(file), "(cannot open)");
    tab->LoadDatabase("s3cret");
    ASSERT_TRUE(tab->IsDatabaseOpen());
    EXPECT_TRUE(tab->IsDatabaseEncrypted());

    // A wrong current password changes nothing and keeps the dialog.
    const std::string before = ReadFileBytes(file);
    // The current password is wrong only in case. The dialog stays open, shows the message and
    // keeps the typed field.
    EXPECT_EQ(Submit("S3cret", "x", "x",
                     [&](SetPasswordDlg& dialog) {
                         EXPECT_EQ(messages.back(), "Incorrect password!");
                         EXPECT_EQ(dialog.currentPasswordText->GetValue(), "S3cret");
                         EXPECT_TRUE(dialog.IsEnabled());
                     }),
              -2);
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_TRUE(tab->IsDatabaseOpen());

    // A non-ASCII password, passed as UTF-8, works both for re-keying and for opening.
    EXPECT_EQ(Submit("s3cret", wxString::FromUTF8("nëw"), wxString::FromUTF8("nëw")), wxID_OK);
    EXPECT_FALSE(HasPlainHeader(file));
    tab->LoadDatabase(wxString::FromUTF8("nëw"));
    ASSERT_TRUE(tab->IsDatabaseOpen());

    // An empty new password removes encryption: the plain header comes back and the rows read
    // without a key.
    EXPECT_EQ(Submit(wxString::FromUTF8("nëw"), "", ""), wxID_OK);
    EXPECT_TRUE(HasPlainHeader(file));
    EXPECT_TRUE(tab->IsDatabaseOpen()) << "a plain database opens at once";
    EXPECT_FALSE(tab->IsDatabaseEncrypted());
    EXPECT_NE(FileRows(file).find("Signature"), std::string::npos);
}

TEST_F(SetPasswordDlgGuiTest, AFailedReKeyIsShownAndTheOldPasswordStillOpensTheFile) {
    // The 300000-character row makes the re-keyed file larger than the 64 KiB limit below, so
    // re-keying fails.
    const std::filesystem::path file =
        Seed("snippets.sdb", {Text("Big", wxString('x', 300000)), Text("Small", "s")}, "old");
    Start({file});
    tab->LoadDatabase("old");
    ASSERT_TRUE(tab->IsDatabaseOpen());
    const std::string before = ReadFileBytes(file);
    {
        // The limit lasts only for this block.
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(Submit("old", "new", "new",
                         [&](SetPasswordDlg& dialog) {
                             ASSERT_FALSE(messages.empty());
                             EXPECT_TRUE(messages.back().StartsWith("The password could not be changed"))
                                 << messages.back();
                             EXPECT_TRUE(dialog.IsEnabled());
                         }),
                  -2);
    }
    // After the failure, the file, the open tab, the provider's key and access with the old
    // password are all as before.
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_TRUE(tab->IsDatabaseOpen()) << "the tab is untouched";
    EXPECT_EQ(tab->GetSnippetsProvider()->key, "old");
    EXPECT_NE(FileRows(file, "old").find("Small"), std::string::npos);
}

} // namespace
