/*
 * Drives clipboard capture end to end against the fake platform. Each test makes another program
 * own the clipboard with chosen formats, installs a format policy as CurrentFormatFilter, and
 * checks what GetClipboardContent or MCContentData keeps and which source details it reports. The
 * fixture resets the fake platform, the live options and the global filter pointer. The
 * table-driven test calls SetUp again for every row because all rows share one fixture. The
 * remaining tests cover owner lookup through the foreground window, the SourceURL parser, how
 * exclusion lists are normalised and loaded from configuration, and the clearing of the global
 * filter pointer when its policy dies.
 */
#include "core/clip/ClipboardCapture.h"
#include "common/LogCapture.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <memory>

using qm::platform::Bytes;
using qm::platform::ClipFormat;
using qm::platform::FakePlatform;
using qm::platform::WindowId;

namespace {

// Ids used only by Offer, so every offered clip appears to come from one owner window whose
// process runs the given executable.
constexpr WindowId kOwner = 1000;
constexpr int kOwnerPid = 4242;

// Builds a format that carries bytes. Its third field is false here and true in Announced, which
// offers only a name with no bytes.
ClipFormat Format(const std::string& name, const std::string& bytes) {
    return {name, Bytes(bytes.begin(), bytes.end()), false};
}

ClipFormat Announced(const std::string& name) {
    return {name, {}, true};
}

// The bytes come from EncodeUtf16Le, so they look like real CF_UNICODETEXT data. The empty-text
// rows depend on the policy reading Text("") as empty text rather than as a missing format.
ClipFormat Text(const std::string& utf8) {
    wxMemoryBuffer b = qm::EncodeUtf16Le(wxString::FromUTF8(utf8), true);
    auto* p = static_cast<const std::uint8_t*>(b.GetData());
    return {"CF_UNICODETEXT", Bytes(p, p + b.GetDataLen()), false};
}

// A format of exactly `size` bytes, for rows where only the length matters, such as the limit rows
// at 100*1024 and 100*1024+1 bytes.
ClipFormat Sized(const std::string& name, std::size_t size) {
    return {name, Bytes(size, 'x'), false};
}

// Writes the value little-endian, lowest byte first: 1 becomes 01 00 00 00. The history-inclusion
// rows treat only this four-byte zero as a cancel, and an eight-byte zero is kept as an ordinary
// format.
ClipFormat Dword(const std::string& name, std::uint32_t value) {
    Bytes b(4);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return {name, b, false};
}

// Parses INI text from a string stream, so LoadSettings can be tested without any file on disk.
std::unique_ptr<wxFileConfig> ConfigFrom(const char* text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(in);
}

// Returns the kept names in stored order, so each expectation checks both which formats survive
// and their order.
std::vector<std::string> Names(const MCContentDataBase& clip) {
    std::vector<std::string> names;
    for (const auto& f : clip.formats)
        names.push_back(std::string(f->name.utf8_str()));
    return names;
}

class ClipboardCaptureTest : public testing::Test {
protected:
    // Clears every global that capture reads: the fake platform, the live options holding the size
    // limits, and the filter pointer. A test that sets none of them gets the defaults.
    void SetUp() override {
        fake = &qm::platform::ResetFakePlatform();
        qm::GetLiveOptions() = qm::LiveOptions();
        CurrentFormatFilter = nullptr;
    }

    // Another program, whose executable is `exePath`, puts `formats` on the clipboard.
    void Offer(const std::string& exePath, std::vector<ClipFormat> formats, const std::string& title = "Document") {
        // The window and process are registered before the push, so owner lookup during capture
        // can find both the executable path and the title.
        fake->windows.AddWindow(kOwner, {title, kOwnerPid});
        fake->processes.AddProcess(kOwnerPid, exePath);
        fake->clipboard.PushFromOtherProgram(std::move(formats), kOwner);
    }

