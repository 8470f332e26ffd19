// A clipboard owner for tests: offers any targets with given values, or misbehaves on request.
//   qm_clip_owner [--many=N] [--empty-targets] [--die-on-data] [--silent] [--reassert] target=value ...
// --silent owns the clipboard and never answers a request, as a hung program would.
// --reassert empties the clipboard on SIGUSR1 and takes it again 10 ms later, as LibreOffice does on a copy while it
// owns the clipboard; each data answer then ends in a count of the answers, so two reads differ.
// Prints "ready" once it owns CLIPBOARD; ends when another program takes the clipboard or after a minute.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <poll.h>

namespace {
volatile std::sig_atomic_t reassertWanted = 0;
} // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> offered;
    bool emptyTargets = false;
    bool dieOnData = false;
    bool silent = false;
    bool vary = false;
    int answers = 0;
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
        } else if (arg == "--reassert") {
            vary = true;
            std::signal(SIGUSR1, [](int) { reassertWanted = 1; });
            // A test runner may have started us with it blocked.
            sigset_t usr1;
            sigemptyset(&usr1);
            sigaddset(&usr1, SIGUSR1);
            sigprocmask(SIG_UNBLOCK, &usr1, nullptr);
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

    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int clearsToIgnore = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (reassertWanted) {
            reassertWanted = 0;
            XSetSelectionOwner(dpy, clipboard, None, CurrentTime);
            XFlush(dpy);
            ++clearsToIgnore; // giving it up tells us we lost it
            usleep(10000);
            XSetSelectionOwner(dpy, clipboard, w, CurrentTime);
            XFlush(dpy);
        }
        if (!XPending(dpy)) {
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == SelectionClear && clearsToIgnore > 0) {
            --clearsToIgnore;
            continue;
        }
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
                list.insert(list.end(), atoms.begin(), atoms.end());
            }
            XChangeProperty(dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
            reply.xselection.property = property;
        } else {
            if (dieOnData)
                _exit(0); // gone in the middle of a read, without an answer
            for (std::size_t i = 0; i < atoms.size(); ++i) {
                if (atoms[i] != req.target)
                    continue;
                std::string value = offered[i].second;
                if (vary)
                    value += " #" + std::to_string(++answers);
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
