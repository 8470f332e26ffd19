// The snippets provider's row operations, tree and menu fills.
#include "unit/core/snippets/SnippetsFixture.h"

#include "common/LogCapture.h"
#include "core/clip/MCContentDataBase.h"
#include "core/snippets/SNDataBase.h"
#include "core/clip/StandardClipboardFormats.h"

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// Exercises SNDataProvider's row operations against a real database file: saving and reading
// items, deleting with renumbering, copying subtrees within one database or from another, and
// filling a tree or a paste menu. OpenProvider bundles a manual clock, a fake owner tab and a
// provider opened on a fresh temporary file. Its Add saves one item and returns the id the save
// assigned. MenuRecorder stands in for the menu sink: it logs each call as a line and hands back
// id * 100 as a fake submenu, so the nesting shows in the recorded parent values.
struct OpenProvider {
    ManualClock clock;
    FakeOwnerTab tab;
    SNDataProvider provider{&tab, false, &clock};

    // Each instance gets its own temporary folder, so two OpenProviders in one test never share a
    // file.
    explicit OpenProvider(const char* name = "rows.sdb") {
        EXPECT_TRUE(provider.Open(Path(MakeTempDir("snippets") / name), wxString()));
    }

    // Each call is one SaveSnippetData. A failed save is only recorded, and the returned id is
    // whatever the item holds.
    int Add(int type, const wxString& name, int pid, int pos, const wxString& data = wxString(),
            const wxString& description = wxString()) {
        auto item = CreateSnippetItem(type);
        item->pid = pid;
        item->pos = pos;
        item->name = name;
        item->data = data;
        item->description = description;
        EXPECT_TRUE(provider.SaveSnippetData(item));
        return item->id;
    }
};

class MenuRecorder : public SnippetMenuSink {
public:
    std::string lines;
    // A line holds the parent menu, id, type, name and tab path. The returned id * 100 becomes the
    // parent of a folder's children, so folder 1's children report 100.
    wxMenu* AddSnippetMenuItem(wxMenu* menu, int id, int type, const wxString& name, const wxString& tabPath) override {
        lines += std::to_string(reinterpret_cast<intptr_t>(menu)) + " " + std::to_string(id) + " " +
                 std::to_string(type) + " " + U8(name) + " " + U8(tabPath) + "\n";
        return reinterpret_cast<wxMenu*>(static_cast<intptr_t>(id * 100));
    }
};

} // namespace

// The first save of a new item assigns id 1. Saving the same item again updates that row instead
// of adding one, as the single root child shows. Quotes in the data round-trip unchanged.
TEST(SnippetsProviderRows, SaveInsertsThenUpdatesTheSameRow) {
    OpenProvider p;
    auto item = CreateSnippetItem(SNT_TEXT);
    item->pid = 0;
    item->pos = 1;
    item->name = "n";
    item->data = "it's \"quoted\"";
    ASSERT_TRUE(p.provider.SaveSnippetData(item));
    EXPECT_EQ(item->id, 1);
    item->description = "d";
    ASSERT_TRUE(p.provider.SaveSnippetData(item));
    EXPECT_EQ(item->id, 1);
    auto read = p.provider.GetSnippetData(1);
    ASSERT_TRUE(read);
    EXPECT_TRUE(std::dynamic_pointer_cast<SNDataText>(read));
    EXPECT_EQ(U8(read->data), "it's \"quoted\"");
    EXPECT_EQ(U8(read->description), "d");
    EXPECT_EQ(p.provider.GetCountChildForId(0), 1);

    // A missing id and a field name carrying SQL text each give an empty result and one assertion,
    // three in all. Only the first two messages are compared exactly.
    AssertCapture asserts;
    EXPECT_FALSE(p.provider.GetSnippetData(99));
    EXPECT_EQ(U8(p.provider.GetSnippetFieldText(99, "data")), "");
    EXPECT_EQ(U8(p.provider.GetSnippetFieldText(1, "name FROM common; --")), "");
    ASSERT_EQ(asserts.Entries().size(), 3u);
    EXPECT_EQ(asserts.Entries()[0].message, "Can't get DATA for snippet.\n Error (2111): Result is empty");
    EXPECT_EQ(asserts.Entries()[1].message, "Can't get ToolTip for snippet.\n Error (2110): Result is empty");
}

