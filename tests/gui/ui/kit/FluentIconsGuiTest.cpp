#include "app/AppGlobals.h"
#include "common/LogCapture.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/ThemePalette.h"
#include "utility/Utilities.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qm::test;

namespace {

struct Rgb {
    int r, g, b;
};

// Pixels of an icon: fully opaque ones of exactly the expected colour, and any drawn pixel of another hue. Edge
// pixels are compared with the colour scaled by their coverage too: wx 3.2 on GTK keeps them premultiplied.
struct PixelCount {
    int exact = 0;
    int foreign = 0;
};

PixelCount CountPixels(const wxImage& image, Rgb colour) {
    PixelCount count;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int alpha = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
            if (alpha == 0)
                continue;
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            const bool exact = r == colour.r && g == colour.g && b == colour.b;
            auto near = [alpha](int value, int channel) { return std::abs(value - channel * alpha / 255) <= 2; };
            const bool scaled = near(r, colour.r) && near(g, colour.g) && near(b, colour.b);
            count.exact += exact && alpha == 255;
            count.foreign += !exact && !scaled;
        }
    return count;
}

// Pixels of exactly this colour inside a rectangle of a screenshot.
int CountColour(const wxImage& image, const wxRect& area, Rgb colour) {
    int n = 0;
    if (!image.IsOk())
        return 0;
    const wxRect r = area.Intersect(wxRect(image.GetSize()));
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            n += image.GetRed(x, y) == colour.r && image.GetGreen(x, y) == colour.g && image.GetBlue(x, y) == colour.b;
    return n;
}

wxString ArchiveUrl(const std::filesystem::path& path) {
    return wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(path.string())));
}

// A resource archive with the given members, for the cases the real one cannot show.
std::filesystem::path MakeArchive(const std::map<std::string, std::string>& members) {
    const std::filesystem::path path = MakeTempDir("archive") / "resource.bin";
    wxFFileOutputStream file(wxString::FromUTF8(path.string()));
    wxZipOutputStream zip(file);
    for (const auto& [name, data] : members) {
        zip.PutNextEntry(wxString::FromUTF8(name));
        zip.Write(data.data(), data.size());
    }
    zip.Close();
    file.Close();
    return path;
}

std::string PngBytes(const wxImage& image) {
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Handles events until `condition` holds or the (scaled) time-out passes.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + ScaledWait(timeout);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        if (condition())
            return true;
        wxMilliSleep(10);
    }
    return condition();
}

class FluentIconsTest : public testing::Test {
protected:
    void SetUp() override {
        static bool handlers = [] {
            wxFileSystem::AddHandler(new wxArchiveFSHandler);
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            return true;
        }();
        (void)handlers;
        m_previousUrl = ResourceArchiveUrl;
        ResourceArchiveUrl = ArchiveUrl(QM_RESOURCE_ARCHIVE);
        FluentIcons::ClearCache();
        SetThemePalette(FillThemePalette(false));
    }
    void TearDown() override {
        ResourceArchiveUrl = m_previousUrl;
        FluentIcons::ClearCache();
        SetThemePalette(FillThemePalette(false));
    }

private:
    wxString m_previousUrl;
};

} // namespace

TEST_F(FluentIconsTest, EveryIconIsDrawnInExactlyTheGivenColourAtEachSize) {
    for (int id = 0; id < kFluentIconCount; ++id) {
        for (int size : {16, 24, 32}) {
            SCOPED_TRACE(std::string(FluentIconResourceName(id).utf8_str()) + " at " + std::to_string(size));
            const wxBitmapBundle bundle = FluentIcons::Get(id, wxColour(0, 95, 184), wxSize(size, size));
            ASSERT_TRUE(bundle.IsOk());
            EXPECT_EQ(bundle.GetDefaultSize(), wxSize(size, size));
            const wxImage image = bundle.GetBitmap(wxSize(size, size)).ConvertToImage();
            ASSERT_EQ(image.GetSize(), wxSize(size, size));
            const PixelCount count = CountPixels(image, {0, 95, 184});
            EXPECT_EQ(count.foreign, 0);
            // Thin 16-pixel outlines cover no pixel fully below 32 pixels.
            if (size == 32) {
                EXPECT_GT(count.exact, 0);
            }
        }
    }
    // Twice the size for a window at scale 2 is drawn from the SVG, not enlarged.
    const wxImage doubled =
        FluentIcons::Get(FLUENT_ADD_16_REGULAR, *wxBLACK, wxSize(16, 16)).GetBitmap(wxSize(32, 32)).ConvertToImage();
    EXPECT_EQ(doubled.GetSize(), wxSize(32, 32));
    // A colour with alpha becomes the fill opacity.
    const wxImage translucent = FluentIcons::Get(FLUENT_STAR_16_FILLED, wxColour(0, 95, 184, 128), wxSize(16, 16))
                                    .GetBitmap(wxSize(16, 16))
                                    .ConvertToImage();
    ASSERT_TRUE(translucent.HasAlpha());
    int maxAlpha = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            maxAlpha = std::max(maxAlpha, int(translucent.GetAlpha(x, y)));
    EXPECT_NEAR(maxAlpha, 128, 1);
}

