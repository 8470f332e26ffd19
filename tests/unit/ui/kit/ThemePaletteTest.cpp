/*
 * Checks the theme palette's two fixed colour tables, the hover and pressed colours derived from a
 * base colour, and the stored interface font scale. Tests that switch the process-wide palette
 * restore the light one through PaletteGuard. Configuration tests install a wxFileConfig built
 * from text with ConfigFromText, which puts the previous global configuration back when it goes
 * out of scope. Colours are compared as RGB tuples, and alpha is checked separately.
 */
#include "ui/kit/ThemePalette.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Rgb = std::tuple<int, int, int>;

// Drops alpha so EXPECT_EQ compares only red, green and blue and prints a readable tuple on
// failure.
Rgb ToRgb(const wxColour& c) {
    return {c.Red(), c.Green(), c.Blue()};
}

// Both columns of the palette table, field by field in the record's order.
struct Row {
    const char* field;
    // A pointer to member, so one loop can read the same field from both the light and the dark
    // palette.
    wxColour ThemePalette::*member;
    Rgb light;
    Rgb dark;
};

const std::vector<Row> kTable = {
    {"windowBackground", &ThemePalette::windowBackground, {243, 243, 243}, {32, 32, 32}},
    {"surfaceBackground", &ThemePalette::surfaceBackground, {251, 251, 251}, {39, 39, 39}},
    {"sectionBackground", &ThemePalette::sectionBackground, {243, 243, 243}, {44, 44, 44}},
    {"controlBackground", &ThemePalette::controlBackground, {255, 255, 255}, {31, 31, 31}},
    {"borderColour", &ThemePalette::borderColour, {224, 224, 224}, {58, 58, 58}},
    {"underlineColour", &ThemePalette::underlineColour, {176, 176, 176}, {96, 96, 96}},
    {"textColour", &ThemePalette::textColour, {27, 27, 27}, {255, 255, 255}},
    {"secondaryTextColour", &ThemePalette::secondaryTextColour, {90, 90, 90}, {200, 200, 200}},
    {"accentColour", &ThemePalette::accentColour, {0, 95, 184}, {96, 205, 255}},
    {"selectionBackground", &ThemePalette::selectionBackground, {230, 230, 230}, {58, 58, 58}},
    {"hoverBackground", &ThemePalette::hoverBackground, {239, 239, 239}, {49, 49, 49}},
    {"pressedBackground", &ThemePalette::pressedBackground, {229, 229, 229}, {58, 58, 58}},
    {"disabledTextColour", &ThemePalette::disabledTextColour, {160, 160, 160}, {119, 119, 119}},
    {"filesClipColour", &ThemePalette::filesClipColour, {122, 75, 0}, {242, 207, 126}},
    {"imageClipColour", &ThemePalette::imageClipColour, {106, 31, 138}, {227, 178, 240}},
    {"richTextClipColour", &ThemePalette::richTextClipColour, {74, 47, 154}, {201, 184, 255}},
    {"starColour", &ThemePalette::starColour, {168, 100, 0}, {255, 209, 102}},
};

// Restores the light palette after a test that switched it.
struct PaletteGuard {
    // Runs even when an expectation fails, so later tests that read GetThemePalette, such as
    // IsLightBeforeAnyReload, still start from the light colours.
    ~PaletteGuard() { SetThemePalette(FillThemePalette(false)); }
};

// Installs a configuration read from text as the global one for the test's lifetime.
class ConfigFromText {
public:
    explicit ConfigFromText(const std::string& text) {
        wxStringInputStream in(wxString::FromUTF8(text));
        // wxConfigBase::Set returns the configuration it replaced, and it is kept so the
        // destructor can reinstall it.
        m_previous = wxConfigBase::Set(new wxFileConfig(in));
    }
    // Reinstalling m_previous hands back the configuration created in the constructor, and that
    // configuration is deleted here.
    ~ConfigFromText() { delete wxConfigBase::Set(m_previous); }

private:
    wxConfigBase* m_previous;
};

} // namespace

TEST(ThemePalette, FillGivesBothColumnsOfTheTableAllOpaque) {
    const ThemePalette light = FillThemePalette(false);
    const ThemePalette dark = FillThemePalette(true);
    EXPECT_FALSE(light.isDark);
    EXPECT_TRUE(dark.isDark);
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(ToRgb(light.*row.member), row.light);
        EXPECT_EQ(ToRgb(dark.*row.member), row.dark);
        EXPECT_EQ((light.*row.member).Alpha(), 255);
        EXPECT_EQ((dark.*row.member).Alpha(), 255);
    }
}

TEST(ThemePalette, IsLightBeforeAnyReload) {
    EXPECT_FALSE(GetThemePalette().isDark);
    // Reads global palette state, so it passes only if every earlier test that switched the
    // palette put the light one back.
    EXPECT_EQ(ToRgb(GetThemePalette().controlBackground), Rgb(255, 255, 255));
}

