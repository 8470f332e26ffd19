// The paste menu built from real history and snippets databases into a menu held in memory.
#include "ui/history/ClipMenuRules.h"

#include "core/snippets/SNDataBase.h"
#include "unit/core/history/HistoryFixture.h"
#include "unit/core/snippets/SnippetsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qm::history;
using namespace qm::test;

namespace {

// A snippets database in a private folder.
struct OpenProvider {
    // Members are built in declaration order, so the clock and the fake tab already exist when the
    // provider takes their addresses.
    ManualClock clock;
    FakeOwnerTab tab;
    SNDataProvider provider{&tab, false, &clock};

    // Each instance opens its own database file. Tests that need two providers at once pass
    // different names, as first.sdb and second.sdb.
    explicit OpenProvider(const char* name = "menu.sdb") {
        EXPECT_TRUE(provider.Open(Path(MakeTempDir("snippets") / name), wxString()));
    }

    // Builds one snippet and saves it, then returns the id that SaveSnippetData put into the item.
    // A pid of 0 puts it at the top level, and pos orders it among its siblings. In a fresh file
    // the ids run 1, 2, 3 in saving order, which is why the help texts read S/Tab/2-1, S/Tab/2-2
    // and so on.
    int Add(int type, const wxString& name, int pid, int pos, const wxString& data = wxString()) {
        auto item = CreateSnippetItem(type);
        item->pid = pid;
        item->pos = pos;
        item->name = name;
        item->data = data;
        EXPECT_TRUE(provider.SaveSnippetData(item));
        return item->id;
    }
};

// Menus as numbered nodes; a handle is the node's number.
class RecordingTarget : public ClipMenuTarget {
public:
    // One appended menu entry. The id is set only for items. For a SubMenu entry, submenu holds
    // the number of the child menu, which Print follows to recurse.
    struct Entry {
        enum Kind { Item, SubMenu, Separator } kind;
        int id = 0;
        wxString label;
        wxString help;
        // Optional because AppendSubMenu may receive no icon; AppendItem always stores one.
        std::optional<ClipMenuIcon> icon;
        int submenu = 0;
    };
    // Starting with one empty slot makes the first NewMenu return 1, so no handle is ever 0 and
    // none converts to a null wxMenu pointer.
    std::vector<std::vector<Entry>> menus{{}}; // menu 0 is unused

    // The new menu's index in menus is its handle. Builds create the top menu first, so it is
    // menus[1] and the first tab submenu is menus[2], which
    // SnippetsAboveTheClipsWithFoldersAsSubmenus relies on.
    wxMenu* NewMenu() override {
        menus.emplace_back();
        return Handle(static_cast<int>(menus.size()) - 1);
    }
    // Counts entries of every kind, separators and submenu entries included.
    int GetItemCount(wxMenu* menu) override { return static_cast<int>(menus[Number(menu)].size()); }
    void AppendItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                    const ClipMenuIcon& icon) override {
        menus[Number(menu)].push_back({Entry::Item, id, label, help, icon, 0});
    }
    void AppendSubMenu(wxMenu* menu, wxMenu* submenu, const wxString& label,
                       const std::optional<ClipMenuIcon>& icon) override {
        // Submenu entries have no command id or help text; only the child's number is kept so
        // Outline can print its entries beneath.
        menus[Number(menu)].push_back({Entry::SubMenu, 0, label, wxString(), icon, Number(submenu)});
    }
    void AppendSeparator(wxMenu* menu) override {
        menus[Number(menu)].push_back({Entry::Separator, 0, wxString(), wxString(), std::nullopt, 0});
    }

    // One line per entry: "label | help | id", submenus indented, separators as "---".
    std::vector<std::string> Outline(wxMenu* menu) const {
        std::vector<std::string> lines;
        Print(Number(menu), 0, lines);
        return lines;
    }

    // Handle and Number only round-trip an integer through a pointer value; the pointer is never
    // dereferenced. Handle(3) yields a wxMenu* whose value is 3, and Number turns it back into 3.
    static wxMenu* Handle(int n) { return reinterpret_cast<wxMenu*>(static_cast<intptr_t>(n)); }
    static int Number(wxMenu* menu) { return static_cast<int>(reinterpret_cast<intptr_t>(menu)); }

private:
    // Indents by two spaces per level. A submenu line ends in " >" and its entries print one level
    // deeper, so a folder inside a tab's submenu shows its snippets at four spaces.
    void Print(int menu, int depth, std::vector<std::string>& lines) const {
        for (const Entry& e : menus[menu]) {
            const std::string indent(depth * 2, ' ');
            if (e.kind == Entry::Separator) {
                lines.push_back(indent + "---");
            } else if (e.kind == Entry::SubMenu) {
                lines.push_back(indent + e.label.utf8_string() + " >");
                Print(e.submenu, depth + 1, lines);
            } else {
                // For example "(&1)  clip 12 | 12 | 10000": the label, the help text (a clip id or
                // an S-prefixed snippet path and id), and the command id.
                lines.push_back(indent + e.label.utf8_string() + " | " + e.help.utf8_string() + " | " +
                                std::to_string(e.id));
            }
        }
    }
};