// When the row was removed behind the provider's back, saving the edited item fails without an
// assertion, without setting dirty and without inserting a new row.
TEST(SnippetsProviderRows, SavingARowThatHasGoneFails) {
    OpenProvider p;
    const int id = p.Add(SNT_TEXT, "kept", 0, 1, "text");
    auto edited = p.provider.GetSnippetData(id);
    ASSERT_TRUE(edited);
    p.provider.GetDatabase()->ExecuteUpdate("DELETE FROM common");
    // dirty is cleared by hand, so the check below shows that the failed save did not set it.
    p.provider.dirty = false;
    edited->data = "edited";
    AssertCapture asserts;
    EXPECT_FALSE(p.provider.SaveSnippetData(edited)) << "an UPDATE that changes no row stored nothing";
    EXPECT_TRUE(asserts.Entries().empty());
    EXPECT_FALSE(p.provider.dirty);
    EXPECT_EQ(p.provider.GetCountChildForId(0), 0) << "and inserted nothing either";
}

// A clip item is stored as a blob that starts with the gzip signature. It reads back with the same
// formats in the same order, names, ids and bytes alike, including a binary format.
TEST(SnippetsProviderRows, ClipSnippetKeepsItsFormatsAsACompressedBlob) {
    OpenProvider p;
    auto clip = std::static_pointer_cast<SNDataClip>(CreateSnippetItem(SNT_CLIP));
    clip->pid = 0;
    clip->pos = 1;
    clip->name = "clip";
    clip->content->AddTextFormat("hello", CF_UNICODETEXT);
    auto html = std::make_shared<MCFormatData>();
    html->name = "HTML Format";
    html->id = GetFormatIdByName("HTML Format");
    // Embedded zero bytes and 0xFF would be cut off or mangled by any handling that treats the
    // data as text.
    const unsigned char bytes[] = {0, 1, 2, 0xFF, 0};
    html->data.AppendData(bytes, sizeof bytes);
    clip->content->AddFormat(html);
    ASSERT_TRUE(p.provider.SaveSnippetData(clip));

    wxSQLite3ResultSet raw =
        p.provider.GetDatabase()->ExecuteQuery("SELECT typeof(data), hex(substr(data, 1, 2)) FROM common");
    ASSERT_TRUE(raw.NextRow());
    EXPECT_EQ(U8(raw.GetString(0)), "blob");
    EXPECT_EQ(U8(raw.GetString(1)), "1F8B"); // gzip

    auto read = std::dynamic_pointer_cast<SNDataClip>(p.provider.GetSnippetData(clip->id));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->content->formats.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& a = *clip->content->formats[i];
        const auto& b = *read->content->formats[i];
        EXPECT_EQ(U8(a.name), U8(b.name));
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.Bytes()), a.Size()),
                  std::string(reinterpret_cast<const char*>(b.Bytes()), b.Size()));
    }
}

// Deleting folder b (id 2) also removes b1, b11 and b2 (ids 3 to 5). The later root siblings c and
// d move from pos 3 and 4 to 2 and 3 and keep their ids.
TEST(SnippetsProviderRows, DeletingRenumbersTheLaterSiblingsAndRemovesTheSubtree) {
    OpenProvider p;
    p.Add(SNT_TEXT, "a", 0, 1);
    const int folder = p.Add(SNT_FOLDER, "b", 0, 2);
    const int inner = p.Add(SNT_FOLDER, "b1", folder, 1);
    p.Add(SNT_TEXT, "b11", inner, 1);
    p.Add(SNT_TEXT, "b2", folder, 2);
    p.Add(SNT_TEXT, "c", 0, 3);
    p.Add(SNT_TEXT, "d", 0, 4);
    ASSERT_TRUE(p.provider.DeleteSnippet(folder));
    EXPECT_EQ(Rows(*p.provider.GetDatabase()), "1 0 1 2 a\n6 0 2 2 c\n7 0 3 2 d\n");
    EXPECT_TRUE(p.provider.dirty);
}

// Copying folder f into target repeats its whole subtree under id 4. Copying f into itself or into
// its child g returns 0, raises one assertion and leaves the table unchanged.
TEST(SnippetsProviderRows, CopyTakesTheSubtreeAndRefusesATargetInsideTheItem) {
    OpenProvider p;
    const int folder = p.Add(SNT_FOLDER, "f", 0, 1);
    const int inner = p.Add(SNT_FOLDER, "g", folder, 1);
    p.Add(SNT_TEXT, "t", inner, 1);
    const int target = p.Add(SNT_FOLDER, "target", 0, 2);

    const int copy = p.provider.CopySnippet(folder, target);
    // Ids 1 to 4 exist, so the copied folder is 5, its child 6 and the grandchild 7.
    EXPECT_EQ(copy, 5);
    EXPECT_EQ(Rows(*p.provider.GetDatabase()), "1 0 1 0 f\n2 1 1 0 g\n3 2 1 2 t\n4 0 2 0 target\n"
                                               "5 4 1 0 f\n6 5 1 0 g\n7 6 1 2 t\n");

    const std::string before = Rows(*p.provider.GetDatabase());
    for (int into : {folder, inner}) {
        AssertCapture asserts;
        EXPECT_EQ(p.provider.CopySnippet(folder, into), 0);
        ASSERT_EQ(asserts.Entries().size(), 1u);
        EXPECT_NE(asserts.Entries()[0].message.find("Can't copy snippet.\n Error ("), std::string::npos);
    }
    EXPECT_EQ(Rows(*p.provider.GetDatabase()), before);
}

