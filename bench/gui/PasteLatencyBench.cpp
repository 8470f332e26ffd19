// Paste latency with the real program: `zenity --entry` in front, the main window brought up over it by its hotkey,
// Return on a clip, and the time until zenity asks us for the text (its ConvertSelection of CLIPBOARD). Both ends
// are taken from the X server's own clock through the RECORD extension: the Return key press as the server
// delivered it, and zenity's selection request as the server received it; "restore_wait_ms" is how long after our
// answer to zenity the previous clipboard went back (the next ownership of CLIPBOARD). Median and p95 at
// "/Options/Sleep" 200 and 0; the design pauses Sleep + 150 ms before the paste keystroke. At the end zenity must hold
// the clip once for every paste.
// Needs $DISPLAY with a window manager (tests/tools/with-display), zenity, xdotool and xclip. The program runs
// with a private HOME, as in the end-to-end tests, whose helpers start and drive it.
#include "common/Subprocess.h"
#include "common/TempHome.h"

#include <wx/wxsqlite3.h>

// After every wx header: X11's macros (None, Bool, Status) would clash with them.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

constexpr int kRepetitions = 15;
constexpr const char* kClip = "pasted by the benchmark";
constexpr const char* kPrevious = "on the clipboard before";

// What the server recorded, on its clock: key presses of the keyboard, selection requests of every client, and
// the selection owners' answers to them.
struct Recorded {
    enum class Kind { Key, Request, Answer, Owner } kind = Kind::Key;
    unsigned keycode = 0;
    XID idBase = 0;       // of the client that sent the request or the answer
    Window requestor = 0; // the window the data goes to
    Atom selection = None;
    Atom target = None;
    Atom property = None; // of an answer: None when the owner refused
    Time serverTime = 0;
};

class SelectionRecorder {
public:
    SelectionRecorder() {
        control = XOpenDisplay(nullptr);
        data = XOpenDisplay(nullptr);
        int major = 0;
        int minor = 0;
        if (!control || !data || !XRecordQueryVersion(control, &major, &minor))
            return;
        XRecordRange* range = XRecordAllocRange();
        range->core_requests.first = X_SetSelectionOwner; // to X_SendEvent
        range->core_requests.last = X_SendEvent;
        range->device_events.first = KeyPress;
        range->device_events.last = KeyPress;
        XRecordClientSpec clients = XRecordAllClients;
        context = XRecordCreateContext(control, XRecordFromServerTime, &clients, 1, &range, 1);
        XFree(range);
        XSync(control, False);
        if (!context)
            return;
        thread = std::thread([this] {
            XRecordEnableContext(data, context, &SelectionRecorder::Intercept, reinterpret_cast<XPointer>(this));
        });
        ok = true;
    }

    ~SelectionRecorder() {
        if (ok) {
            XRecordDisableContext(control, context);
            XSync(control, False);
            thread.join();
            XRecordFreeContext(control, context);
        }
        if (data)
            XCloseDisplay(data);
        if (control)
            XCloseDisplay(control);
    }

    bool IsOk() const { return ok; }

    // The resource-id base of the client that made `window` (its requests carry it), or nothing.
    std::optional<XID> ClientOf(XID window) const {
        int count = 0;
        XResClient* clients = nullptr;
        std::optional<XID> base;
        if (!XResQueryClients(control, &count, &clients))
            return base;
        for (int i = 0; i < count; ++i)
            if ((window & ~clients[i].resource_mask) == clients[i].resource_base)
                base = clients[i].resource_base;
        XFree(clients);
        return base;
    }

    std::vector<Recorded> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(records, {});
    }

