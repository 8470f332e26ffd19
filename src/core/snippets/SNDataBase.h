// Snippet items: one row of a snippets database in memory (folder, text, rich text or clip), and how a snippet
// becomes clipboard content, goes onto the clipboard and is pasted. Items are always held by shared pointer.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>

class MCContentDataBase;

namespace qm {
class TextBuffer;
}

// Snippet types, as stored in the `type` column.
enum SnippetType : std::int32_t {
    SNT_FOLDER = 0,
    SNT_RTF = 1,
    SNT_TEXT = 2,
    SNT_CLIP = 4,
    SNT_INVALID = 255, // marks an invalid item; readers refuse it
};

class SNDataBase {
public:
    std::int32_t id = -1;  // -1: not stored yet
    std::int32_t pid = -1; // parent folder; 0 is the top level
    std::int32_t pos = -1; // position among the siblings, from 1
    std::int32_t type;
    wxString name;
    wxString data; // the text, or the RTF text; empty for folders and clips
    wxString description;

    explicit SNDataBase(std::int32_t itemType) : type(itemType) {}
    virtual ~SNDataBase() = default;

    // Puts the content on the clipboard and sends the paste keystroke. Nothing is sent when the clipboard could
    // not be written; false then.
    virtual bool Paste();
    // Puts the content on the clipboard; false when it could not.
    virtual bool CopyToCB();
    // The snippet's clipboard content; empty for folders.
    virtual std::shared_ptr<MCContentDataBase> GetMCContentDataBase();

protected:
    // Puts GetMCContentDataBase on the clipboard, with the marker formats when `addMarker`.
    bool PutContentToClipboard(bool addMarker);
};

class SNDataFolder : public SNDataBase {
public:
    SNDataFolder() : SNDataBase(SNT_FOLDER) {}
};

class SNDataText : public SNDataBase {
public:
    SNDataText() : SNDataBase(SNT_TEXT) {}
    bool Paste() override;
    bool CopyToCB() override;
    // One CF_UNICODETEXT: the text with its macros expanded and CR LF line ends.
    std::shared_ptr<MCContentDataBase> GetMCContentDataBase() override;
};

class SNDataRTF : public SNDataBase {
public:
    SNDataRTF() : SNDataBase(SNT_RTF) {}
    bool Paste() override;
    // Copying a rich-text snippet uses the pasting marker option too.
    bool CopyToCB() override;
    // CF_UNICODETEXT, then "Rich Text Format", both with the macros expanded.
    std::shared_ptr<MCContentDataBase> GetMCContentDataBase() override;
};

class SNDataClip : public SNDataBase {
public:
    std::shared_ptr<MCContentDataBase> content; // never null

    SNDataClip();
    bool Paste() override;
    bool CopyToCB() override;
    // `content` itself, shared.
    std::shared_ptr<MCContentDataBase> GetMCContentDataBase() override;
};

// A new item of the class for `type`, with all other fields at their initial values. Unknown types give a plain
// SNDataBase.
std::shared_ptr<SNDataBase> CreateSnippetItem(std::int32_t type);

namespace qm {

// What snippet items use of the rest of the program to copy and paste. The application wires the clipboard and
// the paste keystroke in; tests replace them.
struct SnippetActions {
    // The program's macro expander and clipboard; the paste keystroke comes from the snippets tab.
    SnippetActions();

    // Expands the snippet macros of the buffer in place (by default ExpandSnippetMacros).
    std::function<void(TextBuffer&)> ExpandMacros;
    // Puts the content on the clipboard, with the marker formats when `addMarker`; false when nothing was put.
    // By default through MyClipboardBase.
    std::function<bool(const std::shared_ptr<MCContentDataBase>& content, bool addMarker)> PutToClipboard;
    // Sends the paste keystroke, with its pauses, to the application in front.
    std::function<void()> PasteWithDelays;
};

// The process-wide actions.
SnippetActions& GetSnippetActions();

} // namespace qm
