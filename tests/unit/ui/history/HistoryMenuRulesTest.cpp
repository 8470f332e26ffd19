// The history tab's menus as data: label entries with their ids, digits and escapes, the "Remove label" submenu,
// the star menu's flows, a few table rows and the toolbar's tooltips.
#include "ui/history/HistoryMenuRules.h"

#include <gtest/gtest.h>

using namespace qm::history;

namespace {

// Stored lists open and close with a comma. Shortcut digits run 4 to 9 and then 0, so the seventh
// label gets Alt+0 and the eighth gets none. The ids step by one from 11133 and 11237, as 11133 +
// 7 = 11140 for the eighth shows.
TEST(LabelMenuEntries, DefaultLabelsAmpersandsAndTheEighthLabel) {
    const auto entries = MakeLabelMenuEntries(",Important,R&D,Private,d,e,f,g,Eighth,");
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].labelsId, 11133);
    EXPECT_EQ(entries[0].labelsText, "Important\tAlt+4");
    EXPECT_EQ(entries[0].viewId, 11237);
    EXPECT_EQ(entries[0].viewText, "Important\tCtrl+Shift+4");
    // The quick-capture text puts the mnemonic digit and three spaces before the name. A label
    // without a digit gets five spaces instead, the same width in characters as "&4   ".
    EXPECT_EQ(entries[0].smartCaptureText, "&4   Important");
    // An ampersand shows as itself, not as a mnemonic.
    EXPECT_EQ(entries[1].label, "R&D");
    // The label field keeps the stored name, while every menu text doubles the ampersand, the
    // quick-capture text included.
    EXPECT_EQ(entries[1].labelsText, "R&&D\tAlt+5");
    EXPECT_EQ(entries[1].viewText, "R&&D\tCtrl+Shift+5");
    EXPECT_EQ(entries[1].smartCaptureText, "&5   R&&D");
    EXPECT_EQ(entries[5].labelsText, "f\tAlt+9");
    EXPECT_EQ(entries[6].labelsText, "g\tAlt+0");
    EXPECT_EQ(entries[6].viewText, "g\tCtrl+Shift+0");
    // The eighth label gets no shortcut.
    EXPECT_EQ(entries[7].labelsId, 11140);
    EXPECT_EQ(entries[7].labelsText, "Eighth");
    EXPECT_EQ(entries[7].viewText, "Eighth");
    EXPECT_EQ(entries[7].smartCaptureText, "     Eighth");
}

TEST(LabelMenuEntries, EmptyPartsEscapesAndTheRoomForIds) {
    // The leading empty parts are dropped and the escaped comma stays inside one label. So "c" is
    // the second entry and takes 11133 + 1 = 11134: ids follow the entries, not the split
    // positions.
    const auto entries = MakeLabelMenuEntries(",,a\\,b,,c,");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].label, "a,b");
    EXPECT_EQ(entries[1].label, "c");
    EXPECT_EQ(entries[1].labelsId, 11134);
    EXPECT_TRUE(MakeLabelMenuEntries(",").empty());
    EXPECT_TRUE(MakeLabelMenuEntries("").empty());

    // 150 labels run past kMaxLabelEntries. The list is cut to that count, and the last entry's
    // ids stay inside the set-label and view ranges.
    wxString many = ",";
    for (int i = 0; i < 150; ++i)
        many << "L" << i << ",";
    const auto limited = MakeLabelMenuEntries(many);
    ASSERT_EQ(limited.size(), static_cast<size_t>(kMaxLabelEntries));
    EXPECT_LE(limited.back().labelsId, ID_CH_SET_LABEL_LAST);
    EXPECT_LE(limited.back().viewId, 11337);
}

TEST(RemoveLabelEntries, OnlyLabelsTheClipsCarryAtTheirSplitPositions) {
    const wxString labels = ",Work,R&D,Private,";
    // The clip's list has an empty part between Work and Private, which is skipped. Each removal
    // id is 11031 plus the label's split position in the defined list, so Work at 1 gives 11032
    // and Private at 3 gives 11034.
    const auto entries = MakeRemoveLabelEntries(labels, ",Work,,Private,");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 11032); // split position 1
    EXPECT_EQ(entries[0].text, "Work");
    EXPECT_EQ(entries[1].id, 11034);
    EXPECT_EQ(entries[1].text, "Private");
    const auto rd = MakeRemoveLabelEntries(labels, ",R&D,");
    ASSERT_EQ(rd.size(), 1u);
    EXPECT_EQ(rd[0].text, "R&&D");
    EXPECT_TRUE(MakeRemoveLabelEntries(labels, ",").empty());
    // Back from the ids to the labels as stored.
    EXPECT_EQ(LabelOfRemoveLabelId(labels, 11033), "R&D");
    // Position 0 of ",Work,R&D,Private," is the empty part before the first comma, so 11031 names
    // no label; 11099 lies past the list.
    EXPECT_EQ(LabelOfRemoveLabelId(labels, 11031), "");
    EXPECT_EQ(LabelOfRemoveLabelId(labels, 11099), "");
    // Set-label ids count entries without empty parts. In ",,a,R&D," the entries are a and R&D, so
    // 11134 is the second and 11135 is past the end.
    EXPECT_EQ(LabelOfSetLabelId(",,a,R&D,", 11134), "R&D");
    EXPECT_EQ(LabelOfSetLabelId(",,a,R&D,", 11135), "");
    // Never beyond the removal ids.
    wxString many = ",";
    for (int i = 0; i < 150; ++i)
        many << "L" << i << ",";
    // With every label on the clip, the entries would run past the removal range, so they stop at
    // ID_CH_REMOVE_LABEL_LAST.
    const auto limited = MakeRemoveLabelEntries(many, many);
    ASSERT_FALSE(limited.empty());
    EXPECT_EQ(limited.back().id, ID_CH_REMOVE_LABEL_LAST);
}