class ClipMenuBuilderTest : public HistoryFixture {
protected:
    // Count limits the history items, and mode places the snippets tabs. The tests show 0 for
    // none, 1 for above the clips and 2 for below them after a separator. The history part comes
    // from the callback, which hands the builder's sink and the count to the fixture's real
    // provider.
    wxMenu* Build(long count, long mode, const std::vector<SnippetsMenuTab>& tabs) {
        ClipMenuOptions options;
        options.countHistoryItems = count;
        options.snippetsMode = mode;
        // Thirty characters, so menu positions 0 to 29 get an accelerator and position 30 and
        // beyond get none.
        options.shortcutList = "1234567890QWERTYUIOPSFGHJKLXBM";
        return builder.Build(
            options, [this](ClipMenuSink& sink, int n) { provider.FillClipMenu(sink, n); }, tabs);
    }

    // Stores "clip 1" first and "clip N" last. The newest, clip N, heads the menu, and in a fresh
    // database each clip's id equals its number, as the help column shows.
    void StoreNumbered(int count) {
        for (int i = 1; i <= count; ++i)
            Store(wxString::Format("clip %d", i));
    }

    // Declared before builder, which is constructed with a reference to it.
    RecordingTarget target;
    ClipMenuBuilder builder{target};
};

using Lines = std::vector<std::string>;

} // namespace

// Traces over the 30-character list: index 0 takes '1', 9 takes '0', 10 takes 'Q' and 29 takes
// 'M'. Index 30 falls past the end, as do an empty list and index -1, so no prefix is added. Each
// '&' is doubled, so "&&" becomes "&&&&", and a tab becomes a blank.
TEST(ClipMenuRules, LabelsDoubleAmpersandsTurnTabsIntoBlanksAndTakeTheShortcut) {
    const wxString list = "1234567890QWERTYUIOPSFGHJKLXBM";
    EXPECT_EQ(MakeMenuLabel("Tom & Jerry\tgo", 0, list), "(&1)  Tom && Jerry go");
    EXPECT_EQ(MakeMenuLabel("ten", 9, list), "(&0)  ten");
    EXPECT_EQ(MakeMenuLabel("eleven", 10, list), "(&Q)  eleven");
    EXPECT_EQ(MakeMenuLabel("thirtieth", 29, list), "(&M)  thirtieth");
    EXPECT_EQ(MakeMenuLabel("31st", 30, list), "31st") << "past the list: no accelerator";
    EXPECT_EQ(MakeMenuLabel("x", 0, ""), "x");
    EXPECT_EQ(MakeMenuLabel("&&", -1, list), "&&&&");
}

// History types 0 to 5 keep their own number as the kind, and 6 or -1 fall back to 0. Snippet
// types map folder to 6, RTF to 2, text to 1 and clip to 7, with any other value giving 0.
TEST(ClipMenuRules, IconKindsAndPictures) {
    const int history[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {-1, 0}};
    for (const auto& [type, kind] : history)
        EXPECT_EQ(ClipMenuIconKind(type, false), kind) << type;
    const int snippet[][2] = {{SNT_FOLDER, 6}, {SNT_RTF, 2}, {SNT_TEXT, 1}, {3, 0}, {SNT_CLIP, 7}, {9, 0}};
    for (const auto& [type, kind] : snippet)
        EXPECT_EQ(ClipMenuIconKind(type, true), kind) << type;

    // The index picks a name from kClipMenuPngNames, so each check also pins that table's order.
    EXPECT_STREQ(kClipMenuPngNames[ClipMenuPngIndex(ClipTypeImage, false)], "bitmap");
    EXPECT_STREQ(kClipMenuPngNames[ClipMenuPngIndex(SNT_FOLDER, true)], "file");
    EXPECT_STREQ(kClipMenuPngNames[ClipMenuPngIndex(SNT_RTF, true)], "rtf");
    EXPECT_STREQ(kClipMenuPngNames[ClipMenuPngIndex(SNT_TEXT, true)], "text");
    EXPECT_STREQ(kClipMenuPngNames[ClipMenuPngIndex(SNT_CLIP, true)], "clip");
    EXPECT_EQ(ClipMenuPngIndex(7, false), 0) << "a history type has no snippet picture";
}

