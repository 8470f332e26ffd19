// Configuration for the program under test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qm::test {

// The program asks for the interface language on its first start when catalogs lie beside it (as in the build
// folder) and waits for the answer. Tests that are not about that question answer it in the configuration they
// write: this group, appended to it.
inline constexpr const char* kLanguageAnswered = "[Options/Localization]\nLanguageStr=en\n";

// A configuration with only the language answered, in the data folder of the temporary HOME (made private as the
// program makes it), for tests that start the program without a configuration of their own.
inline void AnswerLanguageQuestion() {
    const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    std::ofstream(folder / "quillmere.cfg") << "[Options]\nConfigOK=1\nMinimizeOnRun=0\n[Stat]\nWizard=1\n" << kLanguageAnswered;
    std::filesystem::permissions(folder / "quillmere.cfg",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
}

} // namespace qm::test
