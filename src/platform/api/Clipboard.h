// The system clipboard as the program sees it: an ordered list of named formats.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <functional>

namespace qm::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Takes a snapshot of the current owner and its formats; false when the clipboard cannot be reached.
    virtual bool Open() = 0;
    virtual void Close() = 0;

    // Names of the formats on offer, in the owner's order (valid between Open and Close).
    virtual std::vector<std::string> GetFormatNames() = 0;

    // Bytes of one format; nullopt when it is missing, refused, times out or exceeds `maxBytes`.
    virtual std::optional<Bytes> ReadFormat(const std::string& name, std::size_t maxBytes) = 0;

    // Replaces the clipboard content with these formats; the program becomes the owner.
    virtual bool Write(const std::vector<ClipFormat>& formats) = 0;

    // Empties the clipboard; the program becomes the owner of an empty clipboard.
    virtual bool Empty() = 0;

    // The window that owns the clipboard now (0 when none or unknown).
    virtual WindowId GetOwnerWindow() = 0;

    // True while the content on the clipboard is the one this process wrote.
    virtual bool IsOwnedByUs() = 0;

    // Called on the GUI thread after every change of the clipboard's owner or content.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

} // namespace qm::platform
