// Test main without a display: wx base initialised, a private HOME per process.
#include "common/TempHome.h"

#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qm::test::SetUpTemporaryHome();
    int rc = 1;
    {
        wxInitializer init;
        if (!init.IsOk()) {
            fprintf(stderr, "wxWidgets could not be initialised\n");
        } else {
            rc = RUN_ALL_TESTS();
        }
    }
    qm::test::RemoveTemporaryHome();
    return rc;
}
