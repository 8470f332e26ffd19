/*
 * Installs fatal-signal handlers that write a zip archive holding a crash context and the
 * configuration file, may then start the program again, and at the next start find and read that
 * archive. InstallCrashHandler copies every path, argument and the environment into the static
 * g_prepared and builds the CRC table, because the handler may only make system calls on memory
 * that already exists. On a signal, OnFatalSignal calls WriteReport, which writes context.txt.tmp,
 * copies it and the configuration into a stored archive through AddMember and FinishZip, deletes
 * the temporary file and writes the "pending" note last; Relaunch then forks and executes the
 * saved command. TakePendingCrashReport consumes that note, and ReadCrashReport lists the archive
 * with the wx zip reader, outside any handler.
 */
#include "app/CrashReport.h"

#include "app/StartupRules.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// The process environment: InstallCrashHandler copies its entries, and Relaunch uses it when no
// prepared list exists.
extern char** environ;

namespace qm::app {

namespace {

// Everything below runs inside a signal handler: no allocation, no locks, no stdio; only system calls on
// buffers prepared by InstallCrashHandler.

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
// Longest path or argument kept; a longer argument turns relaunch off, while longer folder and
// configuration paths are cut to 4095 characters.
constexpr size_t kPathMax = 4096;
constexpr int kMaxArgs = 8;

// Fixed buffers filled before any signal arrives, so the handler needs no heap; there is one
// instance, shared by every function here, which is why a second fault must not re-enter the
// report.
struct Prepared {
    char folder[kPathMax] = {};
    char config[kPathMax] = {};
    // Each restart argument is copied into a row here; argv points into these rows and ends with a
    // null pointer, or is all null when relaunch is off.
    char argStorage[kMaxArgs][kPathMax] = {};
    char* argv[kMaxArgs + 1] = {};
    // CRC-32 lookup table, built by InstallCrashHandler so the handler only indexes it.
    std::uint32_t crcTable[256] = {};
    void* frames[64] = {};
    // Shared by Measure and AddMember; they never use it at the same time, because AddMember calls
    // Measure to completion first.
    unsigned char copyBuffer[16384] = {};
    char text[8192] = {};
    // Scratch full path that SetPath rebuilds for each file; WriteReport copies it away before
    // reusing it for the archive.
    char path[kPathMax] = {};
    char archiveName[128] = {};
    // Environment for the relaunched program; it points into static vectors of
    // InstallCrashHandler, so it stays valid for the life of the process.
    char** envp = nullptr;
    // Unix seconds at installation, compared with the crash time to decide on a relaunch.
    long long startTime = 0;
    bool startedAfterCrash = false;
    // True only when a report folder was given; otherwise WriteReport does nothing, though a
    // relaunch can still happen.
    bool ready = false;
};
Prepared g_prepared;
// Set on the first fatal signal and never cleared, because the process ends after it.
volatile sig_atomic_t g_handling = 0;
// 64 KiB stack for the handler, registered by sigaltstack.
alignas(16) unsigned char g_altStack[1 << 16];

// A bounded text builder over a fixed buffer.
struct Text {
    char* buf;
    size_t cap;
    size_t len = 0;
    // Copies until the string ends or only the terminator's byte is left; longer text is cut
    // silently and the buffer stays NUL-terminated.
    void Add(const char* s) {
        while (*s && len + 1 < cap)
            buf[len++] = *s++;
        buf[len] = 0;
    }
    // Produces digits lowest first, zero-pads them to width, then copies them in reverse: 7 with
    // width 2 gives "07", and 255 in base 16 gives "ff".
    void AddNumber(unsigned long long v, unsigned base = 10, int width = 0) {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v && n < 32);
        while (n < width && n < 32)
            digits[n++] = '0';
        while (n > 0 && len + 1 < cap)
            buf[len++] = digits[--n];
        buf[len] = 0;
    }
};

// Loops over partial writes and retries on EINTR; returns false on an error or a zero-byte write.
bool WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Inverted on entry and on exit so calls chain: Crc(Crc(0, a), b) equals the checksum of a
// followed by b, which is how Measure feeds each buffer.
std::uint32_t Crc(std::uint32_t crc, const unsigned char* data, size_t size) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = g_prepared.crcTable[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

struct Civil {
    long long year;
    unsigned month, day, hour, minute, second;
};

// UTC calendar time from Unix seconds (days-from-civil inverse), so no time-zone code runs in the handler.
Civil ToCivil(long long t) {
    // Splits into whole days and seconds of the day with floor semantics: t = -1 gives day -1 and
    // 86399 seconds.
    long long days = t / 86400;
    long long rem = t % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // Counts days from March 1 of year 0, so the leap day is the last day of each shifted year;
    // 146097 is the number of days in 400 Gregorian years. With t = 0: days 719468, era 4, doe
    // 135080, yoe 369, doy 306, mp 10, which gives day 1, month 1 and year 369 + 1600 + 1 = 1970.
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(days - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    Civil c{};
    c.day = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 10 and 11 are January and February; they belong to the next
    // calendar year, hence the added one below.
    c.month = mp < 10 ? mp + 3 : mp - 9;
    c.year = static_cast<long long>(yoe) + era * 400 + (c.month <= 2);
    c.hour = static_cast<unsigned>(rem / 3600);
    c.minute = static_cast<unsigned>(rem % 3600 / 60);
    c.second = static_cast<unsigned>(rem % 60);
    return c;
}

// Little-endian byte order, as zip header fields require.
void Put16(unsigned char* p, unsigned v) {
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
}
void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xff;
}

struct ZipEntry {
    const char* name;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
    bool present = false;
};

// Reads a file once for its checksum and size; false when it cannot be read.
bool Measure(const char* path, ZipEntry& entry) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The local header must carry the checksum and size before the data, so the file is read fully
    // once here and copied in a second pass by AddMember.
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    for (;;) {
        ssize_t n = read(fd, g_prepared.copyBuffer, sizeof g_prepared.copyBuffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        crc = Crc(crc, g_prepared.copyBuffer, static_cast<size_t>(n));
        size += static_cast<std::uint64_t>(n);
    }
    close(fd);
    // Sizes above 0x7fffffff bytes are refused, which keeps the 32-bit size fields in range.
    if (size > 0x7fffffffu)
        return false;
    entry.crc = crc;
    entry.size = static_cast<std::uint32_t>(size);
    return true;
}

// Appends one stored (uncompressed) member; `offset` tracks the archive's length.
bool AddMember(int zip, const char* path, ZipEntry& entry, std::uint32_t& offset, unsigned dosTime, unsigned dosDate) {
    if (!Measure(path, entry))
        return false;
    // Opened again after Measure closed it, so the copy starts from the first byte.
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t nameLen = strlen(entry.name);
    unsigned char header[30] = {};
    // Local file header with version 1.0 needed to extract; the flag and method fields stay zero,
    // meaning stored without compression and with no data descriptor.
    Put32(header, 0x04034b50);
    Put16(header + 4, 10);
    Put16(header + 10, dosTime);
    Put16(header + 12, dosDate);
    Put32(header + 14, entry.crc);
    Put32(header + 18, entry.size);
    Put32(header + 22, entry.size);
    Put16(header + 26, static_cast<unsigned>(nameLen));
    entry.offset = offset;
    bool ok = WriteAll(zip, header, sizeof header) && WriteAll(zip, entry.name, nameLen);
    std::uint32_t left = entry.size;
    // Copies at most the measured size; a file that shrank after Measure makes read return 0,
    // which fails the member.
    while (ok && left > 0) {
        ssize_t n =
            read(fd, g_prepared.copyBuffer, left < sizeof g_prepared.copyBuffer ? left : sizeof g_prepared.copyBuffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        ok = WriteAll(zip, g_prepared.copyBuffer, static_cast<size_t>(n));
        left -= static_cast<std::uint32_t>(n);
    }
    close(fd);
    // Offset grows by the 30-byte header, the name and the measured size: a context.txt of 900
    // bytes adds 30 + 11 + 900 = 941.
    offset += static_cast<std::uint32_t>(sizeof header + nameLen) + entry.size;
    entry.present = ok;
    return ok;
}

// Writes a central directory entry for each present member, then the end record; start is where
// the directory begins and offset - start is its length.
bool FinishZip(int zip, ZipEntry* entries, int count, std::uint32_t offset, unsigned dosTime, unsigned dosDate) {
    std::uint32_t start = offset;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        if (!entries[i].present)
            continue;
        size_t nameLen = strlen(entries[i].name);
        unsigned char header[46] = {};
        Put32(header, 0x02014b50);
        // Made by version 2.0 on Unix (host 3), so readers take the external attributes below as
        // Unix mode bits.
        Put16(header + 4, (3 << 8) | 20);
        Put16(header + 6, 10);
        Put16(header + 12, dosTime);
        Put16(header + 14, dosDate);
        Put32(header + 16, entries[i].crc);
        Put32(header + 20, entries[i].size);
        Put32(header + 24, entries[i].size);
        Put16(header + 28, static_cast<unsigned>(nameLen));
        // Unix mode 0100600 in the high half: a regular file that only its owner can read and
        // write.
        Put32(header + 38, static_cast<std::uint32_t>(0100600) << 16);
        Put32(header + 42, entries[i].offset);
        if (!WriteAll(zip, header, sizeof header) || !WriteAll(zip, entries[i].name, nameLen))
            return false;
        offset += static_cast<std::uint32_t>(sizeof header + nameLen);
        ++written;
    }
    unsigned char end[22] = {};
    Put32(end, 0x06054b50);
    // Both the entries on this disk and the total are the count actually written, so an absent
    // member leaves no gap.
    Put16(end + 8, static_cast<unsigned>(written));
    Put16(end + 10, static_cast<unsigned>(written));
    Put32(end + 12, offset - start);
    Put32(end + 16, start);
    return WriteAll(zip, end, sizeof end);
}

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (aborted)";
    case SIGSYS:
        return "SIGSYS (bad system call)";
    default:
        return "unknown signal";
    }
}

