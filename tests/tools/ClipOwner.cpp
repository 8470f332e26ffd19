// A clipboard owner for tests: offers any targets with given values, or misbehaves on request.
//   qm_clip_owner [--many=N] [--empty-targets] [--die-on-data] [--silent] [--slow=MS] [--trickle=BYTES/MS]
//                 [--owner-title=T] [--shown-window=T] [--reassert] [--sequence=MS] target=value|target=@file ...
// --silent owns the clipboard and never answers a request, as a hung program would.
// --slow=MS answers every request MS milliseconds late.
// With --slow or --trickle it prints "asked" on each request it receives.
// --trickle=BYTES/MS sends every value incrementally (INCR), BYTES per chunk, each chunk MS milliseconds after the
// reader asked for it; a reader that stops asking leaves it waiting, as such owners do, for a few seconds, after which
// it prints "given up" and serves the clipboard again. Like any plain Xlib program it dies of an X error: a chunk
// sent to a requestor window that is gone ends it.
// A value "@file" is the content of that file.
// --owner-title=T gives the hidden window that owns the clipboard a title; --shown-window=T shows a window of that
// title beside it.
// --reassert empties the clipboard on SIGUSR1 and takes it again 10 ms later, as LibreOffice does on a copy while it
// owns the clipboard; each data answer then ends in a count of the answers, so two reads differ.
// --sequence=MS offers one target=value at a time, in the order given, taking the clipboard anew every MS ms: a
// quick burst of copies whose order is certain (separate programs started a moment apart may take it in any order).
// Prints "ready" once it owns CLIPBOARD; ends when another program takes the clipboard or after a minute.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <poll.h>

namespace {

// Announces an incremental transfer of `size` bytes; the chunks follow with SendChunks once the requestor is told.
void StartIncrementally(Display* dpy, const XSelectionRequestEvent& req, Atom property, std::size_t size) {
    XSelectInput(dpy, req.requestor, PropertyChangeMask);
    long announced = static_cast<long>(size);
    XChangeProperty(dpy, req.requestor, property, XInternAtom(dpy, "INCR", False), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&announced), 1);
}

// Sends `value` in chunks, each after the requestor deleted the last; false when the requestor stopped asking (gave
// up, or its window went away).
bool SendChunks(Display* dpy, const XSelectionRequestEvent& req, Atom property, const std::string& value,
                std::size_t chunkBytes, int chunkDelayMs) {
    std::size_t sent = 0;
    for (;;) {
        // Waits for the deletion that asks for the next chunk, a few seconds at most.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool asked = false;
        while (!asked && std::chrono::steady_clock::now() < giveUp) {
            if (!XPending(dpy)) {
                pollfd p{ConnectionNumber(dpy), POLLIN, 0};
                poll(&p, 1, 50);
                continue;
            }
            XEvent ev;
            XNextEvent(dpy, &ev);
            asked = ev.type == PropertyNotify && ev.xproperty.window == req.requestor &&
                    ev.xproperty.atom == property && ev.xproperty.state == PropertyDelete;
        }
        if (!asked)
            return false;
        if (chunkDelayMs > 0)
            usleep(static_cast<useconds_t>(chunkDelayMs) * 1000);
        std::size_t n = std::min(chunkBytes, value.size() - sent);
        XChangeProperty(dpy, req.requestor, property, req.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value.data() + sent), static_cast<int>(n));
        XSync(dpy, False); // an error of the chunk arrives here, not at some later call
        sent += n;
        if (n == 0)
            return true;
    }
}

void SetTitle(Display* dpy, Window window, const std::string& title) {
    XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), XInternAtom(dpy, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
}

// A window the user sees, with a title, beside the hidden window that owns the clipboard (as toolkits do).
void ShowWindow(Display* dpy, const std::string& title) {
    Window shown = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 300, 200, 0, 0, 0xFFFFFF);
    SetTitle(dpy, shown, title);
    XSelectInput(dpy, shown, StructureNotifyMask);
    XMapWindow(dpy, shown);
    for (XEvent ev; XWindowEvent(dpy, shown, StructureNotifyMask, &ev), ev.type != MapNotify;) {
    }
}

