// Configuration for the program under test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The place of a language among the folders of "Languages": the program lists them in the order the file system
// gives, and so does this; -1 when the folder is missing.
inline int LanguagePosition(const std::filesystem::path& languages, const std::string& code) {
    int position = 0;
    for (const auto& entry : std::filesystem::directory_iterator(languages)) {
        if (!entry.is_directory())
            continue;
        if (entry.path().filename() == code)
            return position;
        ++position;
    }
    return -1;
}

// The keys that pick a language in a list that shows the folders of "Languages": Home, then Down to its place.
inline std::vector<std::string> KeysToLanguage(const std::filesystem::path& languages, const std::string& code) {
    std::vector<std::string> keys{"Home"};
    for (int i = LanguagePosition(languages, code); i > 0; --i)
        keys.push_back("Down");
    return keys;
}

} // namespace qm::test
