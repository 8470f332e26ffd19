#include "common/Subprocess.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace qm::test;

TEST(ProgramLifecycle, StartsWithItsWindowAndEndsCleanlyOnSigterm) {
    Subprocess program({QM_PROGRAM_PATH});
    ASSERT_TRUE(program.IsStarted());
    bool shown = WaitUntil(
        [] {
            auto out = RunCommand({"xdotool", "search", "--name", "^Quillmere$"}, std::chrono::seconds(2));
            return out && !out->empty();
        },
        std::chrono::seconds(15));
    ASSERT_TRUE(shown) << "no window titled Quillmere";
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
}
