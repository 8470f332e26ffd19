// Test main for tests that need the display: a GUI wxApp on $DISPLAY, a private HOME per process.
#include "common/TempHome.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstring>

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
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
        wxTheApp->OnExit();
    } else {
        fprintf(stderr, "wxWidgets could not be initialised on the display\n");
    }
    wxEntryCleanup();
    qm::test::RemoveTemporaryHome();
    return rc;
}
