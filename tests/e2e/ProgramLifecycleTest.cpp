#include "common/ProgramConfig.h"
#include "common/Subprocess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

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

// No file can grow (as on a full disk): the end of the session finds the configuration unwritable, and the toolkit's
// log holds several errors at once. Their box must not hold the end either.
TEST(ProgramLifecycle, EndsOnSigtermWhileNoFileCanBeWritten) {
    AnswerLanguageQuestion();
    // A write past the size limit fails with EFBIG instead of killing the program.
    Subprocess program({"sh", "-c", "trap '' XFSZ; exec \"$0\"", QM_PROGRAM_PATH});
    ASSERT_TRUE(program.IsStarted());
    ASSERT_TRUE(WaitUntil([&] { return IsWindowShown("^Quillmere( \\(.*\\))?$", program.GetPid()); },
                          std::chrono::seconds(15)));
    rlimit limit{};
    ASSERT_EQ(prlimit(program.GetPid(), RLIMIT_FSIZE, nullptr, &limit), 0) << strerror(errno);
    limit.rlim_cur = 0;
    ASSERT_EQ(prlimit(program.GetPid(), RLIMIT_FSIZE, &limit, nullptr), 0) << strerror(errno);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0) << "still running";
}
