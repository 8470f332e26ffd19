/*
 * Tests the update check in two layers. The first is the pure rules: parsing the answer, deciding
 * when a check is due, counting failures and tagging the address, all on in-memory configs. The
 * second is UpdateChecker fetching from a LocalHttpServer on loopback. The checker writes into the
 * global wxConfigBase, so fetch tests install a fresh one through GlobalConfig. They read the
 * counters only after the checker is destroyed, because a failure is counted then.
 */
#include "ui/shell/UpdateChecker.h"
#include "ui/shell/UpdateRules.h"

#include "common/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace qm::shell;
using namespace qm::test;
using Server = LocalHttpServer;

namespace {

// Parses INI-style text into a config; the default empty text gives an empty config.
wxFileConfig MakeConfig(const wxString& text = wxString()) {
    wxStringInputStream in(text);
    return wxFileConfig(in);
}

// The global configuration the checker records into, for one test.
class GlobalConfig {
public:
    // wxConfigBase::Set returns the config it replaces; it is kept so the destructor can reinstall
    // it and delete the test's one.
    explicit GlobalConfig(const wxString& text = wxString()) {
        wxStringInputStream in(text);
        m_previous = wxConfigBase::Set(new wxFileConfig(in));
    }
    ~GlobalConfig() { delete wxConfigBase::Set(m_previous); }
    wxConfigBase& operator*() { return *wxConfigBase::Get(); }
    // Gives -1 for a key never written, so tests can tell "not recorded" from a stored zero.
    long Long(const char* key) { return wxConfigBase::Get()->ReadLong(key, -1); }

private:
    wxConfigBase* m_previous = nullptr;
};

class UpdateFetch : public testing::Test {
protected:
    void SetUp() override {
        // Requests go straight to the loopback server, whatever the machine's proxy settings.
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            unsetenv(name);
        // wxTheApp can be null in a test run, so the name used in the messages compared below is
        // set only when an application exists.
        if (wxTheApp)
            wxTheApp->SetAppDisplayName("Quillmere");
    }
    Server server;
};

constexpr std::time_t kDay = 24 * 60 * 60;

} // namespace

TEST(UpdateRules, AnswerFormat) {
    struct Case {
        const char* content;
        UpdateAnswer::Kind kind;
        double version;
        const char* label;
        const char* date;
        const char* notes;
    } cases[] = {
        {"|5.73|5.7.3|2025-01-02|Fixes|", UpdateAnswer::Kind::Version, 5.73, "5.7.3", "2025-01-02", "Fixes"},
        {"  \n|5.72|5.7.2||\r\n", UpdateAnswer::Kind::Version, 5.72, "5.7.2", "", ""},
        {";6.0;6;2026;notes; more;ignored;", UpdateAnswer::Kind::Version, 6.0, "6", "2026", "notes"},
        {"|5.8|5.8.0", UpdateAnswer::Kind::Version, 5.8, "5.8.0", "", ""},
        {"|5.8", UpdateAnswer::Kind::Version, 5.8, "", "", ""},
        {"", UpdateAnswer::Kind::NoInformation, 0, "", "", ""},
        {"  |  ", UpdateAnswer::Kind::NoInformation, 0, "", "", ""},
        {"|abc|", UpdateAnswer::Kind::Invalid, 0, "", "", ""},
        {"|5,73|", UpdateAnswer::Kind::Invalid, 0, "", "", ""},
        {"||5.73|", UpdateAnswer::Kind::Invalid, 0, "", "", ""},
        {"<html><body>Not found</body></html>", UpdateAnswer::Kind::Invalid, 0, "", "", ""},
    };
    // Per these cases, leading blank lines are skipped and the first character is the field
    // separator, so | and ; both work. The fields are version, label, date and notes; extras are
    // ignored. A comma decimal, an empty version or HTML give Invalid, while empty or blank
    // content gives NoInformation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const UpdateAnswer answer = ParseUpdateAnswer(wxString::FromUTF8(c.content));
        EXPECT_EQ(answer.kind, c.kind);
        // Only Version answers carry fields worth comparing.
        if (c.kind != UpdateAnswer::Kind::Version)
            continue;
        EXPECT_DOUBLE_EQ(answer.version, c.version);
        EXPECT_EQ(answer.label, c.label);
        EXPECT_EQ(answer.releaseDate, c.date);
        EXPECT_EQ(answer.notes, c.notes);
    }
}

