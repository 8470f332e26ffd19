// The X11 clipboard against owners that misbehave: scripted owners in a child process of their own.
// gtest first: Xlib's macros (None, Status) would break its headers.
#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "platform/api/ClipConvert.h"
#include "platform/x11/X11Clipboard.h"

#include <glib.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

using namespace qm::platform;
using qm::platform::x11::X11Clipboard;

namespace {

using Clock = std::chrono::steady_clock;

// How the scripted owner answers one request; it gets its own connection and the request.
using Answer = std::function<void(Display*, const XSelectionRequestEvent&)>;

// A child process that owns CLIPBOARD and answers every request with `answer`; killed on destruction.
class ScriptedOwner {
public:
    // The pipe lets the parent block until the child owns CLIPBOARD; if pipe fails the constructor
    // returns with no child and m_pid stays -1.
    explicit ScriptedOwner(Answer answer) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        // The child opens its own display connection rather than sharing the parent's, and owns
        // the selection with a 1x1 window it never maps.
        if (m_pid == 0) {
            close(ready[0]);
            Display* d = XOpenDisplay(nullptr);
            if (!d)
                _exit(1);
            Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
            XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), w, CurrentTime);
            // XSync makes sure the server has the new owner before the parent is told, so the test
            // never reads from the previous owner.
            XSync(d, False);
            (void)!write(ready[1], "x", 1);
            // Serves requests until another client takes the selection; _exit ends this forked
            // copy of the test without running the parent's exit handlers or gtest teardown.
            for (;;) {
                XEvent ev;
                XNextEvent(d, &ev);
                if (ev.type == SelectionRequest)
                    answer(d, ev.xselectionrequest);
                if (ev.type == SelectionClear)
                    _exit(0);
            }
        }
        // Closing its own write end means the read returns at end of file if the child exits
        // before writing, so the constructor cannot hang on a child that failed to connect.
        close(ready[1]);
        char c;
        (void)!read(ready[0], &c, 1);
        close(ready[0]);
    }
    // SIGKILL stops an owner stuck in any loop; waitpid reaps it so no zombie stays behind.
    ~ScriptedOwner() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Reaps without blocking: true only on the call that reaps the child, after which m_pid is -1,
    // so later calls return false and the destructor sends no signal.
    bool Exited() {
        int status = 0;
        return m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid && (m_pid = -1, true);
    }

private:
    pid_t m_pid = -1;
};

// Sends SelectionNotify to the requestor; an empty event mask delivers it to the client that
// created that window, and a None property is how an owner refuses.
void Notify(Display* d, const XSelectionRequestEvent& r, Atom property) {
    XEvent ev{};
    ev.xselection.type = SelectionNotify;
    ev.xselection.requestor = r.requestor;
    ev.xselection.selection = r.selection;
    ev.xselection.target = r.target;
    ev.xselection.property = property;
    ev.xselection.time = r.time;
    XSendEvent(d, r.requestor, False, 0, &ev);
    // Flushed at once because the owner may block next, waiting for the reader's reply.
    XFlush(d);
}

bool IsTargets(Display* d, const XSelectionRequestEvent& r) {
    return r.target == XInternAtom(d, "TARGETS", False);
}

// Answers TARGETS with UTF8_STRING and `extra` atoms (which may be garbage).
void OfferText(Display* d, const XSelectionRequestEvent& r, std::vector<Atom> extra = {}) {
    extra.insert(extra.begin(), XInternAtom(d, "UTF8_STRING", False));
    // Xlib takes format-32 property data as an array of long, whatever the size of long, so the
    // atoms are copied into longs.
    std::vector<long> atoms(extra.begin(), extra.end());
    XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    Notify(d, r, r.property);
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

} // namespace

