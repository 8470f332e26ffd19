/*
 * Reads X selections over a connection of its own, using an input-only window that receives the
 * answers. Read asks the owner to convert the selection into a property on that window and waits
 * for the SelectionNotify. It then takes the value in one piece or, for INCR, chunk by chunk, each
 * asked for by deleting the last. Requests given up stay in m_abandoned with their property;
 * DiscardLate takes and throws away their late events, met in WaitFor or drained before each Read.
 * ClaimProperty hands out properties not so held, and atom names are cached both ways.
 */
#include "platform/x11/X11SelectionReader.h"

#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <cerrno>

namespace qm::platform::x11 {

namespace {

// Frees what XGetWindowProperty returned.
struct XFreeGuard {
    unsigned char* p = nullptr;
    ~XFreeGuard() {
        if (p)
            XFree(p);
    }
};

} // namespace

X11SelectionReader::X11SelectionReader(const std::string& displayName) {
    // An empty name lets Xlib use the DISPLAY environment variable. A failed open leaves m_display
    // null, and Read then returns an empty result.
    m_display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
}

X11SelectionReader::~X11SelectionReader() {
    if (m_display)
        XCloseDisplay(m_display);
}

Window X11SelectionReader::GetRequestor() {
    // Made once, on first use. PropertyChangeMask is needed for the PropertyNotify events that
    // announce INCR chunks; the 1x1 window sits off-screen.
    if (!m_requestor && m_display) {
        XSetWindowAttributes attrs{};
        attrs.event_mask = PropertyChangeMask;
        m_requestor = XCreateWindow(m_display, DefaultRootWindow(m_display), -10, -10, 1, 1, 0, CopyFromParent,
                                    InputOnly, CopyFromParent, CWEventMask, &attrs);
    }
    return m_requestor;
}

Atom X11SelectionReader::ClaimProperty() {
    // A property reserved by an abandoned request is skipped, as its owner may still write to it.
    // New ones are named QM_SELECTION, QM_SELECTION_1, QM_SELECTION_2 and so on, up to
    // kMaxProperties.
    for (Atom p : m_properties)
        if (!m_abandoned.count(p))
            return p;
    if (m_properties.size() < kMaxProperties) {
        const std::string suffix = m_properties.empty() ? "" : "_" + std::to_string(m_properties.size());
        const Atom p = Intern("QM_SELECTION" + suffix);
        m_properties.push_back(p);
        return p;
    }
    // Every one is held by an owner that never finished: the one given up first is the likeliest never to answer.
    auto oldest = m_abandoned.begin();
    for (auto it = m_abandoned.begin(); it != m_abandoned.end(); ++it)
        if (it->second.order < oldest->second.order)
            oldest = it;
    const Atom p = oldest->first;
    m_abandoned.erase(oldest);
    // Its leftover value is deleted so a stale chunk is not read as the new answer.
    XDeleteProperty(m_display, m_requestor, p);
    return p;
}

void X11SelectionReader::Abandon(Atom property, Atom selection, Atom target, bool notified, bool incremental) {
    // Calling it again for a property already held overwrites the entry. The rising counter orders
    // the entries so the oldest can be found.
    Abandoned& a = m_abandoned[property];
    a.selection = selection;
    a.target = target;
    a.notified = notified;
    a.incremental = incremental;
    a.ended = false;
    a.order = ++m_abandonedCount;
}

// True while an abandoned request for the same selection and target has had no SelectionNotify.
// Read then leaves a refusal of that kind to DiscardLate.
bool X11SelectionReader::AwaitsAnswer(Atom selection, Atom target) const {
    for (const auto& [property, a] : m_abandoned)
        if (!a.notified && a.selection == selection && a.target == target)
            return true;
    return false;
}

// Returns true when the event belonged to an abandoned request and was consumed; false leaves the
// event to the caller.
bool X11SelectionReader::DiscardLate(const XEvent& e) {
    Atom property = None;
    if (e.type == SelectionNotify && e.xselection.requestor == m_requestor) {
        if (e.xselection.property == None) {
            // A refusal names no property: it answers the oldest request of that kind still waiting.
            auto answered = m_abandoned.end();
            for (auto it = m_abandoned.begin(); it != m_abandoned.end(); ++it)
                if (!it->second.notified && it->second.selection == e.xselection.selection &&
                    it->second.target == e.xselection.target &&
                    (answered == m_abandoned.end() || it->second.order < answered->second.order))
                    answered = it;
            if (answered == m_abandoned.end())
                return false;
            m_abandoned.erase(answered);
            return true;
        }
        property = e.xselection.property;
        auto it = m_abandoned.find(property);
        if (it == m_abandoned.end())
            return false;
        // Marks the notification, then goes on to take whatever value it announced.
        it->second.notified = true;
    } else if (e.type == PropertyNotify && e.xproperty.window == m_requestor &&
               e.xproperty.state == PropertyNewValue) {
        property = e.xproperty.atom;
        if (!m_abandoned.count(property))
            return false;
    } else {
        return false;
    }
    Abandoned& a = m_abandoned[property];
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    XFreeGuard probe;
    // A zero-length read gives the type, and in `after` the whole size, without taking data. An
    // INCR header marks the transfer incremental; a plain value, or an empty chunk of an
    // incremental transfer, ends it.
    if (XGetWindowProperty(m_display, m_requestor, property, 0, 0, False, AnyPropertyType, &type, &format, &items,
                           &after, &probe.p) == Success &&
        type != None) {
        // Deleting it asks an incremental owner for its next chunk.
        XDeleteProperty(m_display, m_requestor, property);
        XFlush(m_display);
        if (type == Intern("INCR"))
            a.incremental = true;
        else if (!a.incremental || after == 0)
            a.ended = true;
    } else if (a.notified && !a.incremental) {
        a.ended = true; // a whole answer already taken when its notification came
    }
    // The entry, and with it the property's reservation, lasts until the owner has both answered
    // and finished.
    if (a.notified && a.ended)
        m_abandoned.erase(property);
    return true;
}

void X11SelectionReader::DiscardPendingLate() {
    // Handles only events already received and never waits.
    while (XPending(m_display) > 0) {
        XEvent ev;
        XNextEvent(m_display, &ev);
        DiscardLate(ev);
    }
}

Atom X11SelectionReader::Intern(const std::string& name) {
    auto it = m_atoms.find(name);
    if (it != m_atoms.end())
        return it->second;
    // Only-if-exists is False, so the server creates the atom if it lacks it.
    Atom a = XInternAtom(m_display, name.c_str(), False);
    m_atoms[name] = a;
    m_names[a] = name;
    return a;
}

std::vector<std::string> X11SelectionReader::AtomNames(const std::vector<Atom>& atoms) {
    std::vector<std::string> names;
    names.reserve(atoms.size());
    for (Atom a : atoms) {
        auto it = m_names.find(a);
        if (it != m_names.end()) {
            names.push_back(it->second);
            continue;
        }
        // An owner may send anything: an unknown atom is an X error, trapped here.
        X11ErrorTrap trap(m_display);
        // Atom 0 is named without a request. Failed or empty names are not cached and come back as
        // empty strings, which keeps the names aligned with the atoms.
        char* name = a ? XGetAtomName(m_display, a) : nullptr;
        std::string s;
        if (name) {
            s = name;
            XFree(name);
        }
        if (!trap.HasError() && !s.empty()) {
            m_names[a] = s;
            m_atoms.emplace(s, a);
        }
        names.push_back(s);
    }
    return names;
}

Window X11SelectionReader::GetOwner(Atom selection) {
    return XGetSelectionOwner(m_display, selection);
}

template <typename Match> bool X11SelectionReader::WaitFor(Clock::time_point deadline, Match match, XEvent& out) {
    // Queued events are checked first, and each that does not match goes to DiscardLate. The
    // connection is then polled for at most 100 ms at a time before the deadline is checked again.
    // Returns false at the deadline, on a poll failure other than EINTR, or on an error or hang-up
    // on the connection.
    for (;;) {
        while (XPending(m_display) > 0) {
            XNextEvent(m_display, &out);
            if (match(out))
                return true;
            DiscardLate(out);
        }
        // Rounded up: a time-out never ends before its deadline.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd pfd{ConnectionNumber(m_display), POLLIN, 0};
        int r = poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (r < 0 && errno != EINTR)
            return false;
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
    }
}

bool X11SelectionReader::TakeProperty(Window window, Atom property, SelectionData& out, std::size_t maxBytes,
                                      bool append) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    XFreeGuard probe;
    // The zero-length probe gives the full size in bytes through `after`. When appending, the data
    // already held counts: with maxBytes 1000 and 900 held, a chunk of 200 is TooBig and nothing
    // is taken.
    if (XGetWindowProperty(m_display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                           &probe.p) != Success ||
        type == None)
        return false;
    std::size_t total = after;
    if ((append ? out.data.size() : 0) + total > maxBytes) {
        out.status = SelectionData::Outcome::TooBig;
        return false;
    }
    XFreeGuard value;
    // The length is in 32-bit units rounded up, so 5 bytes ask for 2. Deleting on read removes the
    // property, which for INCR asks for the next chunk.
    if (XGetWindowProperty(m_display, window, property, 0, static_cast<long>((total + 3) / 4), True, AnyPropertyType,
                           &type, &format, &items, &after, &value.p) != Success ||
        type == None)
        return false;
    // Type and format come from the first piece only; later chunks are appended as they come.
    if (!append) {
        out.data.clear();
        out.type = AtomNames({type}).front();
        out.format = format;
    }
    if (format == 8) {
        out.data.insert(out.data.end(), value.p, value.p + items);
    } else if (format == 16) {
        // Items are stored low byte first: 16-bit items, which Xlib gives as shorts, take two
        // bytes, and 32-bit items, which it gives as longs, take four. ReadTargets reads them back
        // in that order.
        const auto* v = reinterpret_cast<const unsigned short*>(value.p);
        for (unsigned long k = 0; k < items; ++k) {
            out.data.push_back(static_cast<std::uint8_t>(v[k] & 0xFF));
            out.data.push_back(static_cast<std::uint8_t>(v[k] >> 8));
        }
    } else if (format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* v = reinterpret_cast<const unsigned long*>(value.p);
        for (unsigned long k = 0; k < items; ++k)
            for (int b = 0; b < 4; ++b)
                out.data.push_back(static_cast<std::uint8_t>((v[k] >> (8 * b)) & 0xFF));
    }
    return true;
}