// Copying from another provider places the copy after the target's last root item, at pos 2. The
// copied children x, y and z get pos 1, 2 and 3 whatever their source positions 7, 3 and 9, and
// the clip keeps its text format.
TEST(SnippetsProviderRows, CopyFromAnotherDatabaseGoesToTheEndAndNumbersTheChildren) {
    OpenProvider source("source.sdb");
    const int folder = source.Add(SNT_FOLDER, "f", 0, 1);
    source.Add(SNT_TEXT, "x", folder, 7);
    source.Add(SNT_TEXT, "y", folder, 3);
    auto clip = std::static_pointer_cast<SNDataClip>(CreateSnippetItem(SNT_CLIP));
    clip->pid = folder;
    clip->pos = 9;
    clip->name = "z";
    clip->content->AddTextFormat("clip text", CF_UNICODETEXT);
    ASSERT_TRUE(source.provider.SaveSnippetData(clip));

    OpenProvider target("target.sdb");
    target.Add(SNT_TEXT, "here", 0, 1);
    const int copy = target.provider.CopySnippetFromOtherDB(&source.provider, folder);
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(Rows(*target.provider.GetDatabase()), "1 0 1 2 here\n2 0 2 0 f\n3 2 1 2 x\n4 2 2 2 y\n5 2 3 4 z\n");
    auto copied = std::dynamic_pointer_cast<SNDataClip>(target.provider.GetSnippetData(5));
    ASSERT_TRUE(copied && copied->content->GetFormat(CF_UNICODETEXT));

    AssertCapture asserts;
    // An unknown source id returns 0 with one assertion, and the target still has only its two
    // root items.
    EXPECT_EQ(target.provider.CopySnippetFromOtherDB(&source.provider, 99), 0);
    ASSERT_EQ(asserts.Entries().size(), 1u);
    EXPECT_EQ(asserts.Entries()[0].message, "Can't copy snippet to other database.\n Error (2134): Result is empty");
    EXPECT_EQ(target.provider.GetCountChildForId(0), 2);
}

