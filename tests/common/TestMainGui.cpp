// Test main for tests that need the display: a GUI wxApp on $DISPLAY, a private HOME per process.
#include "common/TempHome.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstring>

namespace {

// The toolkit's own log window, but what is still pending when the tests end goes to stderr: a box shown while the
// process ends would wait for a click until ctest's time-out (a message logged in a test's last moments has had no
// idle time to be shown in).
class TestLog : public wxLogGui {
public:
    void FlushToStderr() {
        for (const wxString& message : m_aMessages)
            fprintf(stderr, "Logged at exit: %s\n", message.utf8_str().data());
        Clear();
    }
};

class TestApp : public wxApp {
public:
    bool OnInit() override {
        log = new TestLog;
        delete wxLog::SetActiveTarget(log);
        return true;
    }
    TestLog* log = nullptr;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest discovery) must work without a display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!getenv("DISPLAY") || !*getenv("DISPLAY")) {
        fprintf(stderr, "These tests need an X display (run them through scripts/test)\n");
        return 1;
    }
    qm::test::SetUpTemporaryHome();
    int rc = 1;
    if (wxEntryStart(argc, argv) && wxTheApp && wxTheApp->CallOnInit()) {
        // A failed wx check in the test itself fails the test: the toolkit's assertion box would block it until
        // ctest's time-out. Tests that expect one put their own handler in place.
        wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assertion " << cond << ": " << msg;
        });
        rc = RUN_ALL_TESTS();
        if (auto* app = dynamic_cast<TestApp*>(wxTheApp); app && wxLog::GetActiveTarget() == app->log)
            app->log->FlushToStderr();
        wxTheApp->OnExit();
    } else {
        fprintf(stderr, "wxWidgets could not be initialised on the display\n");
    }
    wxEntryCleanup();
    qm::test::RemoveTemporaryHome();
    return rc;
}
