/*
 * Drives ShowHtmlBox dialogs on a real X display. Each test opens a themed owner frame with Open
 * and builds a box over either the small fixed-width page or the packaged about page. It then
 * shows the box modally through RunModal, whose queued callback checks the box once it is active
 * and dismisses it with a real click or key sent through XDo. ClickLink finds a link's first word
 * in wxHtml's cell tree and clicks its centre, so the box's link handling sees ordinary pointer
 * input. TearDown destroys the frame and restores the light palette for the next test.
 */
#include "KitTestSupport.h"

#include "ui/kit/ShowHtmlBox.h"
#include "ui/kit/ThemePalette.h"
#include "utility/Utilities.h"

#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/timer.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

using namespace qm::test::kit;
namespace fs = std::filesystem;

namespace {

// The 320-wide table gives the page a known minimum width, which the fitting test checks. Each
// test uses a different one of the three links: the "close" href, an href starting with an
// underscore, and a web address.
const char* const kPage = "<html><body bgcolor=\"#ffffff\"><table width=\"320\" cellpadding=\"0\" cellspacing=\"0\">"
                          "<tr><td valign=\"top\">A page of a known width.<br><br>"
                          "<a href=\"close\">Close window</a> <a href=\"_x\">Act</a> "
                          "<a href=\"https://example.org/page\">Web</a></td></tr></table></body></html>";

// The first word (a cell without children) of the link to `href` below `cell`.
const wxHtmlCell* FindLink(const wxHtmlCell* cell, const wxString& href) {
    // The search is depth first in document order: siblings come through GetNext, and any
    // container is searched before the next sibling. A cell with children is never returned
    // itself, only a leaf that carries the link.
    for (; cell; cell = cell->GetNext()) {
        if (const wxHtmlCell* child = cell->GetFirstChild()) {
            if (const wxHtmlCell* found = FindLink(child, href))
                return found;
        } else if (const wxHtmlLinkInfo* link = cell->GetLink(); link && link->GetHref() == href) {
            return cell;
        }
    }
    // Returns nullptr when no leaf under `cell` or its later siblings links to `href`; ClickLink
    // turns that into a failed assertion that names the href.
    return nullptr;
}

// Holds one owner frame per test. Open must run before any box is built, because every box here is
// parented to `frame`.
class HtmlBoxTest : public ::testing::Test {
protected:
    // Destroy on a top-level window only queues its deletion, so the pump lets the frame go before
    // the palette is put back to light for later tests.
    void TearDown() override {
        if (frame)
            frame->Destroy();
        Pump(100);
        SetThemePalette(FillThemePalette(false));
    }

    void Open(bool dark = false) {
        UseBuiltResources();
        // The PNG handler is added only when missing, so repeated tests never register a second
        // one; the about page's logo needs it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // The theme setting and the palette are both taken from the same flag, so they always
        // agree for the box built next.
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        frame = new wxFrame(nullptr, wxID_ANY, "Html box owner", wxDefaultPosition, wxSize(700, 560));
        ASSERT_TRUE(ShowActive(frame));
        // The position is checked on the window manager's frame rectangle, so the centring check
        // measures from an owner that has settled at (100, 60).
        frame->Move(100, 60);
        ASSERT_TRUE(PumpUntil([&] { return XFrameRectOf(*frame).GetPosition() == wxPoint(100, 60); }));
    }

