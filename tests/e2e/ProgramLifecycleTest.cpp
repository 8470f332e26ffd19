#include "common/ProgramConfig.h"
#include "common/Subprocess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

using namespace qm::test;

// The desktop ends the session with SIGTERM, a closed terminal with SIGHUP, Ctrl+C in it with SIGINT: each gets
// the end-of-session save and a clean exit.
TEST(ProgramLifecycle, StartsWithItsWindowAndEndsCleanlyOnEachEndingSignal) {
    AnswerLanguageQuestion();
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        Subprocess program({QM_PROGRAM_PATH});
        ASSERT_TRUE(program.IsStarted());
        bool shown =
            WaitUntil([&] { return IsWindowShown("^Quillmere( \\(.*\\))?$", program.GetPid()); }, std::chrono::seconds(15));
        ASSERT_TRUE(shown) << "no window titled Quillmere";
        program.Signal(signal);
        EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0) << strsignal(signal);
    }
}