// FillTree lists each level by pos with folders and leaves mixed, selects the first item and tells
// the owner tab when filling starts and ends. A pattern with % wildcards keeps only the matching
// items and the folders leading to them, matching regardless of ASCII case.
TEST(SnippetsProviderRows, FillTreeShowsFoldersInOrderAndSearchKeepsOnlyPathsToMatches) {
    OpenProvider p;
    const int a = p.Add(SNT_FOLDER, "A", 0, 2);
    const int b = p.Add(SNT_FOLDER, "B", a, 1);
    p.Add(SNT_TEXT, "deep", b, 1, "the needle here");
    p.Add(SNT_RTF, "rich", b, 2, "{\\rtf1 needle}", "plain");
    p.Add(SNT_FOLDER, "Empty", 0, 3);
    p.Add(SNT_TEXT, "Top", 0, 1, "hay");
    p.Add(SNT_RTF, "described", 0, 4, "{\\rtf1 x}", wxString::FromUTF8("Ünïcode NEEDLE"));

    FakeTree tree;
    ASSERT_TRUE(p.provider.FillTree(tree, {}, 0, wxString()));
    EXPECT_EQ(tree.Outline(), "Top\nA\n  B\n    deep\n    rich\nEmpty\ndescribed\n");
    EXPECT_EQ(U8(tree.nodes[tree.root].text), "root");
    // frozen is back at 0, so each freeze during the fill was matched by a thaw.
    EXPECT_EQ(tree.frozen, 0);
    EXPECT_EQ(p.tab.fillingChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(U8(tree.nodes[tree.selected].text), "Top");
    // The root's second child is A, because Top has pos 1. Below it come B and then deep, whose
    // image is its type and whose data carries row id 3.
    const FakeTree::Node& deep =
        tree.nodes[tree.nodes[tree.nodes[tree.nodes[tree.root].children[1]].children[0]].children[0]];
    EXPECT_EQ(deep.image, SNT_TEXT);
    EXPECT_EQ(deep.data.id, 3);

    ASSERT_TRUE(p.provider.FillTree(tree, {}, 0, "%needle%"));
    // Text snippets match by their text, the others by their description (never their RTF).
    EXPECT_EQ(tree.Outline(), "A\n  B\n    deep\ndescribed\n");
    // A pattern without matches empties the outline but keeps the root item.
    ASSERT_TRUE(p.provider.FillTree(tree, {}, 0, "%nothing%"));
    EXPECT_EQ(tree.Outline(), "");
    EXPECT_TRUE(tree.root);
}

// An SNT_INVALID row ends the fill of its level, so "after" at pos 3 never appears and the tree is
// still left unfrozen. The tree fill, the menu fill and the insert of that row each raise the same
// assertion.
TEST(SnippetsProviderRows, InvalidRowsStopTheirLevel) {
    OpenProvider p;
    p.Add(SNT_TEXT, "first", 0, 1);
    p.Add(SNT_INVALID, "bad", 0, 2);
    p.Add(SNT_TEXT, "after", 0, 3);
    FakeTree tree;
    AssertCapture asserts;
    p.provider.FillTree(tree, {}, 0, wxString());
    EXPECT_EQ(tree.Outline(), "first\n");
    EXPECT_EQ(tree.frozen, 0);
    MenuRecorder menu;
    EXPECT_FALSE(p.provider.FillClipMenu(menu, nullptr, 0));
    EXPECT_FALSE(p.provider.InsertItemInTree(tree, FakeTree::Item(tree.root), {}, 2).IsOk());
    ASSERT_EQ(asserts.Entries().size(), 3u);
    for (const auto& e : asserts.Entries()) {
        EXPECT_EQ(e.message, "Invalid Item???");
        EXPECT_EQ(e.condition, "type != SNFrame::SNT_INVALID");
    }
}

// A copy made with target 0 is inserted right after the first root item, children included.
// UpdateFolderPosFromTree then writes the tree order back to pos, so the copy gets 2 and x moves
// from 2 to 3.
TEST(SnippetsProviderRows, InsertAndRenumberFollowTheTree) {
    OpenProvider p;
    const int folder = p.Add(SNT_FOLDER, "f", 0, 1);
    p.Add(SNT_TEXT, "inside", folder, 1);
    const int x = p.Add(SNT_TEXT, "x", 0, 2);
    FakeTree tree;
    p.provider.FillTree(tree, {}, 0, wxString());
    const SnippetTreeItem root = FakeTree::Item(tree.root);
    const SnippetTreeItem first = tree.GetChildren(root)[0];
    // A copy of the folder, inserted right after it, comes with its children.
    const int copy = p.provider.CopySnippet(folder, 0);
    ASSERT_TRUE(p.provider.InsertItemInTree(tree, root, first, copy).IsOk());
    EXPECT_EQ(tree.Outline(), "f\n  inside\nf\n  inside\nx\n");
    p.provider.UpdateFolderPosFromTree(tree, root);
    EXPECT_EQ(U8(p.provider.GetSnippetFieldText(copy, "pos")), "2");
    EXPECT_EQ(U8(p.provider.GetSnippetFieldText(x, "pos")), "3");

    AssertCapture asserts;
    // An empty parent item is refused with an assertion instead of being walked.
    p.provider.UpdateFolderPosFromTree(tree, {});
    ASSERT_EQ(asserts.Entries().size(), 1u);
    EXPECT_EQ(asserts.Entries()[0].message, "UpdateFolderPosFromTree: parent is NULL");
}

// FillClipMenu adds items in pos order. top (pos 1) and then folder f go on menu 7, and f's child
// goes on the submenu 100 that the recorder returned for id 1, each with the tab path. After
// CloseDatabase it returns false without logging, asserting or adding anything.
TEST(SnippetsProviderRows, PasteMenuNestsFoldersAndAClosedDatabaseAddsNothing) {
    OpenProvider p;
    p.tab.tabPath = "/Tab/4";
    const int folder = p.Add(SNT_FOLDER, "f", 0, 2);
    p.Add(SNT_TEXT, "in", folder, 1);
    p.Add(SNT_TEXT, "top", 0, 1);
    MenuRecorder menu;
    EXPECT_TRUE(p.provider.FillClipMenu(menu, reinterpret_cast<wxMenu*>(7), 0));
    EXPECT_EQ(menu.lines, "7 3 2 top /Tab/4\n7 1 0 f /Tab/4\n100 2 2 in /Tab/4\n");

    p.provider.CloseDatabase();
    MenuRecorder closed;
    LogCapture log;
    AssertCapture asserts;
    EXPECT_FALSE(p.provider.FillClipMenu(closed, nullptr, 0));
    EXPECT_EQ(closed.lines, "");
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(asserts.Entries().empty());
}