    // Each call reads through a fresh MyClipboardBase. The out-pointers default to null for
    // callers that do not need the source details.
    bool Capture(MCContentDataBase& clip, wxString* app = nullptr, wxString* title = nullptr, wxString* url = nullptr) {
        MyClipboardBase clipboard;
        return GetClipboardContent(clipboard, clip, app, title, url);
    }

    FakePlatform* fake = nullptr;
};

// Chooses what MakePolicy builds. The User and PlainText variants differ only in the flags set on
// MyUserFormatFilter or MyPlaintTextFormatFilter.
enum class Policy { None, Base, User, UserIgnoringMarkers, UserKeepingLegacyText, PlainText, PlainTextKeepingLegacy };

// One table row: the owner's executable, the formats offered in order, the expected return of the
// capture and the names kept in order. `apps` is the excluded-application list.
struct CaptureCase {
    const char* what;
    Policy policy;
    std::string exePath;
    std::vector<ClipFormat> offered;
    bool expected;
    std::vector<std::string> kept;
    const char* apps = "";
    // Text limit in kilobytes. With 100, a CF_UNICODETEXT of 100*1024 bytes passes and one byte
    // more refuses the whole clip. 0 means no text limit.
    long textLimitKb = 100;
    // Per-format limit in megabytes. With 1, a 1048576-byte format is kept and a 1048577-byte one
    // is skipped alone. Unlike the text limit, 0 here refuses every format.
    long formatLimitMb = 40;
};

// Policy::None returns null and leaves capture with no filter at all. The plain-text variants
// return before SetExclusionLists, so they get no application list; the table shows them accepting
// a program that `apps` names.
std::unique_ptr<MyClipboardBaseFormatFilter> MakePolicy(Policy policy, const char* apps) {
    std::unique_ptr<MyClipboardBaseFormatFilter> filter;
    switch (policy) {
    case Policy::None:
        return nullptr;
    case Policy::Base:
        filter = std::make_unique<MyClipboardBaseFormatFilter>();
        break;
    case Policy::User:
    case Policy::UserIgnoringMarkers:
    case Policy::UserKeepingLegacyText: {
        auto user = std::make_unique<MyUserFormatFilter>();
        // Markers are honoured except in the ignoring variant. Legacy text formats such as
        // CF_TEXT, CF_OEMTEXT and CF_LOCALE are dropped unless the keeping variant asks for them.
        user->honourExclusionMarkers = policy != Policy::UserIgnoringMarkers;
        user->keepTextOemLocale = policy == Policy::UserKeepingLegacyText;
        filter = std::move(user);
        break;
    }
    case Policy::PlainText:
    case Policy::PlainTextKeepingLegacy: {
        auto plain = std::make_unique<MyPlaintTextFormatFilter>();
        plain->keepTextOemLocale = policy == Policy::PlainTextKeepingLegacy;
        return plain;
    }
    }
    // Base and User rows all get DefaultProblemFormats as the excluded formats, which is why the
    // problem-format row loses image/png and the others.
    filter->SetExclusionLists(wxString::FromUTF8(apps), wxString::FromAscii(DefaultProblemFormats));
    return filter;
}

} // namespace

