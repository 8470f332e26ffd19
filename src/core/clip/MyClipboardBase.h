// Reading and writing the clipboard: a guard that opens it for one operation and closes it when it goes out of
// scope, plus the one-shot text functions. Over the desktop seam, "open" takes a snapshot of the owner and its
// formats; writes are collected and handed over as one clip when the clipboard is closed.
#pragma once

#include "platform/api/Clipboard.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class wxWindow;
class MCContentDataBase;
class MCFormatData;

class MyClipboardBase {
public:
    enum class Selection {
        Clipboard, // the clipboard proper
        Primary    // the primary selection (what Shift+Insert pastes in terminals)
    };

    // `owner` may be null; with `openNow` the clipboard is opened at once (check `opened`).
    explicit MyClipboardBase(wxWindow* owner = nullptr, bool openNow = false,
                             Selection selection = Selection::Clipboard);
    // Closes the clipboard if this object has it open.
    ~MyClipboardBase();
    MyClipboardBase(const MyClipboardBase&) = delete;
    MyClipboardBase& operator=(const MyClipboardBase&) = delete;

    // Opens the clipboard, retrying a while (with the event loop running) when it cannot be reached.
    bool Open();
    // Hands over what was written since Open and closes; false (logged) when the clipboard refused the content.
    bool Close();
    // Closes, handing over what was written since Open only while the clipboard still holds this program's last
    // write (checked and replaced in one step: a copy another program made meanwhile stays). False when nothing
    // was handed over.
    bool CloseReplacingOwnWrite();
    // Starts a new content that this program will own (it replaces the clipboard's content on Close).
    bool Empty();

    // One format of the clipboard as a new record, or an empty pointer when it is missing, empty or larger than
    // the per-format limit ("/Options/optFilterOutBigClips" megabytes; 0 refuses every format).
    std::shared_ptr<MCFormatData> GetClipboardFormatData(std::uint32_t formatId);

    // Empties the clipboard and sets every format of the clip in order; true when at least one was set.
    bool SetClipboardContent(const MCContentDataBase* clip);

    // Sets one format; with no bytes the format is announced without data. False when it cannot be offered.
    bool SetClipboardData(std::uint32_t formatId, const void* bytes, std::size_t length);

    // Ids of the formats on offer, in the owner's order (the clipboard must be open).
    std::vector<std::uint32_t> EnumFormats();
    // True when the clipboard offers the format; needs no open clipboard.
    bool IsFormatAvailable(std::uint32_t formatId);
    // The window that owns the clipboard (0 when none).
    qm::platform::WindowId GetClipboardOwner();
    // True while the clipboard holds content this program wrote.
    bool IsOwnedByUs();

    wxWindow* owner;     // the window that opens the clipboard (informational on this desktop)
    bool opened = false; // this object has the clipboard open

private:
    qm::platform::Clipboard* Service() const;

    Selection m_selection;
    qm::platform::Clipboard* m_clipboard = nullptr;
    std::vector<qm::platform::ClipFormat> m_pending; // the content being written
    bool m_writing = false;                          // Empty or SetClipboardData since Open
};

// Puts `text` on the clipboard as CF_UNICODETEXT; false when the clipboard cannot be opened or refuses it.
bool SetClipboardText(const wxString& text);

// The clipboard's CF_UNICODETEXT up to its first NUL; empty when there is none or it cannot be read.
wxString GetClipboardText();