TEST(UpdateRules, CheckIsDueOncePerPeriod) {
    const std::time_t now = 1'800'000'000;
    // Nothing recorded yet: recorded now, not due.
    wxFileConfig config = MakeConfig();
    // With no LastUpdate this counts as a first run: the time is stored and UpdateNumber becomes
    // 1, but no check is due.
    EXPECT_FALSE(IsUpdateCheckDue(config, now, true, 30));
    EXPECT_EQ(config.ReadLong("/updates/LastUpdate", 0), now);
    EXPECT_EQ(config.ReadLong("/updates/UpdateNumber", 0), 1);

    struct Case {
        const char* name;
        std::time_t elapsed;
        const char* extra;
        bool enabledDefault;
        bool due;
    } cases[] = {
        {"29 days", 29 * kDay, "", true, false},
        {"a second short of 30 days", 30 * kDay - 1, "", true, false},
        {"30 days", 30 * kDay, "", true, true},
        {"switched off", 90 * kDay, "CCheckForUpdates=0\n", true, false},
        {"off by default", 90 * kDay, "", false, false},
        {"on though off by default", 90 * kDay, "CCheckForUpdates=1\n", false, true},
        {"a period of its own", 7 * kDay, "UpdatePeriodicity=7\n", true, true},
    };
    // Each case starts from LastUpdate = now. The period is 30 days unless UpdatePeriodicity
    // overrides it, so 30*kDay elapsed is due and one second less is not. CCheckForUpdates
    // overrides the enabled default either way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxFileConfig recorded =
            MakeConfig(wxString::Format("[updates]\nLastUpdate=%ld\n%s", static_cast<long>(now), c.extra));
        EXPECT_EQ(IsUpdateCheckDue(recorded, now + c.elapsed, c.enabledDefault, 30), c.due);
        // Deciding that a check is due does not itself move LastUpdate.
        EXPECT_EQ(recorded.ReadLong("/updates/LastUpdate", 0), now);
    }
}

TEST(UpdateRules, TheThirdFailureInARowCountsAsACheck) {
    wxFileConfig config = MakeConfig("[updates]\nLastUpdate=1000\nUpdateNumber=4\n");
    // ErrorCount rises with each failure. At the third it resets to 0 and the failure is recorded
    // as a check: LastUpdate becomes 5000 and UpdateNumber goes from 4 to 5.
    CountFailedCheck(config, 5000);
    CountFailedCheck(config, 5000);
    EXPECT_EQ(config.ReadLong("/updates/ErrorCount", -1), 2);
    EXPECT_EQ(config.ReadLong("/updates/LastUpdate", 0), 1000);
    CountFailedCheck(config, 5000);
    EXPECT_EQ(config.ReadLong("/updates/ErrorCount", -1), 0);
    EXPECT_EQ(config.ReadLong("/updates/LastUpdate", 0), 5000);
    EXPECT_EQ(config.ReadLong("/updates/UpdateNumber", 0), 5);
}

TEST(UpdateRules, TagJoinsTheAddress) {
    // The tag is added as s=..., joined with ? or & depending on whether a query exists and how it
    // ends. It goes before any fragment.
    EXPECT_EQ(AppendUpdateTag("https://q.example/updates/", "manual"), "https://q.example/updates/?s=manual");
    EXPECT_EQ(AppendUpdateTag("https://q.example/updates/?a=1", "auto"), "https://q.example/updates/?a=1&s=auto");
    EXPECT_EQ(AppendUpdateTag("https://q.example/u?", "auto"), "https://q.example/u?s=auto");
    EXPECT_EQ(AppendUpdateTag("https://q.example/u?a=1&", "auto"), "https://q.example/u?a=1&s=auto");
    EXPECT_EQ(AppendUpdateTag("https://q.example/u#top", "auto"), "https://q.example/u?s=auto#top");
}

