// The system clipboard as the program sees it: an ordered list of named formats.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <cstddef>
#include <functional>

namespace qm::platform {

// One change of the clipboard's owner or content.
struct ClipboardChange {
    WindowId owner = 0; // the new owner window (0 when none)
    bool ours = false;  // the change was made by this process
};

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Takes a snapshot of the current owner and its formats; false when the clipboard cannot be reached.
    // An owner that does not answer gives an empty snapshot after the time-out, not a failure.
    virtual bool Open() = 0;
    virtual void Close() = 0;

    // Names of the formats on offer, in the owner's order (valid between Open and Close).
    virtual std::vector<std::string> GetFormatNames() = 0;

    // True when the clipboard offers the format; needs no Open (uses the snapshot while open).
    virtual bool HasFormat(const std::string& name) = 0;

    // Bytes of one format; nullopt when it is missing, refused, times out or exceeds `maxBytes`
    // (a format above the cap is not read in full). Reads within one Open are answered once.
    virtual std::optional<Bytes> ReadFormat(const std::string& name, std::size_t maxBytes) = 0;

    // True when this backend can put the format on the clipboard (its name and bytes are usable).
    virtual bool CanOffer(const ClipFormat& format) = 0;

    // Replaces the clipboard content with these formats; the program becomes the owner. Formats that cannot
    // be offered are left out; false when none of them (or the ownership itself) could be set.
    virtual bool Write(const std::vector<ClipFormat>& formats) = 0;

    // Empties the clipboard; the program becomes the owner of an empty clipboard.
    virtual bool Empty() = 0;

    // The window that owns the clipboard now (0 when none or unknown).
    virtual WindowId GetOwnerWindow() = 0;

    // True while the content on the clipboard is the one this process wrote.
    virtual bool IsOwnedByUs() = 0;

    // True while the clipboard still holds what this object's last Write or Empty put there: no other program and
    // no other writer of this process has replaced it since (a restore must not overwrite a newer copy).
    virtual bool HoldsOwnWrite() = 0;

    // Write, only while HoldsOwnWrite() is true: the check and the replacement are one step, so a copy another
    // program makes just before stays (a restore must not overwrite it). False, with nothing written, otherwise.
    virtual bool ReplaceOwnWrite(const std::vector<ClipFormat>& formats) = 0;

    // How many times other programs have fetched data of the content we wrote (restoring the previous
    // content before the target has fetched it would paste the wrong clip).
    virtual std::uint64_t GetRequestCount() = 0;

    // Called on the GUI thread once per change of the clipboard's owner or content; null stops listening.
    virtual void SetChangeListener(std::function<void(const ClipboardChange&)> listener) = 0;

    // The same, for callers that only need to know that something changed.
    void SetChangeHandler(std::function<void()> handler) {
        if (!handler)
            SetChangeListener(nullptr);
        else
            SetChangeListener([h = std::move(handler)](const ClipboardChange&) { h(); });
    }
};

} // namespace qm::platform
