#include "KitTestSupport.h"

#include "ui/kit/PopupHelpers.h"
#include "ui/kit/PreviewTip.h"
#include "ui/kit/ThemePalette.h"

#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

using namespace qm::test::kit;

namespace {

ClipPreviewData SampleRecord() {
    ClipPreviewData data;
    data.appname = "firefox-esr";
    data.apptitle = "Release notes - Mozilla Firefox";
    data.url = "https://example.org/release-notes";
    data.labels = "Work, Reading";
    data.created = wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S");
    data.description = "Quillmere keeps what you copy.\n\nSearch the history, star what matters, and paste it "
                       "again with a hotkey.\n\tIndented with a tab\nA last line";
    return data;
}

class PreviewTipTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (frame)
            frame->Destroy();
        Pump(100);
        SetThemePalette(FillThemePalette(false));
    }

    // A frame standing in for the main window, with the focus in a text field.
    void Open(bool dark, const wxPoint& position, const wxSize& size = wxSize(360, 500)) {
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        frame = new wxFrame(nullptr, wxID_ANY, "Preview owner", wxDefaultPosition, size);
        field = new wxTextCtrl(frame, wxID_ANY);
        ASSERT_TRUE(ShowActive(frame));
        frame->Move(position);
        ASSERT_TRUE(PumpUntil([&] { return frame->GetPosition() == position; }));
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }));
        tip = new PreviewTip(frame);
        tip->RefreshAppearance();
    }

    // Where the tabs show the preview: right of the main window, else left of it.
    void ShowBeside() {
        const wxRect r = frame->GetRect();
        tip->ShowAt(r.x + r.width + 1, r.y + 40, r.x - 2);
        ASSERT_TRUE(PumpUntil([&] { return tip->IsShownOnScreen(); }));
        Pump(200);
    }

    wxFrame* frame = nullptr;
    wxTextCtrl* field = nullptr;
    PreviewTip* tip = nullptr;
};

class PreviewTipThemeTest : public PreviewTipTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PreviewTipThemeTest, ShowsBesideTheMainWindowWithoutTakingTheFocus) {
    const bool dark = GetParam();
    Open(dark, wxPoint(40, 40));
    ClipPreviewData data = SampleRecord();
    wxImage picture(120, 60);
    picture.SetRGB(wxRect(0, 0, 120, 60), 0, 120, 200);
    data.image = std::make_shared<wxBitmap>(picture);
    data.hasImage = true;
    data.showTextWithImage = true;
    tip->SetContent(data);
    const wxImage before = GrabScreen();
    ShowBeside();

    const wxRect r = frame->GetRect();
    EXPECT_EQ(tip->GetPosition(), wxPoint(r.x + r.width + 1, r.y + 40));
    EXPECT_EQ(tip->GetLayout().thumbnail, wxSize(120, 60));
    EXPECT_GE(tip->GetLayout().bodyLines.size(), 5u);
    // The application keeps the focus, and typing still goes to it.
    EXPECT_TRUE(frame->IsActive());
    EXPECT_TRUE(field->HasFocus());
    XDo({"type", "--delay", "30", "abc"});
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "abc"; })) << field->GetValue();
    EXPECT_TRUE(tip->IsShown());

    // Border and bands in the palette's colours, inside rounded corners: the desktop shows at the very corner.
    const ThemePalette& palette = GetThemePalette();
    const wxPoint origin = tip->GetScreenPosition();
    const int middle = tip->GetSize().x / 2;
    EXPECT_EQ(Rgb(WaitForPixel(origin + wxPoint(middle, 0), palette.borderColour)), Rgb(palette.borderColour));
    EXPECT_EQ(Rgb(WaitForPixel(origin + wxPoint(middle, 3), palette.sectionBackground)),
              Rgb(palette.sectionBackground));
    const int bodyY = tip->GetLayout().firstBodyY - 1;
    EXPECT_EQ(Rgb(WaitForPixel(origin + wxPoint(3, bodyY), palette.surfaceBackground)), Rgb(palette.surfaceBackground));
    EXPECT_EQ(Rgb(PixelAt(GrabScreen(), origin)), Rgb(PixelAt(before, origin))) << "a square corner";
    GrabScreen(dark ? "PreviewTip-dark" : "PreviewTip-light");

    // Hidden and shown again with new content, still without the focus.
    tip->Hide();
    ASSERT_TRUE(PumpUntil([&] { return !tip->IsShownOnScreen(); }));
    ClipPreviewData picture2;
    picture2.appname = "gimp";
    picture2.image = std::make_shared<wxBitmap>(wxImage(1400, 700));
    picture2.hasImage = true;
    picture2.description = "not shown";
    tip->SetContent(picture2);
    ShowBeside();
    EXPECT_TRUE(tip->GetLayout().bodyLines.empty());
    EXPECT_EQ(tip->GetLayout().thumbnail, tip->FromDIP(wxSize(660, 330)));
    EXPECT_TRUE(field->HasFocus());
}

