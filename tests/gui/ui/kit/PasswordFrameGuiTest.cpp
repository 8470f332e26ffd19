/*
 * GUI tests for the password panel that a locked tab over an encrypted history shows, driven
 * through real key presses and clicks with xdotool. LockedTab hosts a PasswordFrame and records
 * each password handed to its LoadDatabase, hiding the panel once that password opens the
 * database. The fixture creates an encrypted history in SetUp and turns message boxes into
 * recorded strings. Open then shows a frame with the focus in the password field. Tests type and
 * press Return, then check the recorded messages, the loads and whether the panel is still shown.
 * The theme tests take light and dark screenshots.
 */
#include "KitTestSupport.h"

#include "core/history/MyDataProvider.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/PasswordFrame.h"
#include "ui/kit/ThemePalette.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>
#include <memory>

using namespace qm::test::kit;

namespace {

// A tab over an encrypted history that shows the password panel while it is locked, as the history tab does.
class LockedTab : public MyTabFrameBase {
public:
    LockedTab(wxWindow* parent, const wxString& path) : MyTabFrameBase("/Tab/1") {
        ftype = MFB_CH;
        dbPath = path;
        Create(parent, wxID_ANY);
        panel = new PasswordFrame(this, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxTAB_TRAVERSAL);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        SetSizer(sizer);
    }
    MyDataProviderBase* GetDataProvider() override { return &provider; }
    // Each call is recorded before opening, so tests can count loads even when Open fails. A fresh
    // provider is kept only when Open succeeds, and the panel stays shown while none has been
    // kept.
    void LoadDatabase(const wxString& password) override {
        loads.push_back(password);
        auto own = std::make_unique<MyDataProvider>();
        if (own->Open(GetDatabasePath(), password))
            loaded = std::move(own);
        panel->Show(!loaded);
        Layout();
    }

    // Returned by GetDataProvider but never opened here; the wrong-password test expects it to
    // stay closed.
    MyDataProvider provider;
    std::unique_ptr<MyDataProvider> loaded;
    std::vector<wxString> loads;
    PasswordFrame* panel = nullptr;
};

class PasswordPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = wxString::FromUTF8((qm::test::MakeTempDir("history") / "vorbel.db").string());
        MyDataProvider create;
        // The non-ASCII password checks that the text reaches the database through UTF-8
        // unchanged.
        ASSERT_TRUE(create.Open(path, wxString::FromUTF8("s3cret Grüße")));
        create.CloseDatabase();
        // Encrypted for real: no plain header.
        std::ifstream in(path.utf8_string(), std::ios::binary);
        char header[16] = {};
        in.read(header, 16);
        // An unencrypted SQLite file starts with "SQLite format 3" followed by a NUL, so those 15
        // bytes must differ.
        ASSERT_NE(std::string(header, 15), "SQLite format 3");
        // Every message box is answered at once with wxOK, so no dialog blocks the test. Each one
        // is recorded as "message | caption | error or other", and the old handler is kept for
        // TearDown.
        previous =
            SetMessageBoxHandler([this](const wxString& message, const wxString& caption, long style, wxWindow*) {
                messages.push_back(message + " | " + caption + " | " + (style & wxICON_ERROR ? "error" : "other"));
                return wxOK;
            });
    }
    void TearDown() override {
        // The handler is restored before the frame goes. The palette is reset to light so the next
        // test does not start dark.
        SetMessageBoxHandler(previous);
        if (frame)
            frame->Destroy();
        Pump(100);
        SetThemePalette(FillThemePalette(false));
    }

    void Open(bool dark = false) {
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        wxTheApp->SetAppName("Quillmere");
        frame = new wxFrame(nullptr, wxID_ANY, "Locked history", wxDefaultPosition, wxSize(450, 400));
        tab = new LockedTab(frame, path);
        ASSERT_TRUE(ShowActive(frame));
        tab->panel->SetFocus();
        // The focus is given to the panel, but the field must end up with it before any typing.
        ASSERT_TRUE(PumpUntil([&] { return Field()->HasFocus(); }));
    }

    wxTextCtrl* Field() { return tab->panel->GetPasswordField(); }

    // Typed as a user would; text beyond ASCII is put in directly (xdotool's typing of it is not reliable).
    void TypeAndEnter(const std::string& text) {
        Field()->SelectAll();
        // Any byte outside 1 to 126, such as each byte of ü in UTF-8, sends the text down the
        // ChangeValue path.
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 0x7f; });
        if (!ascii)
            Field()->ChangeValue(wxString::FromUTF8(text));
        else if (!text.empty())
            XDo({"type", "--delay", "20", text});
        // Return is pressed only once the field holds the whole text; otherwise it could arrive
        // before the typed keys are handled.
        ASSERT_TRUE(PumpUntil([&] { return Field()->GetValue() == wxString::FromUTF8(text); })) << Field()->GetValue();
        XDo({"key", "Return"});
    }

    wxString path;
    MessageBoxHandler previous;
    std::vector<wxString> messages;
    wxFrame* frame = nullptr;
    LockedTab* tab = nullptr;
};

} // namespace

