// Pops up a menu at a point of the screen while none of our windows is shown (the Smart Capture menu, the paste
// menu). GTK pops a menu up only from a shown window, and a window manager may ignore the position a frame is
// created with: a 1×1 undecorated frame is shown, moved to the point, pops the menu up, and is hidden again.
#pragma once

#include <wx/gdicmn.h>

class wxEvtHandler;
class wxFrame;
class wxMenu;

// Shows `menu` at `screenPoint` and waits until it closes; the chosen command id, or wxID_NONE. The menu's
// update-UI queries and the chosen command go to `target` (when not null), the command before the window that was
// in front gets the focus back.
int PopupMenuAtScreenPoint(wxMenu& menu, const wxPoint& screenPoint, wxEvtHandler* target);

// The anchor frame, made on first use (tests look at it); null before.
wxFrame* GetPopupMenuAnchor();