// Each row runs against a freshly reset fixture, and SCOPED_TRACE names the row in any failure
// message.
TEST_F(ClipboardCaptureTest, PoliciesDecideWhatIsKept) {
    const std::string big(100 * 1024, 'x');
    const CaptureCase cases[] = {
        // Excluded applications: a full path (Windows or ours) matches the whole name in any case, nothing longer.
        {"path entry excludes notepad",
         Policy::User,
         "/usr/bin/notepad",
         {Text("a")},
         false,
         {},
         "C:\\Windows\\Notepad.EXE*"},
        {"any case of the name", Policy::User, "/opt/NOTEPAD.exe", {Text("a")}, false, {}, "C:\\Windows\\Notepad.EXE*"},
        {"our own paths too", Policy::Base, "/usr/bin/gedit", {Text("a")}, false, {}, "kate*/usr/bin/gedit*"},
        {"a longer name is another program",
         Policy::User,
         "/usr/bin/notepad2",
         {Text("a")},
         true,
         {"CF_UNICODETEXT"},
         "C:\\Windows\\Notepad.EXE*"},
        {"the plain-text policy takes every program",
         Policy::PlainText,
         "/usr/bin/notepad",
         {Text("a")},
         true,
         {"CF_UNICODETEXT"},
         "notepad*"},
        // Exclusion markers.
        {"viewer-ignore marker honoured",
         Policy::User,
         "/usr/bin/app",
         {Text("a"), Announced("Clipboard Viewer Ignore")},
         false,
         {}},
        {"exclude-from-monitor marker honoured",
         Policy::User,
         "/usr/bin/app",
         {Announced("ExcludeClipboardContentFromMonitorProcessing"), Text("a")},
         false,
         {}},
        {"password manager hint honoured",
         Policy::User,
         "/usr/bin/keepassxc",
         {Text("hunter2"), Format("x-kde-passwordManagerHint", "secret")},
         false,
         {}},
        {"markers ignored: announced marker yields nothing",
         Policy::UserIgnoringMarkers,
         "/usr/bin/app",
         {Text("a"), Announced("Clipboard Viewer Ignore")},
         true,
         {"CF_UNICODETEXT"}},
        {"markers ignored: hint stored as a format",
         Policy::UserIgnoringMarkers,
         "/usr/bin/keepassxc",
         {Text("a"), Format("x-kde-passwordManagerHint", "1")},
         true,
         {"CF_UNICODETEXT", "x-kde-passwordManagerHint"}},
        {"the base policy does not look at markers",
         Policy::Base,
         "/usr/bin/app",
         {Text("a"), Announced("Clipboard Viewer Ignore")},
         true,
         {"CF_UNICODETEXT"}},
        {"no policy keeps everything with data",
         Policy::None,
         "/usr/bin/app",
         {Text("a"), Format("image/png", "png"), Sized("CF_DIB", 40), Sized("CF_DIBV5", 124)},
         true,
         {"CF_UNICODETEXT", "image/png", "CF_DIB", "CF_DIBV5"}},
        // History-inclusion values.
        {"CanIncludeInClipboardHistory 0 cancels",
         Policy::User,
         "/usr/bin/app",
         {Text("a"), Dword("CanIncludeInClipboardHistory", 0)},
         false,
         {}},
        {"CanUploadToCloudClipboard 0 cancels",
         Policy::User,
         "/usr/bin/app",
         {Dword("CanUploadToCloudClipboard", 0), Text("a")},
         false,
         {}},
        {"CanIncludeInClipboardHistory 1 is a format",
         Policy::User,
         "/usr/bin/app",
         {Text("a"), Dword("CanIncludeInClipboardHistory", 1)},
         true,
         {"CF_UNICODETEXT", "CanIncludeInClipboardHistory"}},
        {"a zero of another length is a format",
         Policy::User,
         "/usr/bin/app",
         {Text("a"), Format("CanIncludeInClipboardHistory", std::string(8, '\0'))},
         true,
         {"CF_UNICODETEXT", "CanIncludeInClipboardHistory"}},
        {"the base policy keeps 0",
         Policy::Base,
         "/usr/bin/app",
         {Text("a"), Dword("CanIncludeInClipboardHistory", 0)},
         true,
         {"CF_UNICODETEXT", "CanIncludeInClipboardHistory"}},
        // Text rules.
        {"an empty text alone is nothing", Policy::User, "/usr/bin/app", {Text("")}, false, {}},
        {"an empty text under the base policy", Policy::Base, "/usr/bin/app", {Text("")}, true, {"CF_UNICODETEXT"}},
        {"legacy text formats dropped",
         Policy::User,
         "/usr/bin/app",
         {Sized("CF_TEXT", 2), Text("a"), Sized("CF_OEMTEXT", 2), Sized("CF_LOCALE", 4)},
         true,
         {"CF_UNICODETEXT"}},
        {"legacy text formats kept on request",
         Policy::UserKeepingLegacyText,
         "/usr/bin/app",
         {Sized("CF_TEXT", 2), Text("a"), Sized("CF_OEMTEXT", 2), Sized("CF_LOCALE", 4)},
         true,
         {"CF_TEXT", "CF_UNICODETEXT", "CF_OEMTEXT", "CF_LOCALE"}},
        {"plain text only",
         Policy::PlainText,
         "/usr/bin/app",
         {Format("HTML Format", "<b>a</b>"), Sized("CF_TEXT", 2), Text("a"), Sized("CF_DIB", 40)},
         true,
         {"CF_UNICODETEXT"}},
        {"plain text with legacy text",
         Policy::PlainTextKeepingLegacy,
         "/usr/bin/app",
         {Sized("CF_LOCALE", 4), Text("a"), Sized("CF_TEXT", 2)},
         true,
         {"CF_LOCALE", "CF_UNICODETEXT", "CF_TEXT"}},
        // One bitmap, the best one, last.
        {"one bitmap, CF_DIB last",
         Policy::User,
         "/usr/bin/firefox-esr",
         {Sized("CF_DIBV5", 124), Format("HTML Format", "<img>"), Sized("CF_BITMAP", 8), Sized("CF_DIB", 40),
          Format("text/x-custom", "c")},
         true,
         {"HTML Format", "text/x-custom", "CF_DIB"}},
        {"CF_DIBV5 when there is no CF_DIB",
         Policy::Base,
         "/usr/bin/gimp",
         {Sized("CF_BITMAP", 8), Sized("CF_DIBV5", 124)},
         true,
         {"CF_DIBV5"}},
        {"a bitmap without data is not added",
         Policy::Base,
         "/usr/bin/gimp",
         {Text("a"), Announced("CF_DIB"), Announced("CF_DIBV5")},
         true,
         {"CF_UNICODETEXT"}},
        // The spreadsheet rule.
        {"EXCEL keeps no bitmap, RTF or HTML",
         Policy::User,
         "/opt/office/EXCEL.EXE",
         {Text("1\t2"), Format("Rich Text Format", "{\\rtf1}"), Format("HTML Format", "<table>"), Sized("CF_DIB", 40),
          Format("Csv", "1,2")},
         true,
         {"CF_UNICODETEXT", "Csv"}},
        {"excel anywhere in the name",
         Policy::Base,
         "/usr/bin/libreexcelx",
         {Format("HTML Format", "<table>"), Sized("CF_DIBV5", 124)},
         false,
         {}},
        // Excluded formats (the default list).
        {"default problem formats",
         Policy::User,
         "/usr/bin/app",
         {Format("image/png", "png"), Text("a"), Format("text/_moz_htmlcontext", "c"), Format("Ole Private Data", "o")},
         true,
         {"CF_UNICODETEXT"}},
        // Size limits.
        {"text exactly at the limit",
         Policy::User,
         "/usr/bin/app",
         {Sized("CF_UNICODETEXT", 100 * 1024)},
         true,
         {"CF_UNICODETEXT"}},
        {"text one byte over the limit refuses the clip",
         Policy::User,
         "/usr/bin/app",
         {Sized("CF_UNICODETEXT", 100 * 1024 + 1), Format("HTML Format", "<p>")},
         false,
         {}},
        {"no text limit",
         Policy::None,
         "/usr/bin/app",
         {Sized("CF_UNICODETEXT", 300 * 1024)},
         true,
         {"CF_UNICODETEXT"},
         "",
         0},
        {"per-format limit skips only the big format",
         Policy::None,
         "/usr/bin/app",
         {Sized("big", 1048576 + 1), Sized("exact", 1048576), Text("a")},
         true,
         {"exact", "CF_UNICODETEXT"},
         "",
         0,
         1},
        {"per-format limit 0 refuses every format", Policy::None, "/usr/bin/app", {Text("a")}, false, {}, "", 100, 0},
        {"nothing offered", Policy::User, "/usr/bin/app", {}, false, {}},
    };
    (void)big;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest calls SetUp only once per TEST_F. Each row still needs an empty fake clipboard,
        // default options and no filter, so SetUp runs again here.
        SetUp();
        qm::GetLiveOptions().FilterOutBigTextClips = c.textLimitKb;
        qm::GetLiveOptions().optFilterOutBigClips = c.formatLimitMb;
        auto policy = MakePolicy(c.policy, c.apps);
        // The unique_ptr keeps the policy alive through the capture. At the end of the iteration
        // it is destroyed, which, as the last test shows, nulls CurrentFormatFilter.
        CurrentFormatFilter = policy.get();
        Offer(c.exePath, c.offered);
        MCContentData clip;
        // The return value and the kept names are checked separately, because a refused clip must
        // also leave no formats behind.
        EXPECT_EQ(Capture(clip), c.expected);
        EXPECT_EQ(Names(clip), c.kept);
    }
}