TEST(StarMenu, Flows) {
    const std::vector<wxString> none;
    const std::vector<wxString> labels = {"Work", "Private"};
    // The empty star of an unstarred clip without labels: star it, no menu.
    StarMenuPlan plan = PlanStarMenu({false}, none, ",");
    EXPECT_TRUE(plan.starFirst);
    EXPECT_FALSE(plan.showMenu);
    // With labels defined: star it and show the menu.
    plan = PlanStarMenu({false}, labels, ",");
    EXPECT_TRUE(plan.starFirst);
    EXPECT_TRUE(plan.showMenu);
    // Already starred: the menu, even without labels.
    plan = PlanStarMenu({true}, none, ",");
    EXPECT_FALSE(plan.starFirst);
    EXPECT_TRUE(plan.showMenu);
    // Three clips of which two carry Work: unchecked; all three carry Private: checked.
    plan = PlanStarMenu({true, true, true}, labels, ",Work,Private,,Private,,Work,Private,");
    EXPECT_EQ(plan.checked, (std::vector<bool>{false, true}));
    // A label whose name is the end of another does not count for it.
    plan = PlanStarMenu({true}, {"ork"}, ",Work,");
    EXPECT_EQ(plan.checked, (std::vector<bool>{false}));

    const std::vector<int> ids = {201, 202};
    const std::vector<bool> checked = {false, true};
    // In these calls 200 is the remove-star id and 11132 the manage-labels id. A label id picks
    // its index in ids, and the checked flag at that index chooses removal over adding, as 202 at
    // index 1 shows.
    EXPECT_EQ(DecideStarChoice(200, 200, 11132, ids, checked).choice, StarChoice::RemoveStar);
    EXPECT_EQ(DecideStarChoice(11132, 200, 11132, ids, checked).choice, StarChoice::ManageLabels);
    const StarMenuAction add = DecideStarChoice(201, 200, 11132, ids, checked);
    EXPECT_EQ(add.choice, StarChoice::AddLabel);
    EXPECT_EQ(add.label, 0);
    const StarMenuAction remove = DecideStarChoice(202, 200, 11132, ids, checked);
    EXPECT_EQ(remove.choice, StarChoice::RemoveLabel);
    EXPECT_EQ(remove.label, 1);
    EXPECT_EQ(DecideStarChoice(wxID_NONE, 200, 11132, ids, checked).choice, StarChoice::Nothing);
}

TEST(HistoryMenus, RowsOfTheTables) {
    const struct {
        const MenuSpec& menu;
        int id;
        const char* text;
        const char* icon;
    } rows[] = {
        {FileMenu(), 5022, "&Options...\tF4", "options"},
        {FileMenu(), 10107, "&Minimize to tray\tEsc", "hide"},
        {FileMenu(), 11025, "Advanced &search\tCtrl+F5", ""},
        {ClipMenu(), 11007, "&Paste to active window\t Enter \\ Space \\ Arrow Right", "paste_clipboard"},
        {ClipMenu(), 11010, "C&opy as plain text\t Ctrl + Shift + Insert", "plain_copy"},
        {ClipMenu(), 11340, "Rich Text (RTF)\tCtrl+Alt+N", "snippet_rtf"},
        {ViewMenu(), 11344, "&All (slow!)", ""},
        {ViewMenu(), 11236, "&Unstarred\tCtrl+Shift+3", ""},
        {LabelsMenu(), 11028, "&Add star\tAlt+1", "starred"},
        {LabelsMenu(), 11132, "&Manage labels", "labels"},
        {HelpMenu(), 10118, "&Facebook", "facebook"},
        {HelpMenu(), 5014, "&About Quillmere\tAlt+F1", "information"},
    };
    // Each row is looked up by id in its menu, then its full text and its icon name are compared.
    // An empty icon means the entry has none.
    for (const auto& row : rows) {
        const MenuEntry* entry = FindMenuEntry(row.menu, row.id);
        ASSERT_NE(entry, nullptr) << row.id;
        EXPECT_EQ(MenuEntryText(*entry), row.text);
        EXPECT_STREQ(entry->icon, row.icon) << row.id;
    }
    EXPECT_EQ(ClipMenu().size(), 11u);
    EXPECT_EQ(LabelsMenu().size(), 5u) << "the fixed entries before the labels";
    EXPECT_EQ(ViewMenu().size(), 5u);
    EXPECT_EQ(LabelsMenuTitle(), "&Labels");
    EXPECT_EQ(ShowLessMenuText(100), "&Less (100)\t Ctrl + F1");
    EXPECT_EQ(ShowMoreMenuText(1000), "&More (1000)\t Ctrl + F1");
}

TEST(HistoryToolbar, ToolsAndTooltips) {
    const auto& tools = HistoryToolbarTools();
    ASSERT_EQ(tools.size(), 8u);
    EXPECT_EQ(tools[0].id, 11007);
    // The tooltip matches the clip menu text of 11007 with the ampersand gone and the shortcut
    // after the tab put in parentheses without its leading blank.
    EXPECT_EQ(ToolTooltip(tools[0]), "Paste to active window (Enter \\ Space \\ Arrow Right)");
    EXPECT_EQ(ToolTooltip(tools[2]), "Type in (Ctrl + Z)");
    EXPECT_EQ(tools[3].id, 0);
    EXPECT_EQ(ToolTooltip(tools[4]), "Move up (Ctrl + Arrow Up)");
    EXPECT_EQ(ToolTooltip(tools[7]), "Delete (Ctrl + Delete)");
}

} // namespace