TEST_F(FluentIconsTest, InvalidRequestsGiveAnEmptyBundleAndCacheNothing) {
    struct Case {
        const char* what;
        int id;
        wxColour colour;
        wxSize size;
        const char* message;
    };
    const Case cases[] = {
        {"id 77", 77, *wxBLACK, wxSize(16, 16), "Unknown Fluent icon"},
        {"id -1", -1, *wxBLACK, wxSize(16, 16), "Unknown Fluent icon"},
        {"invalid colour", 0, wxColour(), wxSize(16, 16), "Invalid Fluent icon colour or size"},
        {"width 0", 0, *wxBLACK, wxSize(0, 16), "Invalid Fluent icon colour or size"},
        {"height -1", 0, *wxBLACK, wxSize(16, -1), "Invalid Fluent icon colour or size"},
    };
    for (const Case& c : cases) {
        AssertCapture asserts;
        EXPECT_FALSE(FluentIcons::Get(c.id, c.colour, c.size).IsOk()) << c.what;
        ASSERT_EQ(asserts.Entries().size(), 1u) << c.what;
        EXPECT_EQ(asserts.Entries()[0].message, c.message) << c.what;
    }
    EXPECT_EQ(FluentIcons::GetCacheSize(), 0u);

    // An archive without the member, and one whose icon has another fill: retried at each request.
    ResourceArchiveUrl = ArchiveUrl(MakeArchive({{"fluent/FLUENT_DISMISS_16_REGULAR.svg", "<svg/>"}}));
    {
        AssertCapture asserts;
        EXPECT_FALSE(FluentIcons::Get(FLUENT_SEARCH_16_REGULAR, *wxBLACK, wxSize(16, 16)).IsOk());
        EXPECT_FALSE(FluentIcons::Get(FLUENT_SEARCH_16_REGULAR, *wxBLACK, wxSize(16, 16)).IsOk());
        ASSERT_EQ(asserts.Entries().size(), 2u);
        EXPECT_EQ(asserts.Entries()[0].message, "Missing Fluent icon resource");
    }
    ResourceArchiveUrl = ArchiveUrl(MakeArchive(
        {{"fluent/FLUENT_SEARCH_16_REGULAR.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><path fill="#000000" d="M0 0h16v16H0z"/></svg>)"}}));
    {
        AssertCapture asserts;
        EXPECT_FALSE(FluentIcons::Get(FLUENT_SEARCH_16_REGULAR, *wxBLACK, wxSize(16, 16)).IsOk());
        ASSERT_EQ(asserts.Entries().size(), 1u);
        EXPECT_EQ(asserts.Entries()[0].message, "Unsupported Fluent SVG fill: use a monochrome Regular asset");
    }
    EXPECT_EQ(FluentIcons::GetCacheSize(), 0u);
}

TEST_F(FluentIconsTest, TheCacheHoldsAtMost256AndEmptiesWhenFull) {
    const wxBitmapBundle first = FluentIcons::Get(FLUENT_ADD_16_REGULAR, wxColour(0, 0, 0), wxSize(16, 16));
    FluentIcons::Get(FLUENT_ADD_16_REGULAR, wxColour(0, 0, 0), wxSize(16, 16));
    EXPECT_EQ(FluentIcons::GetCacheSize(), 1u) << "the same request is served from the cache";
    FluentIcons::Get(FLUENT_ADD_16_REGULAR, wxColour(1, 0, 0), wxSize(16, 16));
    EXPECT_EQ(FluentIcons::GetCacheSize(), 2u) << "another colour is another entry";
    FluentIcons::Get(FLUENT_ADD_16_REGULAR, wxColour(0, 0, 0), wxSize(16, 17));
    FluentIcons::Get(FLUENT_ADD_16_REGULAR, wxColour(0, 0, 0, 254), wxSize(16, 16));
    EXPECT_EQ(FluentIcons::GetCacheSize(), 4u) << "size and alpha are part of the key";
    for (int i = 4; i < 256; ++i)
        FluentIcons::Get(FLUENT_ADD_16_REGULAR, wxColour(0, i, 0), wxSize(16, 16));
    EXPECT_EQ(FluentIcons::GetCacheSize(), 256u);
    FluentIcons::Get(FLUENT_ADD_16_REGULAR, wxColour(0, 0, 0), wxSize(16, 16));
    EXPECT_EQ(FluentIcons::GetCacheSize(), 256u);
    FluentIcons::Get(FLUENT_ADD_16_REGULAR, wxColour(0, 0, 7), wxSize(16, 16));
    EXPECT_EQ(FluentIcons::GetCacheSize(), 1u) << "the 257th distinct request empties the cache first";
}

TEST_F(FluentIconsTest, ToolbarSizesPickTheTableIds) {
    const wxColour text = GetThemePalette().textColour;
    struct Case {
        int size;
        int id;
    };
    for (const Case& c :
         {Case{16, FLUENT_ADD_16_REGULAR}, Case{17, FLUENT_ADD_24_REGULAR}, Case{24, FLUENT_ADD_24_REGULAR},
          Case{25, FLUENT_ADD_32_REGULAR}, Case{32, FLUENT_ADD_32_REGULAR}}) {
        FluentIcons::ClearCache();
        const wxBitmapBundle icon = ToolbarIcons::Get("new", c.size, false);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetDefaultSize(), wxSize(c.size, c.size));
        // The same id, colour and size is a cache hit: nothing new is rendered.
        FluentIcons::Get(c.id, text, wxSize(c.size, c.size));
        EXPECT_EQ(FluentIcons::GetCacheSize(), 1u) << c.size;
    }
    FluentIcons::ClearCache();
    ToolbarIcons::Get("typein", 32, true);
    FluentIcons::Get(FLUENT_KEYBOARD_24_REGULAR, GetThemePalette().disabledTextColour, wxSize(32, 32));
    EXPECT_EQ(FluentIcons::GetCacheSize(), 1u) << "disabled: the table's third id in the disabled colour";

    AssertCapture asserts;
    EXPECT_FALSE(ToolbarIcons::Get("New", 16, false).IsOk()) << "names are case-sensitive";
    ASSERT_EQ(asserts.Entries().size(), 1u);
    EXPECT_EQ(asserts.Entries()[0].message, "Unknown toolbar icon");
}

TEST_F(FluentIconsTest, MenuBitmapsOfTheOlderAndTheFluentLook) {
    // Setting 1: the archive's pictures, except for names whose PNG column is "no".
    EXPECT_FALSE(ToolbarIcons::GetMenuBitmap("tutorial", 1, false).IsOk());
    const wxBitmapBundle newIcon = ToolbarIcons::GetMenuBitmap("new", 1, false);
    ASSERT_TRUE(newIcon.IsOk());
    const wxImage newPng = LoadImageFromZip(ResourceArchiveUrl, "icons/new.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(newPng.IsOk());
    const wxImage shown = newIcon.GetBitmap(newIcon.GetDefaultSize()).ConvertToImage();
    ASSERT_EQ(shown.GetSize(), newPng.GetSize());
    EXPECT_EQ(0, memcmp(shown.GetData(), newPng.GetData(), size_t(newPng.GetWidth()) * newPng.GetHeight() * 3));
    EXPECT_FALSE(ToolbarIcons::GetMenuBitmap("new", 1, true).IsOk()) << "noPng";
    // A name the table does not know still tries the archive.
    EXPECT_FALSE(ToolbarIcons::GetMenuBitmap("foo", 1, false).IsOk());
    wxImage red(16, 16);
    red.SetRGB(wxRect(0, 0, 16, 16), 200, 0, 0);
    ResourceArchiveUrl =
        ArchiveUrl(MakeArchive({{"icons/foo.png", PngBytes(red)}, {"icons/tutorial.png", PngBytes(red)}}));
    EXPECT_TRUE(ToolbarIcons::GetMenuBitmap("foo", 1, false).IsOk());
    EXPECT_TRUE(ToolbarIcons::GetMenuBitmap("foo", 2, false).IsOk());
    EXPECT_FALSE(ToolbarIcons::GetMenuBitmap("tutorial", 2, false).IsOk());
    ResourceArchiveUrl = ArchiveUrl(QM_RESOURCE_ARCHIVE);

    // Every name with a PNG in the table has its picture in the archive.
    for (const ToolbarIcons::Entry* e = ToolbarIcons::begin(); e != ToolbarIcons::end(); ++e)
        if (e->hasPng) {
            EXPECT_TRUE(ToolbarIcons::GetMenuBitmap(e->name, 1, false).IsOk()) << e->name;
        }

    // Fluent settings: 16 × 16 in all three, even where the toolbar uses 24 or 32 pixels.
    for (int setting : {5, 6, 7}) {
        const wxBitmapBundle icon = ToolbarIcons::GetMenuBitmap("new", setting, true);
        ASSERT_TRUE(icon.IsOk()) << setting;
        EXPECT_EQ(icon.GetDefaultSize(), wxSize(16, 16)) << setting;
        EXPECT_TRUE(ToolbarIcons::GetMenuBitmap("tutorial", setting, false).IsOk()) << "the PNG column is not asked";
    }
    // Snippet names give the clip-type icons whatever the setting.
    for (int setting : {0, 1, 6}) {
        EXPECT_TRUE(ToolbarIcons::GetMenuBitmap("snippet_text", setting, true).IsOk());
        EXPECT_TRUE(ToolbarIcons::GetMenuBitmap("snippet_rtf", setting, true).IsOk());
        EXPECT_TRUE(ToolbarIcons::GetMenuBitmap("snippet_clip", setting, true).IsOk());
    }
    AssertCapture asserts;
    EXPECT_FALSE(ToolbarIcons::GetMenuBitmap("foo", 5, false).IsOk());
    ASSERT_EQ(asserts.Entries().size(), 1u);
    EXPECT_EQ(asserts.Entries()[0].message, "Unknown toolbar icon");
}

TEST_F(FluentIconsTest, EveryToolbarNameHasAPictureInEveryStyle) {
    // Setting 0 hides the main toolbars, but the database pages still show theirs at 32 pixels.
    for (const ToolbarIcons::Entry* e = ToolbarIcons::begin(); e != ToolbarIcons::end(); ++e)
        for (int setting : {0, 1, 2, 5, 6, 7}) {
            const int size = GetToolbarIconSize(setting);
            const bool older = !IsFluentToolbarSetting(setting);
            // The member the picture comes from decodes on its own.
            if (older && e->hasPng) {
                const wxImage png = LoadImageFromZip(ResourceArchiveUrl, ToolbarIcons::OlderPicturePath(e->name, size),
                                                     wxBITMAP_TYPE_PNG);
                ASSERT_TRUE(png.IsOk()) << e->name << " " << setting;
                EXPECT_EQ(png.GetSize(), wxSize(size, size)) << e->name << " " << setting;
            } else {
                const int id = size <= 16 ? e->smallId : size <= 24 ? e->mediumId : e->largeId;
                EXPECT_FALSE(LoadSVG(FluentIconResourceName(id)).empty()) << e->name << " " << setting;
            }
            // What the toolbar gets is that picture: drawn, not an empty or solid square.
            const wxBitmapBundle bundle = ToolbarIcons::GetToolBitmap(e->name, setting, size);
            ASSERT_TRUE(bundle.IsOk()) << e->name << " " << setting;
            const wxImage image = bundle.GetBitmap(wxSize(size, size)).ConvertToImage();
            ASSERT_EQ(image.GetSize(), wxSize(size, size)) << e->name << " " << setting;
            ASSERT_TRUE(image.HasAlpha()) << e->name << " " << setting;
            int clear = 0, drawn = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    (image.GetAlpha(x, y) == 0 ? clear : drawn) += 1;
            EXPECT_GT(clear, 0) << e->name << " " << setting;
            EXPECT_GT(drawn, 0) << e->name << " " << setting;
        }
}

TEST_F(FluentIconsTest, ClipTypeIconsTakeTheirPaletteColours) {
    struct Case {
        int type;
        int id;
        wxColour ThemePalette::*colour;
    };
    const Case cases[] = {
        {0, FLUENT_DOCUMENT_QUESTION_MARK_16_REGULAR, &ThemePalette::secondaryTextColour},
        {1, FLUENT_TEXT_ALIGN_LEFT_16_REGULAR, &ThemePalette::secondaryTextColour},
        {2, FLUENT_DOCUMENT_TEXT_16_REGULAR, &ThemePalette::richTextClipColour},
        {3, FLUENT_CODE_16_REGULAR, &ThemePalette::richTextClipColour},
        {4, FLUENT_FOLDER_16_REGULAR, &ThemePalette::filesClipColour},
        {5, FLUENT_IMAGE_16_REGULAR, &ThemePalette::imageClipColour},
        {6, FLUENT_FOLDER_16_REGULAR, &ThemePalette::filesClipColour},
        {7, FLUENT_CLIPBOARD_16_REGULAR, &ThemePalette::secondaryTextColour},
        {42, FLUENT_CLIPBOARD_16_REGULAR, &ThemePalette::secondaryTextColour},
    };
    for (bool dark : {false, true}) {
        SetThemePalette(FillThemePalette(dark));
        for (const Case& c : cases) {
            EXPECT_EQ(GetClipTypeIconId(c.type), c.id) << c.type;
            const wxColour colour = GetThemePalette().*c.colour;
            EXPECT_EQ(GetClipTypeIconColour(c.type), colour) << c.type << " dark " << dark;
            const wxBitmapBundle icon = GetClipTypeIcon(c.type);
            EXPECT_EQ(icon.GetDefaultSize(), wxSize(16, 16));
            const wxImage image = icon.GetBitmap(wxSize(32, 32)).ConvertToImage();
            const PixelCount count = CountPixels(image, {colour.Red(), colour.Green(), colour.Blue()});
            EXPECT_GT(count.exact, 0) << c.type;
            EXPECT_EQ(count.foreign, 0) << c.type;
        }
    }
}

TEST_F(FluentIconsTest, NinePointsAtScaleOneAndAQuarterAreElevenAndAQuarter) {
    wxStringInputStream in("[Options]\nInterfaceFontScale=1.25\n");
    wxConfigBase* previous = wxConfigBase::Set(new wxFileConfig(in));
    wxFont nine = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    nine.SetFractionalPointSize(9.0);
    EXPECT_DOUBLE_EQ(ScaleFontByInterfaceScale(nine).GetFractionalPointSize(), 11.25);
    const double system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFractionalPointSize();
    EXPECT_DOUBLE_EQ(GetInterfaceFont().GetFractionalPointSize(), system * 1.25);
    EXPECT_DOUBLE_EQ(ScaleFontByInterfaceScale(wxNullFont).GetFractionalPointSize(), system * 1.25)
        << "an invalid font is replaced by the default GUI font";
    delete wxConfigBase::Set(previous);
}

namespace {

// Shows `menu` as a popup of `frame` and takes screenshots until `shown` accepts one (or 20 s pass, scaled: a
// screenshot takes a second and more on a busy machine); the accepted screenshot, or the last one.
// `act` runs on the first screenshot that shows the menu ready for it (it returns false while not ready), and again
// every ten screenshots while `shown` still refuses them: a busy menu may not have taken the first one.
wxImage ScreenshotOfPopup(wxFrame* frame, wxMenu* menu, const std::string& name,
                          const std::function<bool(const wxImage&)>& shown,
                          const std::function<bool(const wxImage&)>& act = {}) {
    wxImage shot;
    bool done = false;
    bool acted = !act;
    int attempts = 0;
    const auto end = std::chrono::steady_clock::now() + ScaledWait(std::chrono::seconds(20));
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!done) {
            shot = TakeScreenshot(name);
            if (!acted && shot.IsOk() && act(shot)) {
                acted = true;
            } else {
                ++attempts;
                done = (acted && shot.IsOk() && shown(shot)) || std::chrono::steady_clock::now() > end;
                if (!done && act && attempts % 10 == 0)
                    acted = false;
            }
        }
        if (done)
            RunCommand({"xdotool", "key", "Escape"}); // repeated at each tick until the menu is gone
        // Armed again only now: a screenshot takes longer than the interval, and a timer always due would keep GTK
        // from painting the menu and from handing it input.
        timer.StartOnce(150);
    });
    // A menu closed a moment ago is still going down: let GTK finish with it first.
    PumpUntil([] { return !wxTheApp->Pending(); }, std::chrono::seconds(2));
    timer.StartOnce(150);
    while (!done && std::chrono::steady_clock::now() < end) {
        frame->PopupMenu(menu, 10, 10);
        // A menu that cannot take the pointer yet (the last one still going down) returns at once: again shortly.
        if (!done)
            PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    timer.Stop();
    PumpUntil([] { return !wxTheApp->Pending(); }, std::chrono::seconds(2));
    return shot;
}

} // namespace

TEST_F(FluentIconsTest, RefreshedMenuShowsTheSubmenuIconAndLosesTheRemovedOne) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Fluent menu test", wxDefaultPosition, wxSize(400, 300));
    auto* panel = new wxPanel(frame);
    bool painted = false;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    });
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return painted; }, std::chrono::seconds(5)));

    wxMenu menu;
    CreateMenuItemWithIcon(&menu, 101, "Delete (icon removed on refresh)", "delete", 5, false);
    auto* help = new wxMenu;
    help->Append(5009, "Help topics");
    CreateSubMenuItemWithIcon(&menu, help, "Help (icon by its submenu)", "foo", 1);
    menu.Append(104, "Disabled");
    menu.Enable(104, false);
    menu.AppendCheckItem(105, "Checked");
    menu.Check(105, true);
    menu.Append(103, "Plain");

    const wxPoint origin = frame->ClientToScreen(wxPoint(10, 10));
    const wxRect area(origin, wxSize(360, 200));
    const Rgb fluentText{27, 27, 27};  // the light palette's text colour: the Fluent "delete" icon
    const Rgb olderHelp{38, 110, 200}; // the older look's help picture
    const wxImage before = ScreenshotOfPopup(frame, &menu, "fluent-menu-before-refresh",
                                             [&](const wxImage& s) { return CountColour(s, area, fluentText) > 0; });
    EXPECT_GT(CountColour(before, area, fluentText), 0) << "the icon given at creation shows";
    EXPECT_EQ(CountColour(before, area, olderHelp), 0);

    const MenuIconEntry entries[] = {
        {101, "tutorial", false, false}, // no picture in the older look: the icon goes
        {5009, "help", true, false},     // the item holding the submenu with 5009
        {104, "new", false, false},
        {105, "new", false, false}, // a check item: GTK shows no picture on it, and it stays checked
    };
    RefreshMenuIcons(&menu, 1, std::begin(entries), std::end(entries));
    EXPECT_EQ(menu.FindItemByPosition(0)->GetId(), 101) << "items keep their places";
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSubMenu());
    EXPECT_FALSE(menu.FindItemByPosition(0)->GetBitmapBundle().IsOk());
    EXPECT_TRUE(menu.FindItemByPosition(1)->GetBitmapBundle().IsOk());
    EXPECT_FALSE(help->FindItem(5009)->GetBitmapBundle().IsOk()) << "the submenu's own item is not the target";
    EXPECT_FALSE(menu.IsEnabled(104));
    EXPECT_TRUE(menu.FindItem(104)->GetBitmapBundle().IsOk());
    EXPECT_TRUE(menu.IsChecked(105));
    EXPECT_FALSE(menu.FindItem(105)->GetBitmapBundle().IsOk());

    // Choosing the re-inserted item opens its submenu: it still holds its item. By keys, which the menu's grab
    // takes at once, rather than the pointer, which GTK follows only after its own tracking delays: Home picks the
    // first item, Down the submenu's (past nothing disabled), Right opens it.
    const wxRect right(origin + wxPoint(300, 0), wxSize(200, 120));
    const Rgb menuBackground{255, 255, 255};
    auto openHelp = [&](const wxImage& s) {
        if (CountColour(s, area, olderHelp) == 0)
            return false; // the menu is not up yet
        RunCommand({"xdotool", "key", "Home", "Down", "Right"});
        return true;
    };
    // The pointer away from where the menus open, so that no item is chosen under it meanwhile.
    RunCommand({"xdotool", "mousemove", "1270", "790"});
    const wxImage after = ScreenshotOfPopup(
        frame, &menu, "fluent-menu-after-refresh",
        [&](const wxImage& s) { return CountColour(s, right, menuBackground) > 500; }, openHelp);
    EXPECT_GT(CountColour(after, area, olderHelp), 0) << "the submenu item shows the help picture";
    EXPECT_EQ(CountColour(after, area, fluentText), 0) << "the removed icon is gone from the screen";
    EXPECT_GT(CountColour(after, right, menuBackground), 500) << "the submenu opens";
    frame->Destroy();
    wxTheApp->Yield(true);
}

