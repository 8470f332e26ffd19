// The snippets provider's fills of the snippets tree and the paste menu, folder positions, and the demo snippets.
#include "core/snippets/SNDataProvider.h"

#include "core/db/Savepoint.h"

#include "core/snippets/SNDataBase.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <sqlite3.h>

namespace {

// Used only when a search is given. Folders always match, so the recursion can reach matches
// inside them. A text snippet matches by name or data, any other non-folder by name or
// description. The same search text is bound to all three LIKE slots as the pattern itself, so any
// % or _ wildcards must already be in it.
const char* const SearchChildren =
    "SELECT name, id, type FROM common WHERE pid = ? AND (    type = ? OR (        type != ? AND (            name "
    "LIKE ?             OR (type = ? AND data LIKE ?)             OR (type != ? AND description LIKE ?)        )    "
    ")) ORDER BY pos";

// Raises the wx assertion only when an assert handler is installed. Each caller then stops its own
// loop over the rows.
void FailInvalidItem() {
    if (wxTheAssertHandler)
        wxOnAssert(__FILE__, __LINE__, __func__, "type != SNFrame::SNT_INVALID", "Invalid Item???");
}

} // namespace

// Fills depth-first, one SELECT per folder, in `pos` order. A call with an invalid `parent` is the
// top-level call: it clears the tree, adds a hidden root carrying {0, SNT_FOLDER}, and freezes the
// tree around the whole fill. With a search, a folder that ends up with no children is removed
// again, so only the paths to matches remain. The result is false when any level hit an invalid
// type or an SQLite error; the levels above still list their other rows.
bool SNDataProvider::FillTree(SnippetTreeSink& tree, SnippetTreeItem parent, std::int32_t parentId,
                              const wxString& search) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    const bool topLevel = !parent.IsOk();
    if (topLevel) {
        tree.FreezeParent();
        if (ownerTab)
            ownerTab->SetTreeFilling(true);
        // The tree is emptied before the root is added, so each top-level fill starts over.
        tree.DeleteAllItems();
        parent = tree.AddRoot("root", {0, SNT_FOLDER});
    }
    bool ok = true;
    try {
        wxSQLite3ResultSet rows;
        // `parentId` is an integer, so formatting it into the text needs no binding.
        if (search.empty()) {
            rows = db->ExecuteQuery(
                wxString::Format("SELECT name, id, type FROM common WHERE pid = %i ORDER BY pos", parentId));
        } else {
            wxSQLite3Statement statement = db->PrepareStatement(SearchChildren);
            statement.Bind(1, parentId);
            statement.Bind(2, static_cast<int>(SNT_FOLDER));
            statement.Bind(3, static_cast<int>(SNT_FOLDER));
            statement.Bind(4, search);
            statement.Bind(5, static_cast<int>(SNT_TEXT));
            statement.Bind(6, search);
            statement.Bind(7, static_cast<int>(SNT_TEXT));
            statement.Bind(8, search);
            rows = statement.ExecuteQuery();
        }
        while (rows.NextRow()) {
            const int type = rows.GetInt(2, 0);
            if (type == SNT_INVALID) {
                FailInvalidItem();
                ok = false;
                // This stops only the current folder's rows; the caller's loop goes on with its
                // next sibling.
                break;
            }
            const int id = rows.GetInt(1, 0);
            SnippetTreeItem item = tree.AppendItem(parent, rows.GetString(0, wxString()), type, {id, type});
            if (type == SNT_FOLDER) {
                // The recursive call comes first in the `&&` so that a failure seen earlier cannot
                // skip filling this folder.
                ok = FillTree(tree, item, id, search) && ok;
                // For example, searching "mail" under a folder "Thanks..." whose children all fail
                // to match leaves it empty, and it is deleted. A folder whose own name matches is
                // removed just the same.
                if (!search.empty() && !tree.HasChildren(item))
                    tree.Delete(item);
            }
        }
    } catch (const wxSQLite3Exception& e) {
        // Masking with 0xFF keeps the primary SQLite result code from an extended one.
        wxLogError("FillTree error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        ok = false;
    }
    // This also runs after an error or an invalid row, so a top-level fill always selects, clears
    // the filling flag and thaws the tree.
    if (topLevel) {
        tree.SelectFirstVisible();
        if (ownerTab)
            ownerTab->SetTreeFilling(false);
        tree.ThawParent();
    }
    return ok;
}