// A 400×250 frame on a 1280×1024 display is centred at ((1280-400)/2, (1024-250)/2) = (440, 387),
// then moved up and left by 100. Mode 1 opens 20 pixels below the point, but y = 30 falls back to
// the centre while y = 31 does not. Mode 0 always centres, and mode 2 opens at the point itself.
// On the monitor at x = 1280 the centre is (1280 + 200, 175).
TEST(ClipMenuRules, WhereTheMenuOpens) {
    const wxRect display(0, 0, 1280, 1024);
    const wxSize frame(400, 250);
    const wxPoint centred(440 - 100, 387 - 100);
    EXPECT_EQ(ClipMenuScreenPoint({500, 300}, 1, display, frame), wxPoint(500, 320));
    EXPECT_EQ(ClipMenuScreenPoint({500, 31}, 1, display, frame), wxPoint(500, 51));
    EXPECT_EQ(ClipMenuScreenPoint({500, 30}, 1, display, frame), centred) << "near the top: centred";
    EXPECT_EQ(ClipMenuScreenPoint({500, 300}, 0, display, frame), centred);
    EXPECT_EQ(ClipMenuScreenPoint({500, 300}, 2, display, frame), wxPoint(500, 300));
    EXPECT_EQ(ClipMenuScreenPoint({1500, 300}, 0, wxRect(1280, 0, 800, 600), frame), wxPoint(1480 - 100, 175 - 100))
        << "on the second monitor";
}

// A help text is either a clip id in digits, or "S" followed by a tab path, a '-' and a snippet
// id. An empty id, a non-numeric id or a value beyond the 32-bit range is rejected.
TEST(ClipMenuRules, HelpTextsNameAClipOrASnippet) {
    auto clip = ParseClipMenuHelp("1234");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->snippet);
    EXPECT_EQ(clip->id, 1234);

    auto snippet = ParseClipMenuHelp("S/Tab/2-15");
    ASSERT_TRUE(snippet);
    EXPECT_TRUE(snippet->snippet);
    EXPECT_EQ(snippet->tabPath, "/Tab/2");
    EXPECT_EQ(snippet->id, 15);

    for (const char* bad : {"", "S", "S/Tab/2", "S/Tab/2-", "S/Tab/2-x", "x12", "99999999999"})
        EXPECT_FALSE(ParseClipMenuHelp(bad)) << bad;
    EXPECT_EQ(ParseClipMenuHelp("12abc")->id, 12) << "the leading number counts";
}

// Of 12 clips, count 10 keeps clip 12 down to clip 3. Command ids start at 10000 and run on
// through the snippet (10010), so nextItemId 11 counts the items numbered. Mode 2 then adds the
// separator and the tab's submenu below the clips, for 13 lines in all.
TEST_F(ClipMenuBuilderTest, TenClipsNumberedThenASeparatorAndTheSnippetsTab) {
    StoreNumbered(12);
    OpenProvider snippets;
    snippets.Add(SNT_TEXT, "Greeting", 0, 1, "Hello");
    wxMenu* menu = Build(10, 2, {{"Snippets", "/Tab/2", &snippets.provider}});
    const Lines outline = target.Outline(menu);
    ASSERT_EQ(outline.size(), 13u);
    EXPECT_EQ(outline[0], "(&1)  clip 12 | 12 | 10000");
    EXPECT_EQ(outline[8], "(&9)  clip 4 | 4 | 10008");
    EXPECT_EQ(outline[9], "(&0)  clip 3 | 3 | 10009");
    EXPECT_EQ(outline[10], "---");
    EXPECT_EQ(outline[11], "(&C)  Snippets >");
    EXPECT_EQ(outline[12], "  (&1)  Greeting | S/Tab/2-1 | 10010");
    EXPECT_EQ(builder.historyItemsStart, 0);
    EXPECT_EQ(builder.nextItemId, 11);
}

// With 31 clips and room for 40, every clip is listed, but only the first 30 get an accelerator.
TEST_F(ClipMenuBuilderTest, ItemsPastTheShortcutListHaveNoPrefix) {
    StoreNumbered(31);
    wxMenu* menu = Build(40, 0, {});
    const Lines outline = target.Outline(menu);
    ASSERT_EQ(outline.size(), 31u) << "mode 0: no snippets, no separator";
    EXPECT_EQ(outline[29], "(&M)  clip 2 | 2 | 10029");
    EXPECT_EQ(outline[30], "clip 1 | 1 | 10030");
}

TEST_F(ClipMenuBuilderTest, TitlesWithAmpersandsAndTabs) {
    MCContentData clip = TextClip("a & b\tc");
    clip.title = "a & b\tc";
    Store(clip);
    wxMenu* menu = Build(10, 0, {});
    EXPECT_EQ(target.Outline(menu), Lines{"(&1)  a && b c | 1 | 10000"});
}