    // Shows the box modally and runs `whileShown` once it is on screen and active; a box still open 5 s later is
    // ended with -1, so a test fails instead of hanging.
    int RunModal(ShowHtmlBox& box, const std::function<void()>& whileShown) {
        // The timer and the queued lambda capture locals by reference. This works only because
        // both fire inside ShowModal, while this frame of RunModal is still on the stack.
        wxTimer watchdog;
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (box.IsModal())
                box.EndModal(-1);
        });
        // CallAfter queues the checks, so they run inside ShowModal's event loop after the dialog
        // has started rather than before it exists on screen.
        box.CallAfter([&] {
            EXPECT_TRUE(PumpUntil([&] { return box.IsShownOnScreen() && box.IsActive(); }));
            Pump(200);
            whileShown();
            // The watchdog starts only after `whileShown` has sent its click or key. Its 5 s,
            // scaled for slow machines, therefore measure only how long the box takes to close.
            watchdog.StartOnce(qm::test::ScaledWaitMs(5000));
        });
        // Returns the code the box ended with: the tests expect wxID_CANCEL or wxID_OK, and -1
        // means the watchdog ended it.
        return box.ShowModal();
    }

    void ClickLink(ShowHtmlBox& box, const wxString& href) {
        const wxHtmlCell* cell = FindLink(box.htmlWindow->GetInternalRepresentation(), href);
        ASSERT_NE(cell, nullptr) << href;
        // GetAbsPos is in unscrolled page coordinates; CalcScrolledPosition maps it into the
        // client area and ClientToScreen into root coordinates for xdotool. A leaf at (10, 30), 40
        // by 16, is aimed at page point (30, 38).
        const wxPoint pos = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
        const wxPoint at = box.htmlWindow->ClientToScreen(box.htmlWindow->CalcScrolledPosition(pos));
        // One command, so the click lands after the move (a synced move to where the pointer already is never ends).
        XDo({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    }

    wxFrame* frame = nullptr;
};

} // namespace

