// Reads a selection (CLIPBOARD or PRIMARY) from another program on a connection of its own, with a time-out
// per step, an optional deadline for the whole read, INCR transfers and a size cap, so a slow, silent or dying
// owner cannot hold the program, and an owner whose transfer is given up is not left waiting for us. The window
// the owners write to lives as long as the reader: an owner that answers after we gave up writes to a live window
// (a plain Xlib program dies of a write to a window that is gone), and what it sends is discarded.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace qm::platform::x11 {

struct SelectionData {
    enum class Outcome { Ok, Refused, TimedOut, TooBig, Failed } status = Outcome::Failed;
    Bytes data;
    std::string type; // the property type the owner answered with ("UTF8_STRING", "ATOM", ...)
    int format = 8;   // 8, 16 or 32; 16 and 32 bit items are stored little-endian, 2 or 4 bytes each
};

class X11SelectionReader {
public:
    using Clock = std::chrono::steady_clock;

    // Opens its own connection to `displayName` (or $DISPLAY when empty).
    explicit X11SelectionReader(const std::string& displayName = std::string());
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    Display* GetDisplay() const { return m_display; }

    // Longest wait for any one answer of the owner (the request, and each INCR chunk).
    void SetStepTimeout(std::chrono::milliseconds timeout) { m_stepTimeout = timeout; }
    std::chrono::milliseconds GetStepTimeout() const { return m_stepTimeout; }

    Atom Intern(const std::string& name);
    // Names of atoms; an atom the server does not know gives an empty name.
    std::vector<std::string> AtomNames(const std::vector<Atom>& atoms);

    Window GetOwner(Atom selection);

    // Converts `selection` to `target` and reads the answer; data above `maxBytes` is not read (TooBig). No wait
    // goes past `deadline` (TimedOut).
    SelectionData Read(Atom selection, Atom target, std::size_t maxBytes,
                       Clock::time_point deadline = Clock::time_point::max());

    // The targets the owner offers, in its order; nullopt when it does not answer.
    std::optional<std::vector<std::string>> ReadTargets(Atom selection,
                                                        Clock::time_point deadline = Clock::time_point::max());

    // Longest time spent ending an INCR transfer that was given up (the owner's remaining chunks are discarded).
    static constexpr std::chrono::milliseconds kEndTransferTimeout{1000};
    // Properties the owners write to: each transfer has one of its own, and one given up keeps its property until
    // the owner has sent all it still sends. Past this many given up at once, the longest silent is reused.
    static constexpr std::size_t kMaxProperties = 8;

private:
    // A transfer given up before its owner had finished.
    struct Abandoned {
        Atom selection = None;
        Atom target = None;
        bool notified = false; // the owner's answer came (or was not waited for)
        bool incremental = false;
        bool ended = false; // all its data came
        std::uint64_t order = 0;
    };

    // The window owners write to (None when it cannot be made).
    Window GetRequestor();
    // Waits for an event on `window` that `match` accepts; false at the deadline.
    template <typename Match> bool WaitFor(Clock::time_point deadline, Match match, XEvent& out);
    // Reads and deletes the whole property; false when it vanished.
    bool TakeProperty(Window window, Atom property, SelectionData& out, std::size_t maxBytes, bool append);
    // Deletes every chunk the owner still sends until its zero-length end (or `deadline`), so it can serve others;
    // false when the end did not come.
    bool EndTransfer(Window window, Atom property, Clock::time_point deadline);
    // A property no transfer holds.
    Atom ClaimProperty();
    void Abandon(Atom property, Atom selection, Atom target, bool notified, bool incremental);
    // Whether a request given up for `selection` and `target` still waits for its answer (an owner answers in
    // order, so a refusal of that target is that request's).
    bool AwaitsAnswer(Atom selection, Atom target) const;
    // Takes what an owner sends to a transfer given up and throws it away; true when `e` was such.
    bool DiscardLate(const XEvent& e);
    // Handles the events that have arrived, without waiting.
    void DiscardPendingLate();

    Display* m_display = nullptr;
    Window m_requestor = None;
    std::vector<Atom> m_properties;
    std::map<Atom, Abandoned> m_abandoned;
    std::uint64_t m_abandonedCount = 0;
    std::chrono::milliseconds m_stepTimeout{1000};
    std::map<std::string, Atom> m_atoms;
    std::map<Atom, std::string> m_names;
};

} // namespace qm::platform::x11