TEST(X11ClipboardRobustness, GarbageTargetsAndOddFormatsDoNotHurt) {
    ScriptedOwner owner([](Display* d, const XSelectionRequestEvent& r) {
        if (IsTargets(d, r))
            return OfferText(d, r, {0x7FFFFFF0, 0, XA_STRING});
        // Text in 16-bit items, and a type nobody asked for.
        unsigned short units[] = {'h', 'i'};
        // The data answer uses 16-bit items and the INTEGER type for every target, and the read
        // must still return without harm.
        XChangeProperty(d, r.requestor, r.property, XA_INTEGER, 16, PropModeReplace,
                        reinterpret_cast<unsigned char*>(units), 2);
        Notify(d, r, r.property);
    });
    X11Clipboard cb("CLIPBOARD");
    ASSERT_TRUE(cb.Open());
    // The listing holds one name for the four offered atoms, the zero and junk values among them.
    EXPECT_EQ(cb.GetFormatNames(), std::vector<std::string>{"CF_UNICODETEXT"}) << "unknown atoms are skipped";
    auto text = cb.ReadFormat("CF_UNICODETEXT", 1000);
    ASSERT_TRUE(text);
    EXPECT_EQ(UnicodeTextToUtf8(*text), "h");
    cb.Close();
}

TEST(X11ClipboardRobustness, OwnerThatRefusesOrDiesMidTransferCostsAtMostTheTimeOut) {
    ScriptedOwner owner([](Display* d, const XSelectionRequestEvent& r) {
        if (IsTargets(d, r))
            return OfferText(d, r, {XInternAtom(d, "text/html", False)});
        if (r.target == XInternAtom(d, "text/html", False))
            return Notify(d, r, None); // refused
        // Starts an INCR transfer, sends one chunk, and dies.
        long size = 100000;
        // Selecting property changes on the reader's window lets the owner see the PropertyDelete
        // by which the reader asks for each INCR chunk.
        XSelectInput(d, r.requestor, PropertyChangeMask);
        // An INCR property with the announced size as one 32-bit item starts the incremental
        // transfer.
        XChangeProperty(d, r.requestor, r.property, XInternAtom(d, "INCR", False), 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&size), 1);
        Notify(d, r, r.property);
        // After the first delete one chunk is written and the owner exits without the zero-length
        // end, leaving the transfer unfinished.
        for (int deletes = 0; deletes < 1;) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete) {
                ++deletes;
                XChangeProperty(d, r.requestor, r.property, XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>("chunk"), 5);
                XSync(d, False);
            }
        }
        _exit(0);
    });
    X11Clipboard cb("CLIPBOARD");
    // With a 500 ms step time-out the stalled transfer should fail well under the 3 s bound
    // checked below.
    cb.SetStepTimeout(std::chrono::milliseconds(500));
    ASSERT_TRUE(cb.Open());
    // The owner refuses text/html with a None property, which the reader turns into no data.
    EXPECT_EQ(cb.ReadFormat("HTML Format", 1000), std::nullopt);
    auto start = Clock::now();
    EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 1 << 20), std::nullopt) << "an incomplete transfer is no data";
    EXPECT_LT(Seconds(start), 3.0) << "a hang, not a time-out";
    cb.Close();
    // The owner ended by itself after its one chunk.
    EXPECT_TRUE(owner.Exited());
}

TEST(X11ClipboardRobustness, IncrChunksBeyondTheCapAbortTheTransfer) {
    ScriptedOwner owner([](Display* d, const XSelectionRequestEvent& r) {
        if (IsTargets(d, r))
            return OfferText(d, r);
        // Announces a small size, then keeps sending 64 KB chunks for as long as they are taken.
        long size = 10;
        XSelectInput(d, r.requestor, PropertyChangeMask);
        XChangeProperty(d, r.requestor, r.property, XInternAtom(d, "INCR", False), 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&size), 1);
        Notify(d, r, r.property);
        // Announcing 10 bytes keeps the start under the cap, so only the running total can stop
        // it: three 65536-byte chunks make 196608, within 200000, and the fourth makes 262144.
        std::vector<unsigned char> chunk(65536, 'a');
        for (int sent = 0; sent < 1000;) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == PropertyNotify && ev.xproperty.window == r.requestor &&
                ev.xproperty.state == PropertyDelete) {
                XChangeProperty(d, r.requestor, r.property, XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                                chunk.data(), static_cast<int>(chunk.size()));
                XFlush(d);
                ++sent;
            }
            // Requests arriving meanwhile are refused, since this loop takes them instead of the
            // outer one.
            if (ev.type == SelectionRequest)
                Notify(d, ev.xselectionrequest, None);
        }
    });
    X11Clipboard cb("CLIPBOARD");
    ASSERT_TRUE(cb.Open());
    EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 200000), std::nullopt) << "stopped once past the cap";
    cb.Close();
}

