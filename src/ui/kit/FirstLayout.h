// A frame with a menu bar or toolbars is laid out at its own size from its first show on.
#pragma once

class wxWindow;

// Called before a top-level window is shown; nothing once it has been on screen. wxGTK would otherwise lay it out
// first at 2x1 pixels, squeezing its menu bar and toolbars below their least size (GTK prints warnings then).
void PrepareFirstLayout(wxWindow* window);
