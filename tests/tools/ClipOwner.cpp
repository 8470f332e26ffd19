// A clipboard owner for tests: offers any targets with given values, or misbehaves on request.
//   qm_clip_owner [--many=N] [--empty-targets] [--die-on-data] [--silent] [--sequence=MS] target=value ...
// --silent owns the clipboard and never answers a request, as a hung program would.
// --sequence=MS offers one target=value at a time, in the order given, taking the clipboard anew every MS ms: a
// quick burst of copies whose order is certain (separate programs started a moment apart may take it in any order).
// Prints "ready" once it owns CLIPBOARD; ends when another program takes the clipboard or after a minute.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <poll.h>

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> offered;
    bool emptyTargets = false;
    bool dieOnData = false;
    bool silent = false;
    int sequenceMs = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--many=", 0) == 0) {
            int n = std::atoi(arg.c_str() + 7);
            for (int k = 0; k < n; ++k)
                offered.emplace_back("x-qm-target-" + std::to_string(k), "value " + std::to_string(k));
        } else if (arg == "--empty-targets") {
            emptyTargets = true;
        } else if (arg == "--die-on-data") {
            dieOnData = true;
        } else if (arg == "--silent") {
            silent = true;
        } else if (arg.rfind("--sequence=", 0) == 0) {
            sequenceMs = std::atoi(arg.c_str() + 11);
        } else {
            auto eq = arg.find('=');
            if (eq == std::string::npos)
                return 2;
            offered.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        }
    }

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 1;
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    Atom targetsAtom = XInternAtom(dpy, "TARGETS", False);
    std::vector<Atom> atoms;
    for (const auto& o : offered)
        atoms.push_back(XInternAtom(dpy, o.first.c_str(), False));

    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, clipboard, w, CurrentTime);
    if (XGetSelectionOwner(dpy, clipboard) != w)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    // In a sequence only the current entry is offered.
    std::size_t first = 0, last = atoms.size();
    if (sequenceMs > 0)
        last = first + 1;
    auto nextTake = std::chrono::steady_clock::now() + std::chrono::milliseconds(sequenceMs);

    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        if (sequenceMs > 0 && last < atoms.size() && std::chrono::steady_clock::now() >= nextTake) {
            first = last++;
            XSetSelectionOwner(dpy, clipboard, w, CurrentTime);
            XFlush(dpy);
            nextTake += std::chrono::milliseconds(sequenceMs);
        }
        if (!XPending(dpy)) {
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, sequenceMs > 0 ? 5 : 100);
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == SelectionClear)
            break;
        if (ev.type != SelectionRequest || silent)
            continue;
        const XSelectionRequestEvent& req = ev.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = req.requestor;
        reply.xselection.selection = req.selection;
        reply.xselection.target = req.target;
        reply.xselection.time = req.time;
        reply.xselection.property = None;
        Atom property = req.property != None ? req.property : req.target;
        if (req.target == targetsAtom) {
            std::vector<Atom> list;
            if (!emptyTargets) {
                list.push_back(targetsAtom);
                list.insert(list.end(), atoms.begin() + static_cast<std::ptrdiff_t>(first),
                            atoms.begin() + static_cast<std::ptrdiff_t>(last));
            }
            XChangeProperty(dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
            reply.xselection.property = property;
        } else {
            if (dieOnData)
                _exit(0); // gone in the middle of a read, without an answer
            for (std::size_t i = first; i < last; ++i) {
                if (atoms[i] != req.target)
                    continue;
                const std::string& value = offered[i].second;
                XChangeProperty(dpy, req.requestor, property, req.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
                reply.xselection.property = property;
                break;
            }
        }
        XSendEvent(dpy, req.requestor, False, 0, &reply);
        XFlush(dpy);
    }
    XCloseDisplay(dpy);
    return 0;
}
