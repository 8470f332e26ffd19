// Test isolation: a private HOME and XDG folders for the test process, removed at exit.
#pragma once

#include <filesystem>
#include <string>

namespace qm::test {

// Creates the temporary HOME and points HOME and XDG_* at it. Called once by the test mains.
void SetUpTemporaryHome();
void RemoveTemporaryHome();

// The temporary HOME of this process.
const std::filesystem::path& GetTemporaryHome();

// A fresh, empty folder below the temporary HOME (unique per call).
std::filesystem::path MakeTempDir(const std::string& hint = "dir");

} // namespace qm::test