// "@path" stands for the content of the file at path.
std::string ValueOf(const std::string& text) {
    if (text.empty() || text[0] != '@')
        return text;
    std::string content;
    if (FILE* f = std::fopen(text.c_str() + 1, "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            content.append(buffer, n);
        std::fclose(f);
    }
    return content;
}

volatile std::sig_atomic_t reassertWanted = 0;
} // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> offered;
    bool emptyTargets = false;
    bool dieOnData = false;
    bool silent = false;
    std::string ownerTitle, shownTitle;
    int delayMs = 0;
    std::size_t trickleBytes = 0;
    int trickleMs = 0;
    bool vary = false;
    int answers = 0;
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
        } else if (arg.rfind("--owner-title=", 0) == 0) {
            ownerTitle = arg.substr(14);
        } else if (arg.rfind("--shown-window=", 0) == 0) {
            shownTitle = arg.substr(15);
        } else if (arg.rfind("--slow=", 0) == 0) {
            delayMs = std::atoi(arg.c_str() + 7);
        } else if (arg.rfind("--trickle=", 0) == 0) {
            trickleBytes = std::strtoul(arg.c_str() + 10, nullptr, 10);
            auto slash = arg.find('/');
            trickleMs = slash == std::string::npos ? 0 : std::atoi(arg.c_str() + slash + 1);
            if (trickleBytes == 0)
                return 2;
        } else if (arg == "--reassert") {
            vary = true;
            std::signal(SIGUSR1, [](int) { reassertWanted = 1; });
            // A test runner may have started us with it blocked.
            sigset_t usr1;
            sigemptyset(&usr1);
            sigaddset(&usr1, SIGUSR1);
            sigprocmask(SIG_UNBLOCK, &usr1, nullptr);
        } else if (arg.rfind("--sequence=", 0) == 0) {
            sequenceMs = std::atoi(arg.c_str() + 11);
        } else {
            auto eq = arg.find('=');
            if (eq == std::string::npos)
                return 2;
            offered.emplace_back(arg.substr(0, eq), ValueOf(arg.substr(eq + 1)));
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
    if (!ownerTitle.empty())
        SetTitle(dpy, w, ownerTitle);
    if (!shownTitle.empty())
        ShowWindow(dpy, shownTitle);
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
        if (ev.type == SelectionClear && clearsToIgnore > 0) {
            --clearsToIgnore;
            continue;
        }
        if (ev.type == SelectionClear)
            break;
        if (ev.type != SelectionRequest || silent)
            continue;
        const XSelectionRequestEvent& req = ev.xselectionrequest;
        if (delayMs > 0 || trickleBytes > 0) {
            // Tells the test that a reader is waiting for it now.
            std::printf("asked\n");
            std::fflush(stdout);
        }
        if (delayMs > 0)
            usleep(static_cast<useconds_t>(delayMs) * 1000);
        const std::string* trickled = nullptr;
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
                std::string value = offered[i].second;
                if (vary)
                    value += " #" + std::to_string(++answers);
                if (trickleBytes > 0) {
                    StartIncrementally(dpy, req, property, value.size());
                    trickled = &offered[i].second;
                    reply.xselection.property = property;
                    break;
                }
                XChangeProperty(dpy, req.requestor, property, req.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
                reply.xselection.property = property;
                break;
            }
        }
        XSendEvent(dpy, req.requestor, False, 0, &reply);
        XFlush(dpy);
        if (trickled && !SendChunks(dpy, req, property, *trickled, trickleBytes, trickleMs)) {
            std::printf("given up\n");
            std::fflush(stdout);
        }
    }
    XCloseDisplay(dpy);
    return 0;
}