TEST(X11ClipboardRobustness, WholeAnswersAboveTheCapAreNotRead) {
    ScriptedOwner owner([](Display* d, const XSelectionRequestEvent& r) {
        if (IsTargets(d, r))
            return OfferText(d, r);
        std::vector<unsigned char> text(300000, 'b');
        XChangeProperty(d, r.requestor, r.property, XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                        text.data(), static_cast<int>(text.size()));
        Notify(d, r, r.property);
    });
    X11Clipboard cb("CLIPBOARD");
    ASSERT_TRUE(cb.Open());
    // 300000 bytes exceed the 100000 cap, so the first read gives nothing.
    EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 100000), std::nullopt);
    auto text = cb.ReadFormat("CF_UNICODETEXT", 1000000);
    ASSERT_TRUE(text) << "a larger cap asks again";
    // 300000 one-byte characters become 600002 bytes: two per character plus two more.
    EXPECT_EQ(text->size(), 600002u);
    cb.Close();
}

// Starts an INCR transfer announcing `announced` bytes and sends `total` bytes in chunks, each when the reader asks
// (after `chunkDelayMs`), then the zero-length end. Returns before the end when the reader stops asking for a few
// seconds.
void SendIncr(Display* d, const XSelectionRequestEvent& r, long announced, std::size_t total,
              std::size_t chunkBytes = 65536, int chunkDelayMs = 0) {
    XSelectInput(d, r.requestor, PropertyChangeMask);
    XChangeProperty(d, r.requestor, r.property, XInternAtom(d, "INCR", False), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&announced), 1);
    Notify(d, r, r.property);
    // The chunk buffer is never larger than the total to be sent.
    std::vector<unsigned char> chunk(std::min(total, chunkBytes), 'a');
    for (std::size_t sent = 0;;) {
        // Each chunk waits at most 3 s for the reader's delete; without one the owner returns to
        // its event loop.
        auto deadline = Clock::now() + std::chrono::seconds(3);
        bool asked = false;
        while (!asked && Clock::now() < deadline) {
            // XPending avoids blocking in XNextEvent, so the deadline is checked every 5 ms.
            if (!XPending(d)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            XEvent ev;
            XNextEvent(d, &ev);
            asked =
                ev.type == PropertyNotify && ev.xproperty.window == r.requestor && ev.xproperty.state == PropertyDelete;
        }
        if (!asked)
            return;
        if (chunkDelayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(chunkDelayMs));
        // Worked example: 100000 bytes in 4096-byte chunks are 24 full chunks (98304 bytes), one
        // of 1696, then a write of zero bytes, the INCR end, after which the function returns.
        std::size_t n = std::min(chunk.size(), total - sent);
        XChangeProperty(d, r.requestor, r.property, XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                        chunk.data(), static_cast<int>(n));
        XFlush(d);
        sent += n;
        if (n == 0)
            return;
    }
}