// Mode 1 builds the tabs first. The folder "Mail" (id 1) becomes a nested submenu with its own
// accelerator inside Work, and the empty second tab still gets its submenu. The separator follows,
// then the clips. Snippets take command ids 10000 and 10001, so the clips start at 10002, and
// historyItemsStart 3 is the position of the first clip in the top menu.
TEST_F(ClipMenuBuilderTest, SnippetsAboveTheClipsWithFoldersAsSubmenus) {
    StoreNumbered(2);
    OpenProvider first("first.sdb");
    const int folder = first.Add(SNT_FOLDER, "Mail", 0, 1);
    first.Add(SNT_TEXT, "Sign & close", folder, 1, "Regards");
    first.Add(SNT_RTF, "Bold", 0, 2, "{\\rtf1 \\b x}");
    OpenProvider second("second.sdb");
    // The fake owner tab is given the same path that the tab entry passed to Build names.
    second.tab.tabPath = "/Tab/3";
    wxMenu* menu = Build(10, 1, {{"Work", "/Tab/2", &first.provider}, {"Empty", "/Tab/3", &second.provider}});
    EXPECT_EQ(target.Outline(menu), (Lines{
                                        "(&C)  Work >",
                                        "  (&1)  Mail >",
                                        "    (&1)  Sign && close | S/Tab/2-2 | 10000",
                                        "  (&2)  Bold | S/Tab/2-3 | 10001",
                                        "(&C)  Empty >",
                                        "---",
                                        "(&1)  clip 2 | 2 | 10002",
                                        "(&2)  clip 1 | 1 | 10003",
                                    }));
    EXPECT_EQ(builder.historyItemsStart, 3) << "the clips are numbered from the first of them";

    // menus[2] is Work's submenu, the second menu created, and its first entry is the Mail folder,
    // whose icon is the folder kind 6 in both fields.
    const RecordingTarget::Entry& mail = target.menus[2][0];
    ASSERT_TRUE(mail.icon);
    EXPECT_EQ(mail.icon->fluentKind, 6);
    EXPECT_EQ(mail.icon->pngIndex, 6);
    EXPECT_FALSE(target.menus[1][0].icon) << "the tab's submenu has no picture";
}

// Mode 2 appends the separator after the clips even when no tab follows it.
TEST_F(ClipMenuBuilderTest, BelowModeKeepsItsSeparatorWithoutSnippetsTabs) {
    StoreNumbered(1);
    EXPECT_EQ(target.Outline(Build(10, 2, {})), (Lines{"(&1)  clip 1 | 1 | 10000", "---"}));
}

TEST_F(ClipMenuBuilderTest, AboveModeWithoutSnippetsHasNoSeparator) {
    StoreNumbered(1);
    EXPECT_EQ(target.Outline(Build(10, 1, {})), (Lines{"(&1)  clip 1 | 1 | 10000"}));
}

// With a count of 0 and one tab, the tab's snippets sit directly in the top menu whatever the
// mode. With two tabs, each gets its own submenu and no separator is added.
TEST_F(ClipMenuBuilderTest, NoClipsAndOneSnippetsTabListsItsSnippetsDirectly) {
    StoreNumbered(3);
    OpenProvider snippets;
    snippets.Add(SNT_TEXT, "One", 0, 1, "1");
    snippets.Add(SNT_CLIP, "Two", 0, 2);
    for (long mode : {0, 1, 2}) {
        wxMenu* menu = Build(0, mode, {{"Snippets", "/Tab/2", &snippets.provider}});
        EXPECT_EQ(target.Outline(menu), (Lines{"(&1)  One | S/Tab/2-1 | 10000", "(&2)  Two | S/Tab/2-2 | 10001"}))
            << "mode " << mode << " is ignored";
    }
    OpenProvider other("other.sdb");
    wxMenu* two = Build(0, 2, {{"Snippets", "/Tab/2", &snippets.provider}, {"Other", "/Tab/4", &other.provider}});
    EXPECT_EQ(target.Outline(two), (Lines{"(&C)  Snippets >", "  (&1)  One | S/Tab/2-1 | 10000",
                                          "  (&2)  Two | S/Tab/2-2 | 10001", "(&C)  Other >"}));
}

// With the default options and no tabs, the only entry is one separator. The callback checks
// IsOpen, so the closed database is never asked for clips.
TEST_F(ClipMenuBuilderTest, AClosedHistoryAddsNoClips) {
    provider.CloseDatabase();
    ClipMenuOptions options;
    options.shortcutList = "123";
    wxMenu* menu = builder.Build(options,
                                 [this](ClipMenuSink& sink, int n) {
                                     if (provider.IsOpen())
                                         provider.FillClipMenu(sink, n);
                                 },
                                 {});
    EXPECT_EQ(target.Outline(menu), Lines{"---"});
}