// Refusing an oversized text with verbose logging on must produce exactly one log entry, and that
// entry names the 100 KB limit.
TEST_F(ClipboardCaptureTest, ATextOverTheLimitIsRefusedWithOneLogLine) {
    qm::GetLiveOptions().FilterOutBigTextClips = 100;
    // 100*1024+2 bytes is over the 100 KB limit set above.
    Offer("/usr/bin/app", {Sized("CF_UNICODETEXT", 100 * 1024 + 2)});
    MyUserFormatFilter policy;
    CurrentFormatFilter = &policy;
    // Verbose mode is on during the capture so that verbose-only messages are counted too. It is
    // turned off before the ASSERT, so an early return cannot leave it on.
    wxLog::SetVerbose(true);
    qm::test::LogCapture log;
    MCContentData clip;
    EXPECT_FALSE(Capture(clip));
    wxLog::SetVerbose(false);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains("larger than 100 KB"));
}

// The app comes from the owner's executable base name, the title from its window, and the url from
// the SourceURL line of HTML Format. Non-ASCII characters must survive each step.
TEST_F(ClipboardCaptureTest, FillsSourceApplicationTitleAndUrl) {
    Offer("/usr/lib/firefox-esr/firefox-esr",
          {Text("a"), Format("HTML Format", "Version:0.9\r\nSourceURL:https://example.org/straße?q=1\r\n<b>a</b>")},
          "Straße – Browser");
    MyUserFormatFilter policy;
    CurrentFormatFilter = &policy;
    MCContentData clip;
    // The stale values show that each out-parameter is overwritten.
    wxString app = "stale", title = "stale", url = "stale";
    ASSERT_TRUE(Capture(clip, &app, &title, &url));
    EXPECT_EQ(app, "firefox-esr");
    EXPECT_EQ(title, wxString::FromUTF8("Straße – Browser"));
    EXPECT_EQ(url, wxString::FromUTF8("https://example.org/straße?q=1"));

    // An excluded application is refused after its name and title were learned.
    policy.SetExclusionLists("firefox-esr*", "");
    // The formats are cleared so the refused second capture can be seen to add none.
    clip.formats.clear();
    // The url is filled only for an accepted clip, so after the refusal this marker remains while
    // app was still set.
    url = "untouched";
    EXPECT_FALSE(Capture(clip, &app, &title, &url));
    EXPECT_EQ(app, "firefox-esr");
    EXPECT_EQ(url, "untouched");
    EXPECT_TRUE(clip.formats.empty());
}

