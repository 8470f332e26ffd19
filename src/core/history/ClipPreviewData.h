// What the preview popup shows for one clip or snippet. Filled by the history provider and the tabs,
// copied by the popup.
#pragma once

#include <memory>

#include <wx/string.h>

class wxBitmap;

struct ClipPreviewData {
    wxString appname;     // source application; for snippets the item's name
    wxString apptitle;    // window title of the source application
    wxString url;         // source URL
    wxString labels;      // label names separated by ", "
    wxString created;     // creation time as stored, "%Y-%m-%d %H:%M:%S"
    wxString description; // the text to preview
    // The picture. The logic library has no bitmaps, so it is held by pointer and only the windows make one;
    // a null pointer is a null bitmap.
    std::shared_ptr<const wxBitmap> image;
    bool hasImage = false;          // `image` holds a picture
    bool showTextWithImage = false; // show `description` beside the picture
};
