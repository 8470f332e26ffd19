// The X11 clipboard (or primary selection): read from other programs through our own connection with
// time-outs, written through GTK so the GUI event loop serves other programs, changes watched with XFixes.
#pragma once

#include "platform/api/ClipConvert.h"
#include "platform/api/Clipboard.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/X11SelectionWatcher.h"

#include <map>
#include <memory>

namespace qm::platform::x11 {

class X11Clipboard : public Clipboard {
public:
    // `selection` is "CLIPBOARD" or "PRIMARY".
    explicit X11Clipboard(std::string selection);
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // False when the display could not be reached.
    bool IsUsable() const { return m_reader.IsOpen(); }
    // Longest wait for one answer of another program (about a second by default).
    void SetStepTimeout(std::chrono::milliseconds timeout) { m_reader.SetStepTimeout(timeout); }
    // Longest time one opening spends waiting for another program in all (two seconds by default); what was read
    // by then stays, the rest is not asked for.
    void SetReadBudget(std::chrono::milliseconds budget) { m_readBudget = budget; }

    bool Open() override;
    void Close() override;
    std::vector<std::string> GetFormatNames() override;
    bool HasFormat(const std::string& name) override;
    std::optional<Bytes> ReadFormat(const std::string& name, std::size_t maxBytes) override;
    bool CanOffer(const ClipFormat& format) override;
    bool Write(const std::vector<ClipFormat>& formats) override;
    bool Empty() override;
    WindowId GetOwnerWindow() override;
    bool IsOwnedByUs() override;
    bool HoldsOwnWrite() override;
    bool ReplaceOwnWrite(const std::vector<ClipFormat>& formats) override;
    std::uint64_t GetRequestCount() override { return m_requests; }
    void SetChangeListener(std::function<void(const ClipboardChange&)> listener) override;

    // What a program fetching `target` from our content gets (empty when the format cannot give it).
    static std::optional<Bytes> ServeTarget(const ClipFormat& format, const std::string& target);

private:
    struct Offer;
    struct Cached {
        std::optional<Bytes> data;
        std::size_t tooBigAt = 0; // refused at this cap (or below)
        bool failed = false;
    };
    struct Snapshot {
        enum class Source { Nobody, Ours, Local, Remote } source = Source::Nobody;
        Window owner = None;
        std::vector<OfferedFormat> formats; // Local and Remote
        std::vector<ClipFormat> own;        // Ours
        std::map<std::string, Cached> cache;
        std::optional<std::string> sourceUrl;
        bool stalled = false; // the owner missed a time-out: ask it nothing more
        X11SelectionReader::Clock::time_point deadline = X11SelectionReader::Clock::time_point::max();
    };

    Snapshot Take();
    // Write, or with `overOwnWriteOnly` ReplaceOwnWrite.
    bool Put(const std::vector<ClipFormat>& formats, bool overOwnWriteOnly);
    SelectionData Fetch(Snapshot& snap, const std::string& target, std::size_t maxBytes);
    std::optional<Bytes> Convert(Snapshot& snap, const std::string& format, const std::string& target,
                                 const SelectionData& data, std::size_t maxBytes);
    std::string GetSourceUrl(Snapshot& snap);
    // Marks the owner as given up after a time-out; says so once when the budget ran out.
    void NoteTimeOut(Snapshot& snap, const std::string& what);
    bool IsLocalWindow(Window window) const;
    static void GetFunc(void* clipboard, void* selectionData, unsigned info, void* offer);
    static void ClearFunc(void* clipboard, void* offer);

    std::string m_selectionName;
    X11SelectionReader m_reader;
    Atom m_selection = None;
    std::unique_ptr<X11SelectionWatcher> m_watcher;
    std::function<void(const ClipboardChange&)> m_listener;
    Offer* m_offer = nullptr;
    Window m_offerWindow = None;
    std::uint64_t m_requests = 0;
    std::chrono::milliseconds m_readBudget{2000};
    std::optional<Snapshot> m_snapshot;
    int m_openDepth = 0;
};

} // namespace qm::platform::x11