TEST_F(HtmlBoxTest, ADefaultSizedBoxFitsThePageAndIsCentred) {
    Open();
    // A default size asks the box to fit itself to the page. Border 1 and the grey colour are what
    // the size and pixel checks below depend on.
    ShowHtmlBox box(frame, kPage, wxDefaultSize, 1, wxColour(153, 153, 153), wxString());
    ASSERT_TRUE(box.created);
    EXPECT_TRUE(box.fitToPage);
    EXPECT_EQ(box.GetName(), "dialog");
    EXPECT_EQ(box.htmlWindow->GetName(), "htmlWindow");
    EXPECT_EQ(box.GetBackgroundColour(), wxColour(153, 153, 153));
    const int rc = RunModal(box, [&] {
        const wxHtmlContainerCell* cells = box.htmlWindow->GetInternalRepresentation();
        const wxSize page(cells->GetWidth(), cells->GetHeight());
        // The client area exceeds the page by two pixels in each direction, one per side. A 320 by
        // 40 page gives 322 by 42.
        EXPECT_EQ(box.GetClientSize(), page + wxSize(2, 2));
        EXPECT_GE(page.x, 320);
        EXPECT_GE(page.y, 40);
        EXPECT_EQ(box.htmlWindow->GetVirtualSize(), page); // nothing to scroll
        // Where the two stand on the screen: the toolkit's cached places can stay behind on a busy machine.
        const wxRect owner = XFrameRectOf(*frame);
        // The centres of box and owner must agree within 2 pixels on each axis.
        auto centred = [&] {
            const wxRect r = XFrameRectOf(box);
            return std::abs(r.x + r.width / 2 - (owner.x + owner.width / 2)) <= 2 &&
                   std::abs(r.y + r.height / 2 - (owner.y + owner.height / 2)) <= 2;
        };
        // The result of the wait is ignored on purpose: it polls for up to 3 s, and the
        // expectations below then report the actual offsets either way.
        PumpUntil(centred, 3000);
        const wxRect r = XFrameRectOf(box);
        EXPECT_LE(std::abs(r.x + r.width / 2 - (owner.x + owner.width / 2)), 2);
        EXPECT_LE(std::abs(r.y + r.height / 2 - (owner.y + owner.height / 2)), 2);
        // The frame shows in its colour around the page.
        EXPECT_EQ(Rgb(WaitForPixel(XOriginOf(box), wxColour(153, 153, 153))), "153,153,153");
        // Clicking "close" ends the box with wxID_CANCEL and still records the href in
        // clickedLink.
        ClickLink(box, "close");
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(box.clickedLink, "close");
}

TEST_F(HtmlBoxTest, AnExplicitSizeIsKeptAndBorderZeroKeepsTheBackground) {
    Open();
    ShowHtmlBox plain(frame, kPage, wxDefaultSize, 0, wxColour(255, 0, 0), wxString());
    // With border 0 the colour is not applied, so the red passed in must not become the
    // background.
    EXPECT_NE(plain.GetBackgroundColour(), wxColour(255, 0, 0));

    // An explicit size turns page fitting off. The box keeps 500 by 300 even though the page needs
    // less.
    ShowHtmlBox box(frame, kPage, wxSize(500, 300), 3, wxColour(153, 153, 153), "Sized");
    EXPECT_FALSE(box.fitToPage);
    const int rc = RunModal(box, [&] {
        EXPECT_EQ(box.GetSize(), wxSize(500, 300));
        ClickLink(box, "_x");
    });
    // The underscore link ends the box with wxID_OK, unlike "close", and it is recorded the same
    // way.
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(box.clickedLink, "_x");
}

TEST_F(HtmlBoxTest, WebLinksOpenTheBrowserAndKeysClose) {
    Open();
    // A browser of our own first on the path: it notes what it was asked to open.
    const fs::path bin = qm::test::MakeTempDir("bin");
    // The log is created only by the script, so its existence with content shows the box asked for
    // the web address.
    const fs::path log = bin / "opened.txt";
    {
        // A shell script named xdg-open appends each set of arguments it gets, one line per call,
        // to the log.
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\necho \"$@\" >> '" << log.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // Prepending the folder to PATH makes this script win over any xdg-open installed on the
    // system. The change lasts for the rest of the process.
    setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);

    ShowHtmlBox box(frame, kPage, wxDefaultSize, 1, wxColour(153, 153, 153), wxString());
    const int rc = RunModal(box, [&] {
        ClickLink(box, "https://example.org/page");
        EXPECT_TRUE(PumpUntil([&] { return fs::exists(log) && fs::file_size(log) > 0; }));
        Pump(200);
        // Opening the web link leaves the box shown, so Escape is what closes it here.
        EXPECT_TRUE(box.IsShown());
        std::ifstream in(log);
        std::stringstream opened;
        opened << in.rdbuf();
        EXPECT_EQ(opened.str(), "https://example.org/page\n");
        XDo({"key", "Escape"});
    });
    EXPECT_EQ(rc, wxID_CANCEL);

    // A fresh box for each key: Return and keypad Enter each end it with wxID_CANCEL and record no
    // link.
    for (const char* key : {"Return", "KP_Enter"}) {
        ShowHtmlBox again(frame, kPage, wxDefaultSize, 1, wxColour(153, 153, 153), wxString());
        EXPECT_EQ(RunModal(again, [&] { XDo({"key", key}); }), wxID_CANCEL) << key;
        EXPECT_TRUE(again.clickedLink.empty());
    }
}

// Runs TheAboutPage once per palette; the bool parameter is the dark flag passed to Open.
class HtmlBoxThemeTest : public HtmlBoxTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HtmlBoxThemeTest, TheAboutPage) {
    const bool dark = GetParam();
    Open(dark);
    wxString page = ReadTextFromZip(ResourceArchiveUrl, "about.html");
    ASSERT_FALSE(page.empty());
    // Every placeholder is filled before the box sees the page. The logo comes through a zip URL
    // into the resource archive, using the PNG handler that Open registered.
    page.Replace("%Logo%", ResourceArchiveUrl + "#zip:logo.png");
    page.Replace("%Ver%", "0.1.0");
    page.Replace("%Date%", "December 13, 2026");
    page.Replace("%HomeLink%", "https://example.org/");
    page.Replace("%ContactUsLink%", "https://example.org/contact");
    page.Replace("%FacebookPage%", "https://example.org/fans");
    page.Replace("%Year%", "");
    ShowHtmlBox box(frame, page, wxDefaultSize, 1, wxColour(153, 153, 153), wxString());
    const int rc = RunModal(box, [&] {
        // The about page is longer than kPage, yet fitting must still give a client area two
        // pixels larger than the page in each direction, with more than 150 pixels of height.
        EXPECT_EQ(box.GetClientSize(), box.htmlWindow->GetVirtualSize() + wxSize(2, 2));
        EXPECT_GT(box.htmlWindow->GetVirtualSize().y, 150);
        // One screenshot per palette, named by the parameter.
        GrabScreen(dark ? "ShowHtmlBox-dark" : "ShowHtmlBox-light");
        ClickLink(box, "close");
    });
    EXPECT_EQ(rc, wxID_CANCEL);
}

// The name generator turns the parameter into Light or Dark in the test names.
INSTANTIATE_TEST_SUITE_P(Palettes, HtmlBoxThemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
