// The program under test from outside: its data folder in the temporary HOME, its configuration, what its file
// holds.
#pragma once

#include "common/ProgramConfig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qm::test {

// The program's data folder (configuration, history) in the temporary HOME.
inline std::filesystem::path ProgramDataFolder() {
    return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
}

// A file's bytes; "" when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether the file holds whole lines only, at least one: the recording stubs append a line with one write, and the
// file is there a moment before its line.
inline bool HoldsWholeLines(const std::filesystem::path& path) {
    const std::string bytes = ReadFileBytes(path);
    return !bytes.empty() && bytes.back() == '\n';
}

#ifdef QM_PROGRAM_PATH
// Whether the program's file holds these bytes (cache the answer: the file is large).
inline bool ProgramFileHolds(const std::string& bytes) {
    return ReadFileBytes(QM_PROGRAM_PATH).find(bytes) != std::string::npos;
}

// Whether the program holds the class: the toolkit's class information names it in UTF-32, and the linker leaves a
// class out until something uses it.
inline bool ProgramHoldsClass(const std::u32string& name) {
    return ProgramFileHolds(std::string(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(char32_t)));
}
#endif

// Writes the program's configuration past its first-start questions (setup wizard, language): "[Options]" with
// `options`, then further `groups`.
inline void WriteProgramConfig(const std::string& options, const std::string& groups = {}) {
    std::filesystem::create_directories(ProgramDataFolder());
    std::ofstream(ProgramDataFolder() / "quillmere.cfg") << "[Options]\n"
                                                         << options << "[Stat]\nWizard=1\n"
                                                         << kLanguageAnswered << groups;
}

} // namespace qm::test