// Reads a single row by id and places it after `previous`, or as the last child when `previous` is
// invalid. A folder also gets its whole subtree, unfiltered. The result is an invalid item for a
// missing id, an invalid type or an SQLite error. A failed subtree fill still returns the folder
// item.
SnippetTreeItem SNDataProvider::InsertItemInTree(SnippetTreeSink& tree, SnippetTreeItem parent,
                                                 SnippetTreeItem previous, std::int32_t snippetId) {
    wxCHECK_MSG(db && db->IsOpen(), {}, "Database should be opened");
    try {
        wxSQLite3ResultSet row =
            db->ExecuteQuery(wxString::Format("SELECT name, type FROM common WHERE id = %i", snippetId));
        // A missing row is raised as an exception so it goes through the same logging as SQLite
        // errors.
        if (!row.NextRow())
            throw wxSQLite3Exception(SQLITE_NOTFOUND, "Result is empty");
        const int type = row.GetInt(1, 0);
        if (type == SNT_INVALID) {
            FailInvalidItem();
            return {};
        }
        const wxString name = row.GetString(0, wxString());
        SnippetTreeItem item = previous.IsOk() ? tree.InsertItem(parent, previous, name, type, {snippetId, type})
                                               : tree.AppendItem(parent, name, type, {snippetId, type});
        if (type == SNT_FOLDER)
            FillTree(tree, item, snippetId, wxString());
        return item;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("InsertItemInTree error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return {};
    }
}

// Builds the paste menu the same way FillTree builds the tree: one query per folder in `pos`
// order, with the tab path passed to every entry. A null `db` only returns false here. When the
// sink returns no submenu for a folder, that folder's children are skipped. A nested call's result
// is ignored, so only the top level's own failure reaches the caller.
bool SNDataProvider::FillClipMenu(SnippetMenuSink& owner, wxMenu* menu, std::int32_t parentId) {
    if (!db || !db->IsOpen())
        return false;
    const wxString tabPath = ownerTab ? ownerTab->GetTabPath() : wxString();
    try {
        wxSQLite3ResultSet rows = db->ExecuteQuery(
            wxString::Format("SELECT name, id, type FROM common WHERE pid = %i ORDER BY pos", parentId));
        while (rows.NextRow()) {
            const int type = rows.GetInt(2, 0);
            if (type == SNT_INVALID) {
                FailInvalidItem();
                return false;
            }
            const int id = rows.GetInt(1, 0);
            wxMenu* submenu = owner.AddSnippetMenuItem(menu, id, type, rows.GetString(0, wxString()), tabPath);
            if (type == SNT_FOLDER && submenu)
                FillClipMenu(owner, submenu, id);
        }
        return true;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("FillTree error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return false;
    }
}

// Renumbers the folder's direct children from 1 in the tree's order, inside one savepoint. For
// children A, B (no data) and C, A gets pos 1 and C gets pos 3.
void SNDataProvider::UpdateFolderPosFromTree(SnippetTreeSink& tree, SnippetTreeItem folder) {
    wxCHECK_RET(db && db->IsOpen(), "Database should be opened");
    wxCHECK_RET(!readOnly, "Database should be writable");
    if (!folder.IsOk()) {
        if (wxTheAssertHandler)
            wxOnAssert(__FILE__, __LINE__, __func__, "parent.IsOk()", "UpdateFolderPosFromTree: parent is NULL");
        return;
    }
    try {
        qm::Savepoint transaction(*db);
        int position = 1;
        for (SnippetTreeItem child : tree.GetChildren(folder)) {
            // An item without data keeps its place in the count: positions follow what the user sees.
            if (std::optional<SnippetItemData> data = tree.GetMyItemData(child))
                db->ExecuteUpdate(wxString::Format("UPDATE common SET pos = %i WHERE id = %i", position, data->id));
            ++position;
        }
        // The savepoint is released and a save requested only after every update has succeeded; an
        // exception skips both.
        transaction.Release();
        NeedSaveDatabase();
    } catch (const wxSQLite3Exception& e) {
        wxLogError("UpdateFolderPosFromTree does not work.\n Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
    }
}

// Inserts the rows in array order with one prepared statement. Each `pid` refers to the id an
// earlier row in the array receives, so the rows can't be reordered. `pos` numbers each parent's
// children from 1.
void SNDataProvider::CreateDemoSnippets() {
    wxCHECK_RET(!readOnly, "Database should be writable");
    struct Row {
        int pid;
        int pos;
        int type;
        wxString name;
        wxString data;
    };
    // Ids 3, 4 and 8 are what "Emails", "Information" and "Thanks..." receive in a new table.
    const Row rows[] = {
        {0, 1, SNT_TEXT, _("How to use"),
         _("1. Place the cursor in the text field where you want to paste.\n2. Press the main hotkey (Ctrl+D by "
           "default).\n3. Select a snippet and press Enter or double-click it to paste the text.\n4. You can also "
           "press Ctrl+C to copy the text to the Windows clipboard.")},
        {0, 2, SNT_TEXT, _("How to delete demo text"),
         _("Press Ctrl+Delete or click the delete icon on the top toolbar to delete a sample snippet or an entire "
           "folder.")},
        {0, 3, SNT_FOLDER, _("Emails"), wxString()},
        {3, 1, SNT_FOLDER, _("Information"), wxString()},
        {4, 1, SNT_TEXT, _("Website"), "https://www.example.com/"},
        {4, 2, SNT_TEXT, _("Email"), "contact@example.com"},
        {4, 3, SNT_TEXT, _("Name"), "Your Name"},
        {3, 2, SNT_FOLDER, _("Thanks..."), wxString()},
        {8, 1, SNT_TEXT, _("Interest"), _("Thank you for your interest.")},
        {8, 2, SNT_TEXT, _("Assistance"), _("Thank you for your assistance.")},
        {8, 3, SNT_TEXT, _("Feedback"), _("Thank you for your feedback.")},
        {3, 3, SNT_TEXT, _("Contact us"), _("If you have any other questions, please don't hesitate to contact us.")},
        {3, 4, SNT_TEXT, _("If you need help..."), _("If you need any help or have questions, please let me know.")},
        {3, 5, SNT_TEXT, _("Acknowledge receipt"), _("Please acknowledge receipt of this message.")},
        {3, 6, SNT_TEXT, _("Delay"), _("Sorry for the late response.")},
    };
    wxSQLite3Statement statement =
        db->PrepareStatement("INSERT INTO common (pid, pos, type, name, data) VALUES (?, ?, ?, ?, ?)");
    for (const Row& row : rows) {
        // The statement is reset before rebinding, so the same prepared statement can run once per
        // row.
        statement.Reset();
        statement.Bind(1, row.pid);
        statement.Bind(2, row.pos);
        statement.Bind(3, row.type);
        statement.Bind(4, row.name);
        statement.Bind(5, row.data);
        statement.ExecuteUpdate();
    }
}