INSTANTIATE_TEST_SUITE_P(Palettes, PreviewTipThemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

TEST_F(PreviewTipTest, AShorterPreviewTakesItsOwnHeight) {
    Open(false, wxPoint(40, 40));
    ClipPreviewData tall = SampleRecord();
    tall.description.clear();
    for (int i = 1; i <= 20; ++i)
        tall.description += wxString::Format("Line %d\n", i);
    ClipPreviewData shortOne = SampleRecord();
    shortOne.description = "One line";

    // The next clip while the preview is up, as the list's selection moves on; and after it was hidden.
    for (const bool hiddenBetween : {false, true}) {
        tip->SetContent(tall);
        ShowBeside();
        const wxRect tallRect = tip->GetScreenRect();
        if (hiddenBetween) {
            tip->Hide();
            ASSERT_TRUE(PumpUntil([&] { return !tip->IsShownOnScreen(); }));
        }
        tip->SetContent(shortOne);
        ShowBeside();
        const wxRect shortRect = tip->GetScreenRect();
        ASSERT_LT(shortRect.height, tallRect.height - 100);
        EXPECT_EQ(shortRect.height, tip->GetLayout().height);
        // Below its bottom the screen shows what lies there without the preview.
        const wxPoint below(shortRect.x + shortRect.width / 2, shortRect.GetBottom() + 20);
        const wxImage shown = GrabScreen(hiddenBetween ? "PreviewTip-shorter-again" : "PreviewTip-shorter");
        tip->Hide();
        ASSERT_TRUE(PumpUntil([&] { return !tip->IsShownOnScreen(); }));
        Pump(100);
        EXPECT_EQ(Rgb(PixelAt(shown, below)), Rgb(PixelAt(GrabScreen(), below)))
            << "an empty band is left under the details" << (hiddenBetween ? " (hidden between)" : "");
    }
}

TEST_F(PreviewTipTest, StaysInsideTheWorkArea) {
    const wxRect work = GetWorkAreaNearest(wxPoint(0, 0));
    ASSERT_FALSE(work.IsEmpty());
    const int margin = 10;

    // Near the right edge: left of the main window.
    Open(false, wxPoint(work.GetRight() - 400, 60));
    tip->SetContent(SampleRecord());
    ShowBeside();
    const wxRect r = frame->GetRect();
    EXPECT_EQ(tip->GetPosition(), wxPoint(r.x - 2 - tip->GetSize().x, r.y + 40));

    // A main window as wide as the screen: neither side fits, so 10 inside the right edge.
    frame->SetSize(wxRect(work.x, work.y, work.width, 300));
    ASSERT_TRUE(PumpUntil([&] { return frame->GetRect().x <= work.x + 5; }));
    tip->Hide();
    ShowBeside();
    EXPECT_EQ(tip->GetRect().GetRight() + 1, work.GetRight() + 1 - margin);

    // A tall picture: the popup is at most the work area's height less 20 and stays 10 inside it.
    ClipPreviewData tall;
    tall.image = std::make_shared<wxBitmap>(wxImage(300, 3000));
    tall.hasImage = true;
    tip->SetContent(tall);
    tip->ShowAt(20, work.y + 200, 0);
    Pump(100);
    EXPECT_EQ(tip->GetMaxPopupHeight(), work.height - 2 * margin);
    EXPECT_LE(tip->GetSize().y, work.height - 2 * margin);
    EXPECT_EQ(tip->GetPosition().y, work.y + margin);
    EXPECT_TRUE(field->HasFocus());
}

} // namespace
