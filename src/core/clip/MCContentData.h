// A history clip: its formats plus what the program learned about it (source, title, description, type).
#pragma once

#include "core/clip/MCContentDataBase.h"

#include <wx/datetime.h>

#include <memory>

// Content type of a clip, stored in the history table and used as its icon index.
enum ClipType : int {
    ClipTypeOther = 0,
    ClipTypeText = 1,
    ClipTypeRichText = 2,
    ClipTypeHtml = 3,
    ClipTypeFiles = 4,
    ClipTypeImage = 5,
};

class MCContentData : public MCContentDataBase {
public:
    std::int32_t id = 0;       // row id in the history database; 0 for a fresh capture
    wxString title;            // short title made by MakeTitle
    wxString appname;          // source application without ".exe"
    wxString apptitle;         // window title of the source application
    wxString url;              // source URL from "HTML Format" data
    wxString description;      // made by MakeDescription; for text clips the whole text
    std::int32_t type = 0;     // a ClipType value
    wxDateTime created;        // creation time as stored; invalid until the history provider sets it
    std::int32_t datasize = 0; // length of the stored blob
    wxMemoryBuffer data{0};    // the stored blob itself, when loaded without decoding the formats

    // An empty clip.
    MCContentData() = default;
    // A clip whose formats are decoded from a stored blob; the metadata stays empty.
    MCContentData(const wxMemoryBuffer& blob, bool compressed);

    // A clip read from the clipboard at once; an empty `formats` list means nothing was captured.
    explicit MCContentData(MyClipboardBase& clipboard);

    // Reads the clipboard with the source application, its window title and the source URL; when a format was
    // taken, derives the type, description and title. `appname` and `apptitle` may be filled even on false.
    bool GetFromClipboard(MyClipboardBase& clipboard) override;

    // Sets `type` from the formats present and returns it.
    int DetectContentType();
    // Sets `description` from `type` and the formats, then runs MakeTitle.
    void MakeDescription();
    // Sets `title` to the first TitleLength characters of `description` ("..." when cut), control characters
    // TAB, LF and CR turned into spaces.
    void MakeTitle();
};

// A new clip holding exactly one CF_UNICODETEXT format with the text and its NUL.
std::shared_ptr<MCContentDataBase> MakeTextContent(const wxString& text);

// Reduces the clip in place to plain text: a file list without text becomes its names joined by CR LF; otherwise
// every format but CF_UNICODETEXT is removed.
void ReduceToPlainText(const std::shared_ptr<MCContentDataBase>& clip);

// A developer's summary of the clip: number of formats, total size, and each format's size, id and name.
wxString TraceMCContentDataBase(const std::shared_ptr<MCContentDataBase>& clip);
