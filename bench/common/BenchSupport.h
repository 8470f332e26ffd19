// What several benchmark programs set up the same way: random text, a scratch folder, a large history.
#pragma once

#include <wx/string.h>

#include <filesystem>
#include <functional>
#include <random>

class MyDataProvider;

namespace qm::bench {

// Lower-case letters and spaces, `length` characters.
wxString RandomText(std::mt19937& random, size_t length);

// Runs the benchmarks of the program with wxWidgets initialised (the history provider needs it); main's result.
int RunBenchmarksWithWx(int argc, char** argv);

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Adds `clips` text clips to the open history in one transaction, as AddNewLogEntry would store them. The stored
// blobs come from a pool of 1000 real stored clips: compressing every row would take far longer than what the
// benchmarks measure, and they never read the blobs back.
void FillHistoryInBulk(MyDataProvider& provider, int clips, std::mt19937& random);
// The same with the text of each clip (its description; the title is its first 70 characters) from `text`.
void FillHistoryInBulk(MyDataProvider& provider, int clips, std::mt19937& random,
                       const std::function<wxString(std::mt19937&)>& text);

} // namespace qm::bench