// Constructing MCContentData from a clipboard reads it at once and derives the source fields,
// type, description and title from the formats it kept.
TEST_F(ClipboardCaptureTest, ClipReadFromTheClipboardGetsItsSourceTypeAndTitle) {
    // TitleLength is a global that the derived title depends on. 70 leaves "Hi there" unshortened.
    TitleLength = 70;
    Offer("/usr/bin/firefox-esr",
          {Format("HTML Format", "Version:0.9\r\nSourceURL:https://example.org/\r\n<p>Hi</p>"), Text("Hi\tthere")},
          "Page");
    MyUserFormatFilter policy;
    CurrentFormatFilter = &policy;
    MyClipboardBase clipboard;
    MCContentData clip(clipboard);
    EXPECT_EQ(Names(clip), (std::vector<std::string>{"HTML Format", "CF_UNICODETEXT"}));
    EXPECT_EQ(clip.appname, "firefox-esr");
    EXPECT_EQ(clip.apptitle, "Page");
    EXPECT_EQ(clip.url, "https://example.org/");
    EXPECT_EQ(clip.type, ClipTypeHtml);
    EXPECT_EQ(clip.description, "Hi\tthere");
    // The description keeps the tab, while the title has it replaced by a space.
    EXPECT_EQ(clip.title, "Hi there");

    // Refused: the source is known, nothing else is derived.
    policy.SetExclusionLists("firefox-esr*", "");
    MCContentData refused;
    EXPECT_FALSE(refused.GetFromClipboard(clipboard));
    EXPECT_EQ(refused.appname, "firefox-esr");
    EXPECT_EQ(refused.type, ClipTypeOther);
    EXPECT_EQ(refused.title, "");

    // The format-only reading needs no source and keeps what the policy accepts.
    policy.SetExclusionLists("", "HTML Format\n");
    MCContentDataBase formatsOnly;
    // The base class reading keeps only what the policy accepts, so HTML Format is dropped and
    // CF_UNICODETEXT stays.
    EXPECT_TRUE(formatsOnly.GetFromClipboard(clipboard));
    EXPECT_EQ(Names(formatsOnly), std::vector<std::string>{"CF_UNICODETEXT"});
}