// The single-threaded owner answers nothing new while inside SendIncr; it returns only after the
// zero-length end or 3 s without a delete, so a reopening within 0.5 s shows the reader ended the
// abandoned transfer.
TEST(X11ClipboardRobustness, AnIncrTransferGivenUpIsEndedSoTheOwnerServesTheNextReader) {
    struct Case {
        const char* what;
        // 1 << 20 is above the 200000 cap from the start; 10 is below it, so the cap is crossed
        // only by the chunks.
        long announced;
    } cases[] = {
        {"refused at the announced size", 1 << 20},
        {"past the cap in the middle", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The lambda captures c by reference, which the forked child sees as it was at the fork.
        ScriptedOwner owner([&](Display* d, const XSelectionRequestEvent& r) {
            if (IsTargets(d, r))
                return OfferText(d, r);
            SendIncr(d, r, c.announced, 1 << 20);
        });
        X11Clipboard cb("CLIPBOARD");
        ASSERT_TRUE(cb.Open());
        EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 200000), std::nullopt);
        cb.Close();
        // Still inside the abandoned transfer, the owner would not answer this within the step time-out.
        auto start = Clock::now();
        ASSERT_TRUE(cb.Open());
        EXPECT_EQ(cb.GetFormatNames(), std::vector<std::string>{"CF_UNICODETEXT"});
        cb.Close();
        EXPECT_LT(Seconds(start), 0.5);
    }
}

TEST(X11ClipboardRobustness, SlowOwnersCostOneBudgetPerOpeningAndKeepWhatWasRead) {
    // 100 targets, each answered after 300 ms; and a text trickling in 4 KB every 300 ms (100 KB in all).
    auto slow = [](Display* d, const XSelectionRequestEvent& r) {
        // Every request, TARGETS included, costs 300 ms; each data answer is the word answer
        // stored under the requested target.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!IsTargets(d, r)) {
            static const std::string value = "answer";
            XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
            return Notify(d, r, r.property);
        }
        std::vector<Atom> extra;
        // 100 extra targets at 300 ms each would take 30 s, far beyond the 1500 ms budget, so some
        // reads must be skipped.
        for (int k = 0; k < 100; ++k)
            extra.push_back(XInternAtom(d, ("x-qm-slow-" + std::to_string(k)).c_str(), False));
        OfferText(d, r, extra);
    };
    auto trickle = [](Display* d, const XSelectionRequestEvent& r) {
        if (IsTargets(d, r))
            return OfferText(d, r);
        // 100000 bytes in 4096-byte chunks at 300 ms each need 26 writes, about 7.8 s, so no read
        // finishes within 1.5 s.
        SendIncr(d, r, 100000, 100000, 4096, 300);
    };
    struct Case {
        const char* what;
        Answer answer;
        bool someRead;
    } cases[] = {{"many slow targets", slow, true}, {"trickling transfer", trickle, false}};
    // Verbose logging is switched on so the capture can see the message about skipped reads, and
    // it is switched off after the cases.
    wxLog::SetVerbose(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedOwner owner(c.answer);
        X11Clipboard cb("CLIPBOARD");
        // One budget covers the whole opening: the listing and every read below share it.
        cb.SetReadBudget(std::chrono::milliseconds(1500));
        qm::test::LogCapture log;
        auto start = Clock::now();
        ASSERT_TRUE(cb.Open());
        int read = 0;
        for (const auto& name : cb.GetFormatNames())
            read += cb.ReadFormat(name, 1 << 20).has_value();
        cb.Close();
        // The budget, plus the short bound for ending a transfer towards the owner.
        EXPECT_LT(Seconds(start), 1.5 + 0.5);
        EXPECT_EQ(read > 0, c.someRead);
        EXPECT_TRUE(log.Contains("skipped"));
    }
    wxLog::SetVerbose(false);
}

