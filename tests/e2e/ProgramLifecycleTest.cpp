#include "common/ProgramConfig.h"
#include "common/Subprocess.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace qm::test;

TEST(ProgramLifecycle, StartsWithItsWindowAndEndsCleanlyOnSigterm) {
    AnswerLanguageQuestion();
    Subprocess program({QM_PROGRAM_PATH});
    ASSERT_TRUE(program.IsStarted());
    bool shown = WaitUntil([&] { return IsWindowShown("^Quillmere$", program.GetPid()); }, std::chrono::seconds(15));
    ASSERT_TRUE(shown) << "no window titled Quillmere";
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
}