TEST_F(UpdateFetch, AnswersStatusesAndBodies) {
    struct Case {
        const char* name;
        Server::Answer answer;
        int result;
        bool recorded;
    } cases[] = {
        {"a newer version", {200, "|5.73|5.7.3|2025-01-02|Fixes|"}, 1, true},
        {"the same version", {200, "|5.72|5.7.2||"}, 0, true},
        {"an older version", {200, "|5.1|5.1.0||"}, 0, true},
        {"an empty answer", {200, ""}, 0, false},
        {"not a number", {200, "|abc|"}, -1, false},
        {"an error page", {404, "<html><body>Not found</body></html>"}, -1, false},
        {"a server error with a version", {500, "|9.0|9||"}, -1, false},
        {"no content", {204, ""}, -1, false},
        {"a redirect without a location", {302, "|9.0|9||"}, -1, false},
        {"a status that is not followed", {300, "|9.0|9||", {"Location: /v"}}, -1, false},
        {"not UTF-8", {200, "|5.73|\xff\xfe|"}, -1, false},
        {"larger than any answer", {200, "|5.73|" + std::string(2 << 20, 'x')}, -1, false},
    };
    // The 300 case's Location points here; following it would give 1, so a result of -1 shows it
    // was not followed.
    server.Set("/v", {200, "|9.0|9||"});
    // Per these cases, CheckVersion gives 1 for a newer version and 0 for the same, an older or an
    // empty 200 answer. It gives -1 for anything else: other statuses, unparsable text, invalid
    // UTF-8 or a body past its size bound.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalConfig config;
        server.Set("/case", c.answer);
        int result = 0;
        {
            // Scoped so the checker is destroyed before the counters are read, since that is when
            // a failure is written.
            UpdateChecker checker;
            result = checker.CheckVersion(server.Url("/case"), kCurrentVersionNumber);
            if (result == 1) {
                EXPECT_EQ(checker.newVersionLabel, "5.7.3");
                EXPECT_EQ(checker.releaseDate, "2025-01-02");
                EXPECT_EQ(checker.notes, "Fixes");
                EXPECT_EQ(checker.FormatMessage("5.7.2"), "A new version of Quillmere is available.\n\n"
                                                          "   Current version:  5.7.2\n   New version:  5.7.3\n"
                                                          "   Release date:  2025-01-02\n\nFixes");
            } else if (result == 0) {
                EXPECT_EQ(checker.FormatMessage("5.7.2"), "You are using the latest version of Quillmere");
            } else {
                EXPECT_EQ(checker.FormatMessage("5.7.2"), "Unable to retrieve update information for Quillmere");
            }
        }
        EXPECT_EQ(result, c.result);
        // UpdateNumber is written only when a version answer was recorded; -1 means the key is
        // absent.
        EXPECT_EQ(config.Long("/updates/UpdateNumber"), c.recorded ? 1 : -1);
        // A failure is counted when the checker goes.
        EXPECT_EQ(config.Long("/updates/ErrorCount"), c.result == -1 ? 1 : (c.recorded ? 0 : -1));
    }
}