private:
    // A client's request of that opcode, copied out of the record.
    template <typename Request> static bool ReadRequest(const XRecordInterceptData* d, int opcode, Request& out) {
        if (d->category != XRecordFromClient || d->data_len * 4 < sizeof(Request) || d->data[0] != opcode)
            return false;
        std::memcpy(&out, d->data, sizeof out);
        return true;
    }

    static void Intercept(XPointer closure, XRecordInterceptData* d) {
        auto* self = reinterpret_cast<SelectionRecorder*>(closure);
        Recorded r;
        bool keep = false;
        if (d->category == XRecordFromServer && d->data_len > 0 && (d->data[0] & 0x7f) == KeyPress) {
            r.kind = Recorded::Kind::Key;
            r.keycode = d->data[1];
            keep = true;
        } else if (xSetSelectionOwnerReq owner; ReadRequest(d, X_SetSelectionOwner, owner)) {
            r.kind = Recorded::Kind::Owner;
            r.idBase = d->id_base;
            r.selection = owner.selection;
            keep = true;
        } else if (xConvertSelectionReq convert; ReadRequest(d, X_ConvertSelection, convert)) {
            r.kind = Recorded::Kind::Request;
            r.idBase = d->id_base;
            r.requestor = convert.requestor;
            r.selection = convert.selection;
            r.target = convert.target;
            keep = true;
        } else if (xSendEventReq request; ReadRequest(d, X_SendEvent, request)) {
            if ((request.event.u.u.type & 0x7f) == SelectionNotify) {
                r.kind = Recorded::Kind::Answer;
                r.idBase = d->id_base;
                r.requestor = request.event.u.selectionNotify.requestor;
                r.selection = request.event.u.selectionNotify.selection;
                r.target = request.event.u.selectionNotify.target;
                r.property = request.event.u.selectionNotify.property;
                keep = true;
            }
        }
        if (keep) {
            r.serverTime = d->server_time;
            std::lock_guard lock(self->mutex);
            self->records.push_back(r);
        }
        XRecordFreeData(d);
    }

    Display* control = nullptr;
    Display* data = nullptr;
    XRecordContext context = 0;
    std::thread thread;
    bool ok = false;
    std::mutex mutex;
    std::vector<Recorded> records;
};

// The Return key pressed and released on the display's keyboard (XTest).
class Keyboard {
public:
    Keyboard() : display(XOpenDisplay(nullptr)) {}
    ~Keyboard() {
        if (display)
            XCloseDisplay(display);
    }
    unsigned ReturnKeycode() const { return XKeysymToKeycode(display, XK_Return); }
    void PressReturn() {
        XTestFakeKeyEvent(display, ReturnKeycode(), True, CurrentTime);
        XTestFakeKeyEvent(display, ReturnKeycode(), False, CurrentTime);
        XFlush(display);
    }
    Atom Intern(const char* name) { return XInternAtom(display, name, False); }
    std::string Name(Atom atom) {
        char* name = XGetAtomName(display, atom);
        std::string text = name ? name : "";
        XFree(name);
        return text;
    }

    Display* display;
};

std::string ActiveWindow() {
    return RunCommand({"xdotool", "getactivewindow"}).value_or("");
}

// Rows of the history, or -1 while it cannot be read.
int Rows(const fs::path& history) {
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8(history.string()), wxString(), WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(2000);
        return db.ExecuteScalar("SELECT count(*) FROM log");
    } catch (const wxSQLite3Exception&) {
        return -1;
    }
}

std::string Clipboard() {
    return RunCommand({"xclip", "-o", "-selection", "clipboard"}, 3s).value_or("<none>");
}

// The program with its history, the clips, and zenity waiting for a paste; one per Sleep value.
class Session {
public:
    explicit Session(long sleep) : sleep(sleep) {}

    ~Session() {
        owners.clear();
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
    }

