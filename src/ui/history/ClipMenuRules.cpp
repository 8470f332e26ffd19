/*
 * Builds the paste menu and interprets its items, with no display involved. ClipMenuBuilder opens
 * menus through ClipMenuTarget and places snippets tabs above or below the history clips as the
 * options say. The history and snippets providers call back into it as their sink. Each item gets
 * a keyboard label, icons and a help text, which ParseClipMenuHelp later turns back into a clip id
 * or a snippet's tab path and id. Item ids and shortcut numbering live in the builder between
 * Build and those callbacks.
 */
#include "ui/history/ClipMenuRules.h"

#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"

namespace qm::history {

// Indexed by ClipMenuPngIndex: entries 0 to 5 for history clip types, 6 onward for snippet types.
const char* const kClipMenuPngNames[kClipMenuPngCount] = {"unknown", "text", "rtf",  "html",    "file", "bitmap",
                                                          "file",    "rtf",  "text", "unknown", "clip"};

wxString MakeMenuLabel(const wxString& text, int index, const wxString& shortcutList) {
    wxString label = text;
    // Doubling "&" keeps it from becoming a mnemonic. Example: "A&B\tC" at index 0 with list "123"
    // gives "(&1)  A&&B C"; an index past the list's end gives no prefix.
    label.Replace("&", "&&");
    label.Replace("\t", " ");
    if (index >= 0 && static_cast<size_t>(index) < shortcutList.length())
        return wxString("(&") + shortcutList[static_cast<size_t>(index)] + ")  " + label;
    return label;
}

int ClipMenuIconKind(int type, bool snippet) {
    if (!snippet)
        return type >= 1 && type <= 5 ? type : 0;
    switch (type) {
    case SNT_FOLDER:
        return 6;
    case SNT_RTF:
        return 2;
    case SNT_TEXT:
        return 1;
    case SNT_CLIP:
        return 7;
    default:
        return 0;
    }
}

int ClipMenuPngIndex(int type, bool snippet) {
    if (!snippet)
        return type >= 0 && type <= 5 ? type : 0;
    // Snippet types 0 to 4 map to entries 6 to 10; anything else falls back to entry 0.
    return type >= 0 && 6 + type < kClipMenuPngCount ? 6 + type : 0;
}

wxPoint ClipMenuScreenPoint(const wxPoint& caret, long showPosition, const wxRect& display, const wxSize& frameSize) {
    // Example: a display at 0,0 of 1920x1080 and a 400x300 frame put the frame at 760,390, so the
    // menu opens at 660,290.
    if (showPosition == 0 || caret.y < 31) {
        const wxPoint frame =
            display.GetPosition() + wxPoint((display.width - frameSize.x) / 2, (display.height - frameSize.y) / 2);
        return frame + wxPoint(-100, -100);
    }
    if (showPosition == 1)
        return caret + wxPoint(0, 20);
    return caret;
}

namespace {

// The decimal number at the start of `text`; none when it does not start with one or it does not fit.
std::optional<std::int32_t> LeadingNumber(const wxString& text) {
    size_t end = 0;
    if (end < text.length() && text[end] == '-')
        ++end;
    const size_t digits = end;
    // Allowing at most 10 digits keeps ToLongLong in range, and the value must then also fit 32
    // bits. "12ab" gives 12; "-" alone gives none.
    while (end < text.length() && text[end] >= '0' && text[end] <= '9')
        ++end;
    long long value = 0;
    if (end == digits || end - digits > 10 || !text.Left(end).ToLongLong(&value) || value < INT32_MIN ||
        value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::optional<ClipMenuChoice> ParseClipMenuHelp(const wxString& help) {
    if (help.empty())
        return std::nullopt;
    ClipMenuChoice choice;
    if (help[0] == 'S') {
        const int dash = help.Find('-');
        if (dash == wxNOT_FOUND)
            return std::nullopt;
        const std::optional<std::int32_t> id = LeadingNumber(help.Mid(static_cast<size_t>(dash) + 1));
        if (!id)
            return std::nullopt;
        choice.snippet = true;
        // The tab path is everything between "S" and the first dash. Example: "Swork-42" gives tab
        // path "work" and id 42.
        choice.tabPath = help.Mid(1, static_cast<size_t>(dash) - 1);
        choice.id = *id;
        return choice;
    }
    const std::optional<std::int32_t> id = LeadingNumber(help);
    if (!id)
        return std::nullopt;
    choice.id = *id;
    return choice;
}

wxMenu* ClipMenuBuilder::Build(const ClipMenuOptions& options,
                               const std::function<void(ClipMenuSink&, int count)>& fillHistory,
                               const std::vector<SnippetsMenuTab>& tabs) {
    pMenu = target.NewMenu();
    nextItemId = 0;
    historyItemsStart = 0;
    shortcutList = options.shortcutList;

    if (options.countHistoryItems != 0) {
        if (options.snippetsMode == 1) {
            for (const SnippetsMenuTab& tab : tabs)
                AddSnippetsTab(tab);
            if (target.GetItemCount(pMenu) > 0)
                target.AppendSeparator(pMenu);
        }
        // History numbering starts at this count, so the first clip takes the first shortcut
        // character even when snippets tabs sit above it.
        historyItemsStart = target.GetItemCount(pMenu);
        if (fillHistory)
            fillHistory(*this, static_cast<int>(options.countHistoryItems));
        if (options.snippetsMode == 2) {
            target.AppendSeparator(pMenu);
            for (const SnippetsMenuTab& tab : tabs)
                AddSnippetsTab(tab);
        }
    } else if (tabs.size() == 1) {
        // With no history items and exactly one tab, that tab's items fill the top level directly
        // instead of a submenu.
        if (tabs.front().provider)
            tabs.front().provider->FillClipMenu(*this, pMenu, 0);
    } else {
        for (const SnippetsMenuTab& tab : tabs)
            AddSnippetsTab(tab);
    }
    return pMenu;
}

void ClipMenuBuilder::AddSnippetsTab(const SnippetsMenuTab& tab) {
    wxMenu* submenu = target.NewMenu();
    target.AppendSubMenu(pMenu, submenu, "(&C)  " + tab.title, std::nullopt);
    if (tab.provider)
        tab.provider->FillClipMenu(*this, submenu, 0);
}

void ClipMenuBuilder::AddClipMenuItem(int clipId, int type, const wxString& title) {
    // The shortcut index counts only items added since historyItemsStart, following the order in
    // which the history provider adds clips.
    const wxString label = MakeMenuLabel(title, target.GetItemCount(pMenu) - historyItemsStart, shortcutList);
    const ClipMenuIcon icon{ClipMenuIconKind(type, false), ClipMenuPngIndex(type, false)};
    target.AppendItem(pMenu, kFirstItemId + nextItemId++, label, wxString::Format("%i", clipId), icon);
}

wxMenu* ClipMenuBuilder::AddSnippetMenuItem(wxMenu* menu, int id, int type, const wxString& name,
                                            const wxString& tabPath) {
    const wxString label = MakeMenuLabel(name, target.GetItemCount(menu), shortcutList);
    const ClipMenuIcon icon{ClipMenuIconKind(type, true), ClipMenuPngIndex(type, true)};
    // A folder becomes a submenu, returned for the provider to fill. Other snippets get a help
    // text that ParseClipMenuHelp reads back, and share nextItemId with history items, so ids do
    // not repeat within one build.
    if (type == SNT_FOLDER) {
        wxMenu* submenu = target.NewMenu();
        target.AppendSubMenu(menu, submenu, label, icon);
        return submenu;
    }
    target.AppendItem(menu, kFirstItemId + nextItemId++, label, wxString::Format("S%s-%i", tabPath, id), icon);
    return nullptr;
}

} // namespace qm::history
