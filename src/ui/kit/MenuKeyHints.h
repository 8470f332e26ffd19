// Menu items whose keys (the text after TAB) the toolkit cannot bind ("Enter \ Space \ Arrow Right", "Ctrl + F1")
// show that text at their right all the same; the keys themselves are handled by the windows' key handlers. The
// toolkit drops such keys from an item's label, so the menus' builders name them again.
#pragma once

#include <wx/string.h>

#include <functional>

class wxMenu;
class wxMenuBar;
class wxMenuItem;

// The hint for keys written after TAB: the keys trimmed when the toolkit cannot take them as an accelerator; empty
// when there are none or the toolkit shows them itself.
wxString MenuKeyHint(const wxString& keys);

// The text after TAB a menu's builder gave the item with this id; empty for none.
using MenuKeysFunction = std::function<wxString(int id)>;

// Gives every item of the menu and its submenus the hint of its keys (again after items were inserted anew).
void ShowMenuKeyHints(wxMenu* menu, const MenuKeysFunction& keysOf);
void ShowMenuKeyHints(wxMenuBar* menuBar, const MenuKeysFunction& keysOf);

// Changes an item's text ("text\tkeys"), its hint with it.
void SetMenuItemLabelWithHint(wxMenuItem* item, const wxString& label);
