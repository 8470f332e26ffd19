// The history tab's command handlers are bound from several files; each binds its own.
#pragma once

class CHFrame;

namespace qm::history {

// Update-UI and commands of the label entries, the star and the item menu (CHFrameMenus.cpp).
void BindMenuHandlers(CHFrame& tab);
// The list's character events that carry typing on into the search box (CHFrameKeys.cpp).
void BindKeyHandlers(CHFrame& tab, bool& forwardTypedChar);

// The preview delay's timer (CHFrameView.cpp).
void BindPreviewTimer(CHFrame& tab);

} // namespace qm::history
