// What the history provider fills when it lists clips: the history tree and the paste menu.
// The windows implement these; the provider and its tests need nothing more of them.
#pragma once

#include <wx/string.h>

// The history tree as the provider's list queries see it.
class ClipTreeSink {
public:
    virtual ~ClipTreeSink() = default;

    // Adds the root item with its text; its item data carries this clip id and nothing else.
    virtual void AddRootClipItem(const wxString& text, int clipId) = 0;

    // Adds one clip at the oldest end of the list. Rows arrive newest first, so the tree decides by its own
    // orientation whether that end is the bottom or the top.
    virtual void AppendClipItem(const wxString& title, int clipId, int type, int starred, const wxString& url) = 0;
};

// The history part of the paste menu.
class ClipMenuSink {
public:
    virtual ~ClipMenuSink() = default;

    // Adds one clip; called newest first.
    virtual void AddClipMenuItem(int clipId, int type, const wxString& title) = 0;
};
