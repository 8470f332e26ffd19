// What the two snippet editor windows share: the remembered size ("EditDlg"), the minimum size, staying on top with
// the main window, the keys that a focused multi-line box would otherwise take, and storing an edited snippet.
#pragma once

#include <wx/string.h>

#include <memory>

class SNDataBase;
class SNFrame;
class WindowManagerHelper;
class wxFrame;
class wxKeyEvent;

namespace qm::snippets {

// Restores the size kept under "EditDlg" (`size` by default), centres the frame (on the screen or on its parent),
// pushes the layout keeper, sets the minimum of 400 x 700 times the main window's scale and takes the stay-on-top
// style from the parent. Returns the keeper (the frame's to delete through ReleaseEditorLayout).
WindowManagerHelper* SetUpEditorLayout(wxFrame* frame, const wxSize& size, bool onScreen);
// Saves the layout, takes the keeper off the frame's handler stack and deletes it.
void ReleaseEditorLayout(wxFrame* frame, WindowManagerHelper*& keeper);

// The menu command a key stands for in an editor (Ctrl+Enter Save, Esc Close, and the `extra` keys the editor
// names); wxID_NONE for any other key. Caught before a focused multi-line box turns Ctrl+Enter into a line feed.
int EditorKeyCommand(const wxKeyEvent& event, bool withMacroKeys);

// Stores an edited snippet through its tab and renames its tree item. False, with the reason shown, when the tab's
// database is not open or the snippet's row no longer exists (the file was restored or replaced meanwhile).
bool StoreEditedSnippet(SNFrame* owner, const std::shared_ptr<SNDataBase>& snippet, wxFrame* editor);

// The program's name as message captions show it.
wxString AppCaption();

} // namespace qm::snippets