// Builds folder/name in g_prepared.path, cut at kPathMax - 1 characters.
void SetPath(const char* folder, const char* name) {
    Text t{g_prepared.path, sizeof g_prepared.path};
    t.Add(folder);
    t.Add("/");
    t.Add(name);
}

// Writes the archive; returns true and leaves its name in g_prepared.archiveName.
bool WriteReport(int sig, const siginfo_t* info) {
    if (!g_prepared.ready)
        return false;
    // Errors here, such as a folder that already exists, are ignored; a failing open below ends
    // the report instead.
    mkdir(g_prepared.folder, 0700);
    const long long now = static_cast<long long>(time(nullptr));
    const Civil c = ToCivil(now);
    // DOS time keeps seconds in 2-second steps: 13:45:31 becomes (13 << 11) | (45 << 5) | 15 =
    // 28079.
    const unsigned dosTime = (c.hour << 11) | (c.minute << 5) | (c.second / 2);
    // DOS dates cannot go below year 1980; an earlier clock gives the first day of that range
    // (year field 0, month 1, day 1).
    const unsigned dosDate = c.year >= 1980 ? ((static_cast<unsigned>(c.year - 1980) << 9) | (c.month << 5) | c.day)
                                            : ((0u << 9) | (1u << 5) | 1u);

    // Gives a name of the form quillmere-crash-YYYYMMDD-HHMMSS-PID.zip in UTC, well within the 128
    // bytes.
    Text name{g_prepared.archiveName, sizeof g_prepared.archiveName};
    name.Add("quillmere-crash-");
    name.AddNumber(static_cast<unsigned long long>(c.year), 10, 4);
    name.AddNumber(c.month, 10, 2);
    name.AddNumber(c.day, 10, 2);
    name.Add("-");
    name.AddNumber(c.hour, 10, 2);
    name.AddNumber(c.minute, 10, 2);
    name.AddNumber(c.second, 10, 2);
    name.Add("-");
    name.AddNumber(static_cast<unsigned long long>(getpid()));
    name.Add(".zip");

    // The context: what happened, where and the call stack, first as a file of its own.
    SetPath(g_prepared.folder, "context.txt.tmp");
    // Removes a temporary file left by an earlier crash, then creates it again with owner-only
    // permissions.
    unlink(g_prepared.path);
    int ctx = open(g_prepared.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (ctx < 0)
        return false;
    Text t{g_prepared.text, sizeof g_prepared.text};
    t.Add("Quillmere ");
    t.Add(kVersionText);
    t.Add(" crash report\nSignal: ");
    t.AddNumber(static_cast<unsigned>(sig));
    t.Add(" ");
    t.Add(SignalName(sig));
    if (info) {
        t.Add("\nCode: ");
        // AddNumber takes only unsigned values, so a negative code is written as a minus sign
        // followed by its magnitude.
        if (info->si_code < 0)
            t.Add("-");
        t.AddNumber(static_cast<unsigned>(info->si_code < 0 ? -info->si_code : info->si_code));
        t.Add("\nAddress: 0x");
        t.AddNumber(reinterpret_cast<std::uintptr_t>(info->si_addr), 16);
    }
    t.Add("\nProcess: ");
    t.AddNumber(static_cast<unsigned long long>(getpid()));
    t.Add("\nTime (UTC): ");
    t.AddNumber(static_cast<unsigned long long>(c.year), 10, 4);
    t.Add("-");
    t.AddNumber(c.month, 10, 2);
    t.Add("-");
    t.AddNumber(c.day, 10, 2);
    t.Add(" ");
    t.AddNumber(c.hour, 10, 2);
    t.Add(":");
    t.AddNumber(c.minute, 10, 2);
    t.Add(":");
    t.AddNumber(c.second, 10, 2);
    t.Add("\nCall stack:\n");
    // The header text goes out before the frames because backtrace_symbols_fd writes straight to
    // the descriptor and appends after it.
    WriteAll(ctx, t.buf, t.len);
    int frames = backtrace(g_prepared.frames, 64);
    backtrace_symbols_fd(g_prepared.frames, frames, ctx);
    close(ctx);

    // SetPath overwrites g_prepared.path next, so the context path is saved first; static, so no 4
    // KiB array sits on the handler's stack.
    static char contextPath[kPathMax];
    memcpy(contextPath, g_prepared.path, sizeof contextPath);
    SetPath(g_prepared.folder, g_prepared.archiveName);
    // O_EXCL never overwrites an archive of the same name, so a second report by the same process
    // in the same second fails.
    int zip = open(g_prepared.path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = zip >= 0;
    if (ok) {
        ZipEntry entries[2] = {{"context.txt"}, {"quillmere.cfg"}};
        std::uint32_t offset = 0;
        // The context is required: if it fails, the archive is deleted and no note is written.
        ok = AddMember(zip, contextPath, entries[0], offset, dosTime, dosDate);
        // A missing configuration leaves the report without it.
        if (ok && g_prepared.config[0])
            AddMember(zip, g_prepared.config, entries[1], offset, dosTime, dosDate);
        ok = ok && FinishZip(zip, entries, 2, offset, dosTime, dosDate);
        // fsync runs even after a failed write, and its own failure also fails the report, so the
        // note only names an archive that reached the disk.
        ok = fsync(zip) == 0 && ok;
        close(zip);
        if (!ok)
            unlink(g_prepared.path);
    }
    // The temporary context is removed in every case, because the archive holds its copy.
    unlink(contextPath);
    if (!ok)
        return false;

    // The note for the next start: which archive to offer.
    SetPath(g_prepared.folder, "pending");
    int note = open(g_prepared.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (note >= 0) {
        WriteAll(note, g_prepared.archiveName, strlen(g_prepared.archiveName));
        close(note);
    }
    return true;
}

void Relaunch() {
    if (!g_prepared.argv[0])
        return;
    // The raw system call skips the C library's fork handlers; the parent returns at once and goes
    // on to end by the signal.
    pid_t pid = static_cast<pid_t>(syscall(SYS_fork));
    if (pid != 0)
        return;
    // The child: nothing of the crashed process may follow it into the new program.
    sigset_t none;
    sigemptyset(&none);
    // The handler runs with the signal blocked, and the mask survives execve; clearing it lets the
    // new program receive signals normally.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A new session keeps the child out of the dying process's session and process group.
    setsid();
    // Closes every descriptor from 3 upward, so files the crashed process had open do not pass
    // into the new program.
    syscall(SYS_close_range, 3u, ~0u, 0u);
    execve(g_prepared.argv[0], g_prepared.argv, g_prepared.envp ? g_prepared.envp : environ);
    // Reached only when execve fails; _exit skips the crashed process's exit handlers.
    _exit(127);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    // The handler stays installed for every listed signal, so a different fault inside WriteReport
    // re-enters here; that re-entry ends the process without a report.
    if (g_handling) {
        // A second fault while reporting: give up at once.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_handling = 1;
    // The report's system calls change errno; it is put back before the signal is raised again.
    int savedErrno = errno;
    WriteReport(sig, info);
    // Relaunch comes after the report, so the new instance finds its pending note.
    if (ShouldRelaunchAfterCrash(g_prepared.startedAfterCrash,
                                 static_cast<long long>(time(nullptr)) - g_prepared.startTime))
        Relaunch();
    errno = savedErrno;
    // Let the process end as the signal's default action says (returning re-raises a real fault; a raised
    // signal needs raising again).
    signal(sig, SIG_DFL);
    raise(sig);
}

void CopyString(char* dst, const std::string& src) {
    size_t n = src.size() < kPathMax - 1 ? src.size() : kPathMax - 1;
    memcpy(dst, src.data(), n);
    dst[n] = 0;
}

} // namespace

// A relaunched instance that crashes after 30 seconds gets false and one that crashes after 60
// gets true; an instance started normally always gets true.
bool ShouldRelaunchAfterCrash(bool startedAfterCrash, long long secondsRunning) {
    return !startedAfterCrash || secondsRunning >= 60;
}

void InstallCrashHandler(const CrashReportSettings& settings) {
    // Builds the reflected CRC-32 table for polynomial 0xedb88320, the checksum zip uses.
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        g_prepared.crcTable[i] = c;
    }
    CopyString(g_prepared.folder, settings.reportFolder);
    CopyString(g_prepared.config, settings.configPath);
    int n = 0;
    for (const auto& arg : settings.restartArgv) {
        // More than kMaxArgs arguments, or one that is too long, stops the copying; the size check
        // below then turns relaunch off.
        if (n == kMaxArgs || arg.size() >= kPathMax)
            break;
        CopyString(g_prepared.argStorage[n], arg);
        g_prepared.argv[n] = g_prepared.argStorage[n];
        ++n;
    }
    // A relaunch with a cut-off argument list would be a different command: then none.
    if (n != static_cast<int>(settings.restartArgv.size()))
        n = 0;
    g_prepared.argv[n] = nullptr;
    if (n == 0)
        g_prepared.argv[0] = nullptr;
    // The relaunched instance's environment: ours plus the note that it follows a crash.
    static std::vector<std::string> marker;
    static std::vector<char*> envp;
    marker.assign(1, std::string(kCrashRelaunchVariable) + "=1");
    envp.clear();
    const std::string prefix = std::string(kCrashRelaunchVariable) + "=";
    // An inherited marker is dropped, so exactly one, set to 1, is passed on.
    for (char** e = environ; e && *e; ++e) {
        if (strncmp(*e, prefix.c_str(), prefix.size()) != 0)
            envp.push_back(*e);
    }
    envp.push_back(marker[0].data());
    envp.push_back(nullptr);
    g_prepared.envp = envp.data();
    // The relaunch minute is counted from here, not from process start.
    g_prepared.startTime = static_cast<long long>(time(nullptr));
    g_prepared.startedAfterCrash = settings.startedAfterCrash;
    // The first call loads the unwinder, which allocates; do it now rather than in the handler.
    backtrace(g_prepared.frames, 64);
    // Without a report folder the handler still runs and may relaunch, but writes nothing.
    g_prepared.ready = !settings.reportFolder.empty();

    // A stack overflow leaves no stack for the handler: give it one of its own.
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    // The alternate stack applies to the calling thread only.
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    // SA_ONSTACK selects that stack; without SA_NODEFER the signal being handled stays blocked
    // while the handler runs.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        sigaction(sig, &action, nullptr);
}

// Without siginfo the Code and Address lines are left out; the path is built from the prepared
// folder and the name WriteReport left behind.
std::string WriteCrashReportNow(int signal) {
    if (!WriteReport(signal, nullptr))
        return std::string();
    return std::string(g_prepared.folder) + "/" + g_prepared.archiveName;
}

std::optional<std::string> TakePendingCrashReport(const std::string& reportFolder) {
    const std::string notePath = reportFolder + "/pending";
    int fd = open(notePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char name[256] = {};
    // Reads at most 255 bytes; the note is deleted before any check, so a bad note is dropped
    // rather than offered again.
    ssize_t n = read(fd, name, sizeof name - 1);
    close(fd);
    unlink(notePath.c_str());
    if (n <= 0)
        return std::nullopt;
    std::string file(name, static_cast<size_t>(n));
    // Only an archive of this folder, never a path elsewhere.
    if (file.find('/') != std::string::npos || file == "." || file == "..")
        return std::nullopt;
    std::string path = reportFolder + "/" + file;
    struct stat st {};
    // The archive must exist as a regular file; a note that names a deleted archive yields
    // nothing.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return path;
}

std::optional<CrashReportContents> ReadCrashReport(const std::string& archivePath) {
    wxLogNull quiet;
    wxFFileInputStream file(wxString::FromUTF8(archivePath));
    if (!file.IsOk())
        return std::nullopt;
    wxZipInputStream zip(file);
    CrashReportContents contents;
    bool any = false;
    // Each entry is owned by the unique_ptr; the loop ends when GetNextEntry returns null, at the
    // end of the archive or on damage.
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        any = true;
        const std::string name = entry->GetName(wxPATH_UNIX).utf8_string();
        // Sizes are taken as each entry records them, not counted from the data.
        contents.members.emplace_back(name, static_cast<unsigned long>(entry->GetSize()));
        if (name == "context.txt") {
            // The context is small; a cap keeps a damaged archive from asking for much memory.
            char buffer[4096];
            // The loop stops once 1 MiB is reached, so the text can pass that by at most one
            // 4096-byte read.
            while (contents.context.size() < (1u << 20)) {
                zip.Read(buffer, sizeof buffer);
                size_t got = zip.LastRead();
                if (got == 0)
                    break;
                contents.context.append(buffer, got);
            }
        }
    }
    // An archive with no readable entry counts as unreadable.
    if (!any)
        return std::nullopt;
    return contents;
}

} // namespace qm::app