TEST_F(UpdateFetch, SendsItsHeadersAndNoFragment) {
    server.Set("/updates/", {200, "|5.72|5.7.2||"});
    GlobalConfig config;
    UpdateChecker checker;
    // The fragment must be dropped from the request target while the query is kept.
    ASSERT_TRUE(checker.FetchUrl(server.Url("/updates/?ver=5.7.2&s=manual#section")));
    const auto requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/updates/?ver=5.7.2&s=manual");
    EXPECT_NE(requests[0].head.find("GET /updates/?ver=5.7.2&s=manual HTTP/1.1\r\n"), std::string::npos);
    EXPECT_NE(requests[0].head.find("\r\nUser-Agent: Quillmere Check New Version\r\n"), std::string::npos)
        << requests[0].head;
    EXPECT_NE(requests[0].head.find("\r\nAccept: text/*\r\n"), std::string::npos);
    EXPECT_NE(requests[0].head.find("\r\nContent-type: text/html; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(requests[0].head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.GetPort()) + "\r\n"),
              std::string::npos);
}

TEST_F(UpdateFetch, FollowsFiveRedirectsButNotSix) {
    // /r/N redirects to /r/N-1 ... /r/1 to the answer; the kinds of redirect and of location vary.
    const char* statuses[] = {"301", "302", "303", "307", "308", "302"};
    // Builds the chain /r/6 to /r/1, then /answer. n%3 picks the Location form: n=3 and 6
    // absolute, n=1 and 4 host-relative, n=2 and 5 folder-relative. For example, "1" from /r/2
    // resolves to /r/1.
    for (int n = 1; n <= 6; ++n) {
        const std::string target = n == 1 ? "/answer" : "/r/" + std::to_string(n - 1);
        // Absolute, relative to the host, relative to the folder.
        const std::string location = n % 3 == 0 ? server.Url(target) : n % 3 == 1 ? target : std::to_string(n - 1);
        server.Set("/r/" + std::to_string(n), {std::stoi(statuses[n - 1]), "", {"Location: " + location}});
    }
    server.Set("/answer", {200, "|5.73|5.7.3||"});
    GlobalConfig config;
    {
        UpdateChecker five;
        // Starting at /r/5 takes five redirects to reach /answer, the most that are followed.
        EXPECT_EQ(five.CheckVersion(server.Url("/r/5"), kCurrentVersionNumber), 1);
        EXPECT_EQ(five.redirectCount, 5);
    }
    {
        UpdateChecker six;
        // From /r/6 the sixth redirect, at /r/1, is not followed, as the request list below ends
        // there.
        EXPECT_EQ(six.CheckVersion(server.Url("/r/6"), kCurrentVersionNumber), -1);
        EXPECT_TRUE(six.failed);
    }
    // Only the six-redirect checker counted a failure.
    EXPECT_EQ(config.Long("/updates/ErrorCount"), 1);
    std::vector<std::string> targets;
    for (const auto& r : server.GetRequests())
        targets.push_back(r.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"/r/5", "/r/4", "/r/3", "/r/2", "/r/1", "/answer", "/r/6", "/r/5",
                                                 "/r/4", "/r/3", "/r/2", "/r/1"}));
}

TEST_F(UpdateFetch, OnlyWebAddressesAreFetched) {
    const auto file = testing::TempDir() + "answer.txt";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("|9.0|9||", f);
    std::fclose(f);
    // A redirect to a file address must be refused just like a file address given directly.
    server.Set("/to-file", {302, "", {"Location: file://" + file}});
    GlobalConfig config;
    for (const std::string& url : {std::string("file://") + file, server.Url("/to-file"),
                                   std::string("ftp://127.0.0.1/x"), std::string("gopher://127.0.0.1/")}) {
        SCOPED_TRACE(url);
        UpdateChecker checker;
        EXPECT_FALSE(checker.FetchUrl(wxString::FromUTF8(url)));
        EXPECT_TRUE(checker.failed);
    }
}

TEST_F(UpdateFetch, ASilentServerFailsAfterTheTimeOutAndAbortEndsAtOnce) {
    // This route never answers, so only the time-out or Abort can end the fetch.
    server.Set("/silent", {200, "", {}, true});
    GlobalConfig config;
    {
        // With a one-second time-out, the fetch must last at least about 0.9 s and end well within
        // 5 s.
        UpdateChecker checker(std::chrono::seconds(1));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(checker.FetchUrl(server.Url("/silent")));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds(900));
        EXPECT_LT(took, std::chrono::seconds(5));
    }
    EXPECT_EQ(config.Long("/updates/ErrorCount"), 1);
    {
        UpdateChecker checker(std::chrono::seconds(60));
        const auto start = std::chrono::steady_clock::now();
        // Abort comes from another thread while FetchUrl blocks. It must end the fetch within 3 s
        // despite the 60 s time-out.
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            checker.Abort();
        });
        EXPECT_FALSE(checker.FetchUrl(server.Url("/silent")));
        stopper.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
    // An aborted check is not a failure of the endpoint.
    EXPECT_EQ(config.Long("/updates/ErrorCount"), 1);
}
