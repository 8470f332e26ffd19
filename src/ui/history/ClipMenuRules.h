// The paste menu without a display: labels, icons, the order of history items and snippets, where the menu opens
// and what a chosen item's help text stands for. The menu itself is reached through ClipMenuTarget, so tests build
// it in memory from real databases.
#pragma once

#include "core/history/ClipSinks.h"
#include "core/snippets/SnippetSinks.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class SNDataProvider;
class wxMenu;

namespace qm::history {

// The label of a menu item: "&" doubled, tabs made blanks, and "(&c)  " in front when `index` has a character c in
// `shortcutList`.
wxString MakeMenuLabel(const wxString& text, int index, const wxString& shortcutList);

// The Fluent icon kind of a history clip type or a snippet type (0 other, 1 text, 2 rich text, 3 HTML, 4 files,
// 5 image, 6 folder, 7 clip).
int ClipMenuIconKind(int type, bool snippet);

// The older pictures: the eleven names of icons/cliptype/ in image-list order, and the entry for a history clip
// type (0 to 5) or a snippet type (6 + type).
inline constexpr int kClipMenuPngCount = 11;
extern const char* const kClipMenuPngNames[kClipMenuPngCount];
int ClipMenuPngIndex(int type, bool snippet);

// An item's picture: the Fluent kind for the Fluent icon styles, else the image-list entry.
struct ClipMenuIcon {
    int fluentKind = 0;
    int pngIndex = 0;
};

// Where the menu opens, in screen coordinates. `caret` is where the caret (here the pointer) is; `showPosition`
// "/Options/MenuShowPosition". Mode 0, or a caret within 30 pixels of the top: relative to the hidden frame of
// `frameSize` centred on `display`, 100 pixels up and left of its corner. Mode 1: 20 pixels below the caret.
// Otherwise at the caret.
wxPoint ClipMenuScreenPoint(const wxPoint& caret, long showPosition, const wxRect& display, const wxSize& frameSize);

// What an item's help text stands for: a history clip ("%i") or a snippet ("S<tab path>-<id>").
struct ClipMenuChoice {
    bool snippet = false;
    std::int32_t id = 0;
    wxString tabPath;
};
// None for an empty help text (folders, tab submenus) or one that names nothing.
std::optional<ClipMenuChoice> ParseClipMenuHelp(const wxString& help);

// The menu as the builder sees it. Menus are opaque handles the target hands out.
class ClipMenuTarget {
public:
    virtual ~ClipMenuTarget() = default;
    // A new empty menu, not attached anywhere yet.
    virtual wxMenu* NewMenu() = 0;
    virtual int GetItemCount(wxMenu* menu) = 0;
    virtual void AppendItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                            const ClipMenuIcon& icon) = 0;
    // Appends `submenu` under an item with `label` and an empty help text; with `icon` when given.
    virtual void AppendSubMenu(wxMenu* menu, wxMenu* submenu, const wxString& label,
                               const std::optional<ClipMenuIcon>& icon) = 0;
    virtual void AppendSeparator(wxMenu* menu) = 0;
};

// A snippets tab as the menu lists it.
struct SnippetsMenuTab {
    wxString title;
    wxString path;
    SNDataProvider* provider = nullptr;
};

struct ClipMenuOptions {
    long countHistoryItems = 10; // "/Options/MenuCountCHItem"
    long snippetsMode = 2;       // "/Options/MenuSnippetsMode": 0 none, 1 above, 2 below the clips
    wxString shortcutList;       // "/Options/ShortcutList"
};

// Builds the paste menu: the newest clips and the snippets tabs' items, numbered for the keyboard. It is the sink
// the history and snippets providers fill.
class ClipMenuBuilder : public ClipMenuSink, public SnippetMenuSink {
public:
    // Item ids are this plus a counter.
    static constexpr int kFirstItemId = 10000;

    explicit ClipMenuBuilder(ClipMenuTarget& target) : target(target) {}

    // A new menu (the target's; the caller owns it). `fillHistory` adds the newest clips to this sink.
    wxMenu* Build(const ClipMenuOptions& options, const std::function<void(ClipMenuSink&, int count)>& fillHistory,
                  const std::vector<SnippetsMenuTab>& tabs);

    void AddClipMenuItem(int clipId, int type, const wxString& title) override;
    wxMenu* AddSnippetMenuItem(wxMenu* menu, int id, int type, const wxString& name, const wxString& tabPath) override;

    wxMenu* pMenu = nullptr;
    int nextItemId = 0;
    int historyItemsStart = 0;

private:
    void AddSnippetsTab(const SnippetsMenuTab& tab);

    ClipMenuTarget& target;
    wxString shortcutList;
};

} // namespace qm::history