TEST_F(FluentIconsTest, StyledToolBarTakesThePaletteAndPadding) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Fluent toolbar test", wxDefaultPosition, wxSize(420, 320));
    auto makeBar = [&](int iconSize, bool styled) {
        auto* bar = new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
        if (styled)
            StyleToolBar(bar, iconSize);
        bar->SetToolBitmapSize(wxSize(iconSize, iconSize));
        for (const char* name : {"new", "delete", "options"})
            bar->AddTool(wxID_ANY, name, ToolbarIcons::Get(name, iconSize, false));
        bar->AddSeparator();
        bar->AddTool(wxID_ANY, "lock", ToolbarIcons::Get("lock", iconSize, true));
        bar->Realize();
        return bar;
    };
    wxToolBar* plain = makeBar(16, false);
    wxToolBar* small = makeBar(16, true);
    wxToolBar* large = makeBar(32, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (wxToolBar* bar : {plain, small, large})
        sizer->Add(bar, 0, wxEXPAND | wxBOTTOM, 8);
    frame->SetSizer(sizer);
    frame->Show();
    // Drawn once the styled toolbar's background shows on the X server.
    const wxColour surface = GetThemePalette().surfaceBackground;
    wxImage shot;
    EXPECT_TRUE(PumpUntil(
        [&] {
            shot = TakeScreenshot("fluent-toolbars-light");
            if (!frame->IsShownOnScreen())
                return false;
            const wxPoint corner = frame->ClientToScreen(large->GetPosition());
            const wxRect area(corner + wxPoint(large->GetSize().x - 20, 4), wxSize(4, 4));
            return CountColour(shot, area, {surface.Red(), surface.Green(), surface.Blue()}) == 16;
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(small->GetBackgroundColour(), surface);
    EXPECT_EQ(small->GetForegroundColour(), GetThemePalette().textColour);
    EXPECT_EQ(small->GetToolPacking(), small->FromDIP(12));
    EXPECT_EQ(small->GetToolSeparation(), small->FromDIP(8));
    // Padding in CSS pixels around each tool: 16 DIP high for 16-pixel icons, 12 DIP for 32-pixel ones.
    EXPECT_EQ(large->GetBestSize().y - small->GetBestSize().y, (32 + 12) - (16 + 16));
    frame->Destroy();
    wxTheApp->Yield(true);
}

// The toolkit keeps the system colours it has read, so the theme is applied once per process, as at start-up.
TEST_F(FluentIconsTest, ThemeDarkGivesTheDarkPaletteAndDarkIcons) {
    ApplyThemeSetting(2);
    ReloadThemePalette();
    EXPECT_TRUE(GetThemePalette().isDark);
    EXPECT_EQ(GetThemePalette().controlBackground, wxColour(31, 31, 31));
    // What the toolbar and menus draw in the dark look, for review.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Fluent toolbar test", wxDefaultPosition, wxSize(420, 120));
    auto* bar = new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
    StyleToolBar(bar, 24);
    bar->SetToolBitmapSize(wxSize(24, 24));
    for (const char* name : {"paste_clipboard", "copy_clipboard", "delete", "options"})
        bar->AddTool(wxID_ANY, name, ToolbarIcons::Get(name, 24, false));
    bar->AddSeparator();
    bar->AddTool(wxID_ANY, "lock", ToolbarIcons::Get("lock", 24, true));
    bar->Realize();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 0, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    const wxColour surface = GetThemePalette().surfaceBackground;
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (!frame->IsShownOnScreen())
                return false;
            const wxImage shot = TakeScreenshot("fluent-toolbar-dark");
            const wxRect area(frame->ClientToScreen(bar->GetPosition()) + wxPoint(bar->GetSize().x - 20, 4),
                              wxSize(4, 4));
            return CountColour(shot, area, {surface.Red(), surface.Green(), surface.Blue()}) == 16;
        },
        std::chrono::seconds(10)));
    frame->Destroy();
    wxTheApp->Yield(true);
}

TEST_F(FluentIconsTest, ThemeLightGivesTheLightPalette) {
    ApplyThemeSetting(1);
    ReloadThemePalette();
    EXPECT_FALSE(GetThemePalette().isDark);
}