// The app name comes from the owner's process. When the owner window has no usable title, the
// title is borrowed from the foreground window, but only if that window runs in the same process.
TEST_F(ClipboardCaptureTest, OwnerInfoFallsBackToTheForegroundWindowOfTheSameProgram) {
    fake->processes.AddProcess(10, "/opt/app/Tool.EXE");
    fake->processes.AddProcess(11, "/usr/bin/other");
    fake->windows.AddWindow(1, {"", 10}); // hidden owner window without a title
    fake->windows.AddWindow(2, {"Main window", 10});
    fake->windows.AddWindow(3, {"Other program", 11});
    // A 300-character title, used to check the cut-off length further down.
    fake->windows.AddWindow(4, {std::string(300, 'T'), 11});
    wxString app, title;

    fake->windows.SetForegroundWindow(2);
    GetClipboardOwnerInfo(1, app, title);
    EXPECT_EQ(app, "Tool");
    EXPECT_EQ(title, "Main window");

    // The foreground window now belongs to process 11, so the title-less owner in process 10
    // borrows nothing.
    fake->windows.SetForegroundWindow(3);
    GetClipboardOwnerInfo(1, app, title);
    EXPECT_EQ(app, "Tool");
    EXPECT_EQ(title, "");

    GetClipboardOwnerInfo(4, app, title);
    EXPECT_EQ(app, "other");
    // The 300-character title comes back cut to 259 characters.
    EXPECT_EQ(title.length(), 259u);

    // A hidden helper window's own title counts as none.
    qm::platform::FakeWindows::Info helper{"Selection Owner for Tool", 10};
    // A window with shown set to false counts as hidden, so its own non-empty title is ignored and
    // the same-process foreground rule applies instead.
    helper.shown = false;
    fake->windows.AddWindow(6, helper);
    fake->windows.SetForegroundWindow(2);
    GetClipboardOwnerInfo(6, app, title);
    EXPECT_EQ(title, "Main window");
    fake->windows.SetForegroundWindow(3);
    GetClipboardOwnerInfo(6, app, title);
    EXPECT_EQ(title, "");

    // An owner whose process has ended: no name, and no borrowed title.
    fake->windows.AddWindow(5, {"", 99});
    fake->windows.SetForegroundWindow(2);
    GetClipboardOwnerInfo(5, app, title);
    EXPECT_EQ(app, "");
    EXPECT_EQ(title, "");

    // Window id 0 clears both outputs, stale values included.
    app = title = "stale";
    GetClipboardOwnerInfo(0, app, title);
    EXPECT_EQ(app, "");
    EXPECT_EQ(title, "");
}