    // Empty when all is well, else what went wrong.
    std::string Start() {
        const fs::path data = fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
        fs::remove_all(data);
        fs::create_directories(data);
        // Shown at start; no duplicate check, so the history keeps both clips whatever comes back.
        std::ofstream(data / "quillmere.cfg") << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nNumberOfDuplicateCheck=0\n"
                                              << "ShowTooltipInMainWindow=0\nSleep=" << sleep
                                              << "\n[Options/Localization]\nLanguageStr=en\n[Stat]\nWizard=1\n";
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        if (!WaitUntil([&] { return FindWindow("^Quillmere \\(", program->GetPid()).has_value(); }, 30s))
            return "no main window";
        const fs::path history = data / "vorbel.db";
        if (!WaitUntil([&] { return Rows(history) >= 0; }, 15s))
            return "no history file";
        for (const char* text : {kClip, kPrevious}) {
            const int before = Rows(history);
            const fs::path file = MakeTempDir("clip") / "text";
            std::ofstream(file, std::ios::binary) << text;
            owners.push_back(std::make_unique<Subprocess>(
                std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", file.string()}, true));
            // xclip keeps the clipboard until the next copy.
            if (!WaitUntil([&] { return Rows(history) == before + 1; }, 10s))
                return std::string("not captured: ") + text;
        }
        zenity = std::make_unique<Subprocess>(
            std::vector<std::string>{"zenity", "--entry", "--title=QmPasteTarget", "--text=paste"}, true);
        if (!WaitUntil([&] { return FindWindow("^QmPasteTarget$").has_value(); }, 20s))
            return "no zenity window";
        zenityWindow = *FindWindow("^QmPasteTarget$");
        return {};
    }

    // Zenity in front, then the main window over it by its hotkey (Ctrl+D), the clip before the newest focused.
    std::string BringUpMainWindow() {
        if (!WaitUntil(
                [&] {
                    RunCommand({"xdotool", "windowactivate", zenityWindow});
                    return ActiveWindow() == zenityWindow + "\n";
                },
                10s))
            return "zenity did not come in front";
        // The first time the hotkey may not be registered yet: pressed again until the window comes.
        const std::string pid = std::to_string(program->GetPid()) + "\n";
        bool shown = false;
        for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
            RunCommand({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
            shown = WaitUntil(
                [&] {
                    return RunCommand({"xdotool", "getactivewindow", "getwindowpid"}).value_or("") == pid;
                },
                4s);
        }
        if (!shown)
            return "the main window did not come in front";
        SleepMs(300); // the list takes the focus
        RunCommand({"xdotool", "key", "--clearmodifiers", "End", "Up"});
        return {};
    }

    // The paste has ended: the window went and the clipboard is what it was before.
    bool WaitPasteEnded() {
        const bool ended = WaitUntil(
            [&] { return !FindWindow("^Quillmere \\(", program->GetPid()) && Clipboard() == kPrevious; }, 20s);
        SleepMs(300); // the program re-arms its clipboard listener after the restore
        return ended;
    }

    // What zenity holds, after Return there.
    std::string Finish() {
        RunCommand({"xdotool", "windowactivate", "--sync", zenityWindow});
        RunCommand({"xdotool", "key", "--clearmodifiers", "Return"});
        zenity->Wait(10s);
        return zenity->ReadOutput();
    }

    long sleep;
    int pastes = 0;
    std::unique_ptr<Subprocess> program;
    std::vector<std::unique_ptr<Subprocess>> owners;
    std::unique_ptr<Subprocess> zenity;
    std::string zenityWindow;
};

std::unique_ptr<SelectionRecorder> recorder;
std::unique_ptr<Keyboard> keyboard;
std::unique_ptr<Session> session;

void PasteLatency(benchmark::State& state) {
    const long sleep = state.range(0);
    if (!recorder->IsOk()) {
        state.SkipWithError("the X server has no RECORD extension");
        return;
    }
    if (!session || session->sleep != sleep) {
        session.reset();
        session = std::make_unique<Session>(sleep);
        if (const std::string error = session->Start(); !error.empty()) {
            state.SkipWithError(error.c_str());
            session.reset();
            return;
        }
    }
    Session& s = *session;
    const std::optional<XID> zenityBase = recorder->ClientOf(std::stoul(s.zenityWindow));
    if (!zenityBase) {
        state.SkipWithError("zenity's connection was not found");
        return;
    }
    const Atom clipboard = keyboard->Intern("CLIPBOARD");
    const unsigned returnKey = keyboard->ReturnKeycode();
    std::string target;
    for (auto _ : state) {
        if (const std::string error = s.BringUpMainWindow(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        recorder->Take();
        keyboard->PressReturn();
        std::optional<Time> pressed;
        std::optional<Time> fetched;
        std::optional<Time> served;
        std::optional<Time> keystroke; // the last key pressed before zenity asked: our paste keystroke
        std::optional<Time> restored;
        Window requestor = 0;
        const auto note = [&](const std::vector<Recorded>& records) {
            using Kind = Recorded::Kind;
            for (const Recorded& r : records) {
                if (r.kind == Kind::Key && r.keycode == returnKey && !pressed) {
                    pressed = r.serverTime;
                } else if (r.kind == Kind::Key && pressed && !fetched) {
                    keystroke = r.serverTime;
                } else if (r.kind == Kind::Request && pressed && !fetched && r.idBase == *zenityBase &&
                           r.selection == clipboard) {
                    fetched = r.serverTime;
                    requestor = r.requestor;
                    target = keyboard->Name(r.target);
                } else if (r.kind == Kind::Answer && fetched && !served && r.requestor == requestor &&
                           r.selection == clipboard && r.property != None) {
                    served = r.serverTime;
                } else if (r.kind == Kind::Owner && served && !restored && r.selection == clipboard) {
                    restored = r.serverTime;
                }
            }
        };
        WaitUntil(
            [&] {
                note(recorder->Take());
                return served.has_value();
            },
            15s);
        if (!pressed || !fetched || !served || !keystroke) {
            state.SkipWithError("zenity did not ask for the clip, or had no answer");
            return;
        }
        if (!s.WaitPasteEnded()) {
            state.SkipWithError("the paste did not end with the clipboard put back");
            return;
        }
        note(recorder->Take());
        if (!restored) {
            state.SkipWithError("the previous clipboard was not put back");
            return;
        }
        ++s.pastes;
        state.SetIterationTime((*fetched - *pressed) / 1000.0);
        // When our answer with the text went to zenity; the aggregates give its median and p95 too.
        state.counters["served_ms"] = static_cast<double>(*served - *pressed);
        state.counters["keystroke_ms"] = static_cast<double>(*keystroke - *pressed);
        state.counters["restore_wait_ms"] = static_cast<double>(*restored - *served);
    }
    state.SetLabel("zenity asked for " + target);
    if (s.pastes == kRepetitions) {
        std::string expected;
        for (int i = 0; i < kRepetitions; ++i)
            expected += kClip;
        const std::string got = s.Finish();
        if (got != expected + "\n")
            state.SkipWithError(
                ("zenity holds \"" + got + "\", not the clip pasted " + std::to_string(kRepetitions) + " times")
                    .c_str());
        session.reset();
    }
}

double Percentile95(const std::vector<double>& v) {
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    const size_t index = static_cast<size_t>(0.95 * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted.empty() ? 0.0 : sorted[index];
}

} // namespace

BENCHMARK(PasteLatency)
    ->ArgName("Sleep")
    ->Arg(200)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p95", Percentile95)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!std::getenv("DISPLAY")) {
        std::fputs("This benchmark needs an X display with a window manager (tests/tools/with-display)\n", stderr);
        return 1;
    }
    SetUpTemporaryHome();
    recorder = std::make_unique<SelectionRecorder>();
    keyboard = std::make_unique<Keyboard>();
    benchmark::RunSpecifiedBenchmarks();
    session.reset();
    recorder.reset();
    keyboard.reset();
    benchmark::Shutdown();
    RemoveTemporaryHome();
    return 0;
}
