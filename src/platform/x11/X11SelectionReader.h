// Reads a selection (CLIPBOARD or PRIMARY) from another program on a connection of its own, with a time-out
// per step, an optional deadline for the whole read, INCR transfers and a size cap, so a slow, silent or dying
// owner cannot hold the program, and an owner whose transfer is given up is not left waiting for us.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <X11/Xlib.h>

#include <chrono>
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

private:
    // Waits for an event on `window` that `match` accepts; false at the deadline.
    template <typename Match> bool WaitFor(Clock::time_point deadline, Match match, XEvent& out);
    // Reads and deletes the whole property; false when it vanished.
    bool TakeProperty(Window window, Atom property, SelectionData& out, std::size_t maxBytes, bool append);
    // Deletes every chunk the owner still sends until its zero-length end (or `deadline`), so it can serve others.
    void EndTransfer(Window window, Atom property, Clock::time_point deadline);

    Display* m_display = nullptr;
    std::chrono::milliseconds m_stepTimeout{1000};
    std::map<std::string, Atom> m_atoms;
    std::map<Atom, std::string> m_names;
};

} // namespace qm::platform::x11