// True only when the owner's empty chunk arrives before the deadline. A failed property read or
// the deadline gives false, and Read then abandons the property.
bool X11SelectionReader::EndTransfer(Window window, Atom property, Clock::time_point deadline) {
    // Each deletion asks for the next chunk; the owner's zero-length chunk ends the transfer on its side.
    XDeleteProperty(m_display, window, property);
    XFlush(m_display);
    auto changed = [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property &&
               e.xproperty.state == PropertyNewValue;
    };
    XEvent ev;
    while (WaitFor(deadline, changed, ev)) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        XFreeGuard probe;
        if (XGetWindowProperty(m_display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &items,
                               &after, &probe.p) != Success)
            return false;
        // A notification for a chunk already deleted finds nothing: wait for the next one.
        if (type == None)
            continue;
        XDeleteProperty(m_display, window, property);
        XFlush(m_display);
        if (after == 0)
            return true;
    }
    return false;
}

SelectionData X11SelectionReader::Read(Atom selection, Atom target, std::size_t maxBytes, Clock::time_point deadline) {
    SelectionData result;
    if (!m_display)
        return result;
    X11ErrorTrap trap(m_display);
    const Atom incr = Intern("INCR");
    const Window window = GetRequestor();
    if (!window)
        return result;
    // What owners given up on sent since: each taken chunk lets such an owner get on to its end.
    DiscardPendingLate();
    const Atom property = ClaimProperty();
    XConvertSelection(m_display, selection, target, property, window, CurrentTime);
    XFlush(m_display);
    // Each wait ends after m_stepTimeout or at the caller's deadline, whichever comes first.
    auto stepDeadline = [&] { return std::min(Clock::now() + m_stepTimeout, deadline); };

    XEvent ev;
    // Accepts a notification for this window and selection that names our property or one that no
    // abandoned request holds. A refusal counts as ours only when no abandoned request for the
    // same selection and target still awaits an answer; otherwise DiscardLate gives it to the
    // oldest such request.
    auto notified = [&](const XEvent& e) {
        if (e.type != SelectionNotify || e.xselection.requestor != window || e.xselection.selection != selection)
            return false;
        if (e.xselection.property == None)
            return !AwaitsAnswer(selection, e.xselection.target);
        return e.xselection.property == property || !m_abandoned.count(e.xselection.property);
    };
    if (!WaitFor(stepDeadline(), notified, ev)) {
        // The owner may still answer: the property stays reserved for that.
        Abandon(property, selection, target, false, false);
        result.status = SelectionData::Outcome::TimedOut;
        return result;
    }
    if (ev.xselection.property == None) {
        result.status = SelectionData::Outcome::Refused;
        return result;
    }

    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    XFreeGuard head;
    // Reads one 32-bit unit without deleting it, enough to see the type and, for INCR, the size
    // bound.
    if (XGetWindowProperty(m_display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &items, &after,
                           &head.p) != Success ||
        type == None) {
        result.status = SelectionData::Outcome::Refused;
        return result;
    }
    // A plain value is taken whole, and TakeProperty deletes it on success.
    if (type != incr) {
        if (TakeProperty(window, property, result, maxBytes, false)) {
            result.status = SelectionData::Outcome::Ok;
        } else {
            if (result.status != SelectionData::Outcome::TooBig)
                result.status = SelectionData::Outcome::Failed;
            XDeleteProperty(m_display, window, property); // not read: it would stay on the window
        }
        return result;
    }

    // INCR: the owner announces a lower bound of the size, then sends chunks, each after we delete the last. An
    // owner in the middle of a transfer serves nobody else, so a transfer given up is still ended: its chunks are
    // taken and thrown away for a short while, and after that whenever they come.
    auto giveUp = [&](SelectionData::Outcome outcome) {
        result.status = outcome;
        result.data.clear();
        result.data.shrink_to_fit();
        auto now = Clock::now();
        if (!EndTransfer(window, property,
                         std::min(now + kEndTransferTimeout, std::max(deadline, now + kEndTransferTimeout / 4))))
            Abandon(property, selection, target, true, true);
        return result;
    };
    // The bound is the header's first 32-bit item. A header of another format gives 0, which
    // passes any limit.
    unsigned long lowerBound = (format == 32 && items >= 1) ? *reinterpret_cast<unsigned long*>(head.p) : 0;
    if (lowerBound > maxBytes)
        return giveUp(SelectionData::Outcome::TooBig);
    // Deleting the header tells the owner to send the first chunk.
    XDeleteProperty(m_display, window, property);
    XFlush(m_display);
    auto chunk = [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property &&
               e.xproperty.state == PropertyNewValue;
    };
    // The first chunk replaces the result and sets its type and format; later chunks are appended.
    bool first = true;
    // A trickling owner gets ten steps in all, not ten per chunk.
    const auto transferDeadline = std::min(Clock::now() + 10 * m_stepTimeout, deadline);
    for (;;) {
        if (!WaitFor(std::min(stepDeadline(), transferDeadline), chunk, ev))
            return giveUp(SelectionData::Outcome::TimedOut);
        std::size_t before = result.data.size();
        if (!TakeProperty(window, property, result, maxBytes, !first))
            return giveUp(result.status == SelectionData::Outcome::TooBig ? SelectionData::Outcome::TooBig
                                                                          : SelectionData::Outcome::Failed);
        first = false;
        XFlush(m_display); // the delete in TakeProperty asks for the next chunk
        // A chunk that adds nothing is the empty one that ends the transfer. If the first chunk is
        // empty, the result is Ok with no data.
        if (result.data.size() == before) {
            result.status = SelectionData::Outcome::Ok;
            return result;
        }
    }
}

std::optional<std::vector<std::string>> X11SelectionReader::ReadTargets(Atom selection, Clock::time_point deadline) {
    // The TARGETS reply is capped at 1 << 20 bytes. A failure gives nullopt, and a reply not of
    // format 32 gives an empty list.
    auto r = Read(selection, Intern("TARGETS"), 1 << 20, deadline);
    if (r.status != SelectionData::Outcome::Ok)
        return std::nullopt;
    if (r.format != 32)
        return std::vector<std::string>();
    std::vector<Atom> atoms;
    // Rebuilds each atom from four little-endian bytes, as TakeProperty stored them. A trailing
    // partial group is ignored, and atoms without a name are dropped.
    for (std::size_t i = 0; i + 4 <= r.data.size(); i += 4)
        atoms.push_back(static_cast<Atom>(r.data[i] | (r.data[i + 1] << 8) | (r.data[i + 2] << 16) |
                                          (static_cast<unsigned long>(r.data[i + 3]) << 24)));
    std::vector<std::string> names;
    for (auto& n : AtomNames(atoms))
        if (!n.empty())
            names.push_back(std::move(n));
    return names;
}

} // namespace qm::platform::x11