TEST(X11ClipboardRobustness, AnOwnerThatSendsAfterTheReaderGaveUpWritesToALiveWindow) {
    // Each owner writes to the reader's window once more after the reader has given up, then says so through a
    // pipe; a plain Xlib owner dies of a write to a window that is gone, and what it held is lost.
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    // The owner runs in a fork of this process, whose toolkit put in a forgiving error handler: Xlib's own is back.
    auto plainXlib = [] { XSetErrorHandler(nullptr); };
    auto sayDone = [&](Display* d) {
        XSync(d, False); // an X error of the late write ends the owner here
        (void)!write(said[1], "x", 1);
    };
    struct Case {
        const char* what;
        Answer answer;
    } cases[] = {
        {"a whole answer after the step time-out",
         [&](Display* d, const XSelectionRequestEvent& r) {
             if (IsTargets(d, r))
                 return OfferText(d, r);
             plainXlib();
             // 800 ms is past the 400 ms step time-out, so the reader has given up before this
             // answer arrives.
             std::this_thread::sleep_for(std::chrono::milliseconds(800));
             XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*>("late"), 4);
             Notify(d, r, r.property);
             sayDone(d);
         }},
        {"chunks trickling past the budget",
         [&](Display* d, const XSelectionRequestEvent& r) {
             if (IsTargets(d, r))
                 return OfferText(d, r);
             plainXlib();
             // Trickling 100000 bytes at 300 ms per chunk runs past the 1000 ms budget set below.
             SendIncr(d, r, 100000, 100000, 4096, 300);
             sayDone(d);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedOwner owner(c.answer);
        X11Clipboard cb("CLIPBOARD");
        cb.SetStepTimeout(std::chrono::milliseconds(400));
        cb.SetReadBudget(std::chrono::milliseconds(1000));
        ASSERT_TRUE(cb.Open());
        EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 1 << 20), std::nullopt) << "given up";
        cb.Close();
        bool done = false;
        // Waits up to 15 s for the owner's byte, polling the pipe every 50 ms, and stops early if
        // the owner has exited.
        for (auto end = Clock::now() + std::chrono::seconds(15); !done && Clock::now() < end && !owner.Exited();) {
            pollfd p{said[0], POLLIN, 0};
            done = poll(&p, 1, 50) > 0;
        }
        EXPECT_TRUE(done) << "the owner died of its late write";
        // Without the byte the rest of the case would only add failures, so the loop moves on to
        // the next case.
        if (!done)
            continue;
        char byte;
        (void)!read(said[0], &byte, 1);
        // The owner must still be running, and reopening must still list its text format.
        EXPECT_FALSE(owner.Exited());
        ASSERT_TRUE(cb.Open());
        EXPECT_EQ(cb.GetFormatNames(), std::vector<std::string>{"CF_UNICODETEXT"}) << "it still owns the clipboard";
        cb.Close();
    }
    close(said[0]);
    close(said[1]);
}

TEST(X11ClipboardRobustness, AnAnswerThatComesAfterTheReaderGaveUpIsNotTakenForTheNext) {
    // The first text request is answered only when the next request comes, while the reader waits for that one.
    auto answer = [](Display* d, const XSelectionRequestEvent& r, const char* value) {
        XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value), static_cast<int>(std::strlen(value)));
        Notify(d, r, r.property);
    };
    // held and textRequests live in the mutable lambda and keep their values in the child from one
    // request to the next; only requests for data count.
    ScriptedOwner owner([&answer, held = std::optional<XSelectionRequestEvent>(), textRequests = 0](
                            Display* d, const XSelectionRequestEvent& r) mutable {
        // A held request is answered, late, as soon as the next request of any kind comes in, here
        // the TARGETS of the second opening.
        if (held) {
            answer(d, *held, "late");
            held.reset();
            XSync(d, False);
            // The pause lets the late notification reach the reader before the answer it is
            // actually waiting for.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (IsTargets(d, r))
            return OfferText(d, r);
        if (++textRequests == 1)
            held = r;
        else
            answer(d, r, "fresh");
    });
    X11Clipboard cb("CLIPBOARD");
    // After 500 ms the first text read gives up, and its request stays held.
    cb.SetStepTimeout(std::chrono::milliseconds(500));
    ASSERT_TRUE(cb.Open());
    EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 1000), std::nullopt) << "given up";
    cb.Close();
    ASSERT_TRUE(cb.Open());
    // The listing must come from the TARGETS answer, not from the late text answer that arrived
    // first.
    EXPECT_EQ(cb.GetFormatNames(), std::vector<std::string>{"CF_UNICODETEXT"});
    auto text = cb.ReadFormat("CF_UNICODETEXT", 1000);
    ASSERT_TRUE(text);
    // The second text request is answered at once with fresh, and that is the one taken.
    EXPECT_EQ(UnicodeTextToUtf8(*text), "fresh");
    cb.Close();
}