// With no policy installed, a failed open makes the capture return false. Once the fake opens
// again, the same offer reads normally, so the failure leaves no lasting state.
TEST_F(ClipboardCaptureTest, UnopenableClipboardAndNoPolicy) {
    Offer("/usr/bin/app", {Text("a")});
    fake->clipboard.SetFailOpen(true);
    MCContentData clip;
    EXPECT_FALSE(Capture(clip));
    fake->clipboard.SetFailOpen(false);
    EXPECT_TRUE(Capture(clip));
    EXPECT_EQ(Names(clip), std::vector<std::string>{"CF_UNICODETEXT"});
}

// ExtractSourceUrl finds a case-sensitive "SourceURL:" key and takes its value up to white space.
// It returns empty when no line end follows, when the value is empty, or when the key lies after a
// NUL byte. Bytes that are not valid UTF-8 are read one by one as Latin-1, so 0xE9 becomes é; a
// four-byte sequence above U+10FFFF is treated the same way.
TEST(ExtractSourceUrl, TakesTheHeaderLineUpToWhiteSpace) {
    struct Case {
        std::string data;
        const char* expected;
    } cases[] = {
        {"Version:0.9\r\nSourceURL:https://a.example/x\r\nStartHTML:1", "https://a.example/x"},
        {"SourceURL:file:///home/me/caf\xC3\xA9.html\n", "file:///home/me/caf\xC3\xA9.html"},
        {"Version:0.9\r\nStartHTML:1\r\n", ""},
        {"SourceURL:\r\n", ""},
        {"SourceURL:https://no-end", ""},
        {std::string("Version:0.9\r\n\0SourceURL:https://after-nul\r\n", 44), ""},
        {"sourceurl:https://case\r\n", ""},
        {"SourceURL:http://latin1-\xE9\r\n", "http://latin1-\xC3\xA9"},
        {"SourceURL:http://x/\xF4\x90\x80\x80\r\n", "http://x/\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"}, // above U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractSourceUrl(c.data.data(), c.data.size()), wxString::FromUTF8(c.expected)) << c.data;
    // A null pointer with length 0 gives an empty string.
    EXPECT_EQ(ExtractSourceUrl(nullptr, 0), "");
}

// SetExclusionLists lower-cases each application entry, reduces it to its base name without a
// trailing .exe, drops empty entries and wraps the list in '*' separators. An .exe in the middle
// of a name stays. Matching compares whole names, so a longer name or a substring does not match.
// Format names are split on newlines, empty lines are skipped, and the names are stored as ids.
TEST(CaptureExclusionLists, AreBuiltFromTheirStoredForms) {
    MyClipboardBaseFormatFilter filter;
    // A default-constructed filter has an empty list, which excludes nothing, not even an empty
    // name.
    EXPECT_EQ(filter.excludedApplications, "");
    EXPECT_FALSE(filter.IsApplicationExcluded(""));

    filter.SetExclusionLists("", "");
    // After SetExclusionLists even an empty list becomes "*", the separator-only form.
    EXPECT_EQ(filter.excludedApplications, "*");
    EXPECT_TRUE(filter.excludedFormats.empty());

    filter.SetExclusionLists("C:\\Program Files\\Notepad.EXE*gedit**/usr/bin/Kate*firefox.exe.bak*", "A\n\nB\n");
    EXPECT_EQ(filter.excludedApplications, "*notepad*gedit*kate*firefox.exe.bak*");
    EXPECT_TRUE(filter.IsApplicationExcluded("Kate"));
    EXPECT_FALSE(filter.IsApplicationExcluded("notepad2"));
    EXPECT_FALSE(filter.IsApplicationExcluded("edit"));
    EXPECT_EQ(filter.excludedFormats, (std::vector<std::uint32_t>{GetFormatIdByName("A"), GetFormatIdByName("B")}));
}

// With nothing stored, LoadSettings falls back to the default problem formats, 47 ids in list
// order, with markers honoured and legacy text dropped.
TEST(CaptureExclusionLists, LoadFromTheConfigurationWithTheDefaultFormats) {
    auto empty = ConfigFrom("");
    MyUserFormatFilter user;
    user.LoadSettings(empty.get());
    EXPECT_EQ(user.excludedApplications, "*");
    ASSERT_EQ(user.excludedFormats.size(), 47u);
    EXPECT_EQ(user.excludedFormats[0], GetFormatIdByName("AsyncFlag"));
    // Entries 22 and 23 resolve to the same id, so duplicates in the default list are kept.
    EXPECT_EQ(user.excludedFormats[22], GetFormatIdByName("image/x-bmp"));
    EXPECT_EQ(user.excludedFormats[23], GetFormatIdByName("image/x-bmp"));
    EXPECT_EQ(user.excludedFormats[46], GetFormatIdByName("Windows Bitmap"));
    // A standard name in the list maps to its fixed id rather than to a registered one.
    EXPECT_EQ(user.excludedFormats[5], CF_ENHMETAFILE);
    EXPECT_TRUE(user.honourExclusionMarkers);
    EXPECT_FALSE(user.keepTextOemLocale);

    // DontCatchDataWithCVIF=0 turns marker honouring off, and optSaveTEXTOEMLOCALE=1 keeps legacy
    // text. The escaped \n separators in ProblemFormats reach the filter as line breaks.
    auto set = ConfigFrom("[Options]\nDontCatchDataWithCVIF=0\noptSaveTEXTOEMLOCALE=1\n"
                          "[Options/Filters]\nProblemApps=/usr/bin/gimp*\nProblemFormats=Foo\\nBar\\n\n");
    user.LoadSettings(set.get());
    MyPlaintTextFormatFilter plain;
    // The plain-text filter reads the same legacy-text option.
    plain.LoadSettings(set.get());
    EXPECT_EQ(user.excludedApplications, "*gimp*");
    EXPECT_EQ(user.excludedFormats, (std::vector<std::uint32_t>{GetFormatIdByName("Foo"), GetFormatIdByName("Bar")}));
    EXPECT_FALSE(user.honourExclusionMarkers);
    EXPECT_TRUE(user.keepTextOemLocale);
    EXPECT_TRUE(plain.keepTextOemLocale);
}

// Destroying the filter that CurrentFormatFilter points to resets the pointer to null.
// Constructing some other filter leaves it alone.
TEST(CurrentFormatFilter, IsClearedWhenItsPolicyIsDestroyed) {
    auto policy = std::make_unique<MyUserFormatFilter>();
    MyPlaintTextFormatFilter other;
    CurrentFormatFilter = policy.get();
    policy.reset();
    EXPECT_EQ(CurrentFormatFilter, nullptr);
    CurrentFormatFilter = &other;
    MyClipboardBaseFormatFilter unrelated;
    EXPECT_EQ(CurrentFormatFilter, &other);
    // Reset so that no later test sees a pointer to this stack object.
    CurrentFormatFilter = nullptr;
}