TEST(ThemePalette, DeriveHoverColourWorkedExamples) {
    struct Case {
        Rgb colour;
        bool pressed;
        Rgb expected;
    };
    // In each pair the pressed colour moves further from the base than the hover one: 243 becomes
    // 223 on hover and 208 when pressed, and dark 32 rises to 49 and 63.
    const Case cases[] = {
        {{0, 95, 184}, false, {20, 107, 189}},     {{0, 95, 184}, true, {35, 117, 193}},
        {{243, 243, 243}, false, {223, 223, 223}}, {{243, 243, 243}, true, {208, 208, 208}},
        {{32, 32, 32}, false, {49, 49, 49}},       {{32, 32, 32}, true, {63, 63, 63}},
    };
    for (const Case& c : cases) {
        const auto [r, g, b] = c.colour;
        const wxColour result = ThemePalette::DeriveHoverColour(wxColour(r, g, b), c.pressed);
        EXPECT_EQ(ToRgb(result), c.expected) << r << "," << g << "," << b << (c.pressed ? " pressed" : "");
        EXPECT_EQ(result.Alpha(), 255);
    }
}

TEST(ThemePalette, ControlBackgroundGivesThePalettesOwnHoverAndPressedColours) {
    PaletteGuard guard;
    for (bool dark : {false, true}) {
        SetThemePalette(FillThemePalette(dark));
        const ThemePalette& p = GetThemePalette();
        // Computed, light 255 would become 234/219 and dark 31 would become 48/62: the table's colours win.
        EXPECT_EQ(ThemePalette::DeriveHoverColour(p.controlBackground, false), p.hoverBackground) << dark;
        EXPECT_EQ(ThemePalette::DeriveHoverColour(p.controlBackground, true), p.pressedBackground) << dark;
    }
    // The other variant's control background is an ordinary colour here.
    SetThemePalette(FillThemePalette(false));
    // The light palette is installed, so the dark table's 31 grey is not the control background
    // here and gets the computed hover shade 48.
    EXPECT_EQ(ToRgb(ThemePalette::DeriveHoverColour(wxColour(31, 31, 31), false)), Rgb(48, 48, 48));
    // Same RGB with another alpha is not the control background.
    EXPECT_EQ(ToRgb(ThemePalette::DeriveHoverColour(wxColour(255, 255, 255, 128), false)), Rgb(234, 234, 234));
}

TEST(ThemePalette, LuminanceOfExactlyOneHalfIsDarkened) {
    struct Case {
        Rgb colour;
        Rgb expected;
    };
    // Each case gives a base colour and its expected hover result: a base at or above the midpoint
    // loses brightness, and one below it gains brightness.
    const Case cases[] = {
        {{0, 204, 68}, {0, 187, 62}},       // 0.587 × 204 + 0.114 × 68 = 127.5 exactly: darkened
        {{128, 128, 128}, {117, 117, 117}}, // just above the middle
        {{127, 127, 127}, {137, 137, 137}}, // just below: lightened
        {{255, 88, 0}, {234, 80, 0}},       // 127.901 / 255
        {{255, 87, 0}, {255, 100, 20}},     // 127.314 / 255
    };
    for (const Case& c : cases) {
        const auto [r, g, b] = c.colour;
        EXPECT_EQ(ToRgb(ThemePalette::DeriveHoverColour(wxColour(r, g, b), false)), c.expected)
            << r << "," << g << "," << b;
    }
}

TEST(InterfaceFontScale, KeepsTheRangeAndFallsBackToOne) {
    struct Case {
        const char* stored;
        double expected;
    };
    // Scales from 0.75 to 1.5 inclusive are kept as stored. Anything outside that range, negative,
    // unparsable or empty falls back to 1.0, as does a missing key.
    const Case cases[] = {{"0.75", 0.75}, {"1.5", 1.5}, {"1.25", 1.25}, {"0.74", 1.0}, {"1.51", 1.0},
                          {"0", 1.0},     {"-1", 1.0},  {"abc", 1.0},   {"", 1.0}};
    for (const Case& c : cases) {
        ConfigFromText config(std::string("[Options]\nInterfaceFontScale=") + c.stored + "\n");
        EXPECT_DOUBLE_EQ(GetInterfaceFontScale(), c.expected) << '"' << c.stored << '"';
    }
    {
        ConfigFromText config("[Options]\nTheme=1\n");
        EXPECT_DOUBLE_EQ(GetInterfaceFontScale(), 1.0) << "not set";
    }
    // With the global configuration removed and on-demand creation forbidden, wxConfigBase::Get
    // yields null, so GetInterfaceFontScale must cope with no configuration at all. The previous
    // configuration is put back afterwards.
    wxConfigBase* previous = wxConfigBase::Set(nullptr);
    wxConfigBase::DontCreateOnDemand();
    EXPECT_DOUBLE_EQ(GetInterfaceFontScale(), 1.0) << "no configuration";
    wxConfigBase::Set(previous);
}