TEST_F(PasswordPanelTest, LayoutNamesAndTexts) {
    Open();
    PasswordFrame* panel = tab->panel;
    EXPECT_EQ(panel->GetName(), "panel");
    EXPECT_EQ(Field()->GetId(), ID_PASSWORD_TEXT);
    EXPECT_EQ(Field()->GetName(), "text");
    EXPECT_TRUE(Field()->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(Field()->HasFlag(wxTE_PROCESS_ENTER));
    wxCheckBox* check = panel->GetShowCheck();
    EXPECT_EQ(check->GetId(), ID_PASSWORD_SHOW);
    EXPECT_EQ(check->GetName(), "check");
    EXPECT_EQ(check->GetLabel(), "&Show password");
    EXPECT_FALSE(check->IsChecked());
    auto* box = wxDynamicCast(Field()->GetParent(), wxStaticBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "groupBox");
    EXPECT_EQ(box->GetLabel(), "Password");
    EXPECT_EQ(check->GetParent(), box);
    // The group stands 50 pixels in from the sides, above the middle (stretch 1 above, 2 below).
    const wxRect group = box->GetRect();
    EXPECT_EQ(group.x, 50);
    EXPECT_EQ(group.width, panel->GetClientSize().x - 100);
    // The gap above the group must be smaller than the gap below it.
    EXPECT_LT(group.y - 50, panel->GetClientSize().y - group.GetBottom() - 50);
}

TEST_F(PasswordPanelTest, WrongPasswordsKeepTheTabLockedAndTheRightOneUnlocksIt) {
    Open();
    // An empty password and a wrong one must both give the same error without ever reaching
    // LoadDatabase.
    for (const std::string typed : {"", "wrong"}) {
        TypeAndEnter(typed);
        ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); })) << typed;
        EXPECT_EQ(messages, std::vector<wxString>{"Incorrect password! | Quillmere | error"}) << typed;
        messages.clear();
        EXPECT_TRUE(tab->loads.empty());
        EXPECT_FALSE(tab->provider.IsOpen());
        EXPECT_TRUE(tab->panel->IsShown());
        // After the error, the whole entry is selected, so typing again replaces it.
        EXPECT_EQ(Field()->GetStringSelection(), wxString::FromUTF8(typed));
        EXPECT_TRUE(Field()->HasFocus());
    }

    // The right password reaches LoadDatabase exactly once, the field is emptied and the panel is
    // hidden.
    TypeAndEnter("s3cret Grüße");
    ASSERT_TRUE(PumpUntil([&] { return !tab->loads.empty(); }));
    EXPECT_EQ(tab->loads, std::vector<wxString>{wxString::FromUTF8("s3cret Grüße")});
    ASSERT_NE(tab->loaded, nullptr);
    EXPECT_TRUE(tab->loaded->IsOpen());
    EXPECT_TRUE(Field()->GetValue().empty());
    EXPECT_FALSE(tab->panel->IsShown());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PasswordPanelTest, ShowPasswordTwiceKeepsTextFocusAndPlace) {
    Open();
    TypeAndEnter("typed");
    // Waiting for the error keeps "typed" in the field before the checkbox is clicked.
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    wxCheckBox* check = tab->panel->GetShowCheck();
    for (bool shown : {true, false}) {
        const wxRect r = check->GetScreenRect();
        // The click lands 8 pixels in from the checkbox's left edge, halfway down, on the box
        // itself.
        XDo({"mousemove", std::to_string(r.x + 8), std::to_string(r.y + r.height / 2), "click", "1"});
        ASSERT_TRUE(PumpUntil([&] { return check->IsChecked() == shown; }));
        ASSERT_TRUE(PumpUntil([&] { return Field()->HasFocus(); }));
        EXPECT_EQ(Field()->GetValue(), "typed");
        // Field() is fetched again on each pass, and the field must keep its id, name and place
        // above the checkbox after each toggle.
        EXPECT_EQ(Field()->HasFlag(wxTE_PASSWORD), !shown);
        EXPECT_EQ(Field()->GetId(), ID_PASSWORD_TEXT);
        EXPECT_EQ(Field()->GetName(), "text");
        auto* group = wxDynamicCast(Field()->GetParent(), wxStaticBox);
        ASSERT_NE(group, nullptr);
        EXPECT_LT(Field()->GetPosition().y, check->GetPosition().y); // still first in the group
        if (shown) {
            // The pause lets the shown text paint before the screenshot.
            Pump(300);
            GrabScreen("PasswordFrame-shown");
        }
    }
    // Enter still works in the new field.
    messages.clear();
    XDo({"key", "Return"});
    EXPECT_TRUE(PumpUntil([&] { return !messages.empty(); }));
}

// The parameter is true for the dark palette.
class PasswordPanelThemeTest : public PasswordPanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PasswordPanelThemeTest, Screenshot) {
    const bool dark = GetParam();
    Open(dark);
    // No Return is pressed, so the masked text is still in the screenshot.
    XDo({"type", "--delay", "20", "secret"});
    ASSERT_TRUE(PumpUntil([&] { return Field()->GetValue() == "secret"; }));
    Pump(200);
    GrabScreen(dark ? "PasswordFrame-dark" : "PasswordFrame-light");
}

// Cases are named Light and Dark after the parameter.
INSTANTIATE_TEST_SUITE_P(Palettes, PasswordPanelThemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
