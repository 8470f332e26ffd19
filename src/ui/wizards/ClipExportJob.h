// Writing history clips to files: all selected clips into one text file under a header, or one file per clip
// (text, list of files, or picture). Only files that were written count; failures are counted with the first one.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CHTreeCtrl;
class MCContentDataBase;
class MyDataProvider;
class wxTempFile;

// A selected clip as the export sees it.
struct ExportClip {
    std::int32_t id = 0;
    std::int32_t type = 0;
    wxString title; // as the list shows it
};

// Where the clips to export come from: the selection in list order and the database that holds them.
class ClipExportSource {
public:
    virtual ~ClipExportSource() = default;
    virtual std::vector<ExportClip> GetSelectedExportClips() const = 0;
    virtual MyDataProvider* GetExportProvider() const = 0;
};

// The history list's selection as an export source.
class TreeExportSource : public ClipExportSource {
public:
    explicit TreeExportSource(const CHTreeCtrl& tree) : tree(tree) {}
    std::vector<ExportClip> GetSelectedExportClips() const override;
    MyDataProvider* GetExportProvider() const override;

private:
    const CHTreeCtrl& tree;
};

class ClipExportJob {
public:
    // Takes the source's selection as it is now.
    explicit ClipExportJob(const ClipExportSource& source);
    ~ClipExportJob();
    ClipExportJob(const ClipExportJob&) = delete;
    ClipExportJob& operator=(const ClipExportJob&) = delete;

    bool exportTexts = true;   // text, rich text and HTML
    bool exportImages = false; // pictures (separate files only)
    bool exportFileLists = false;
    bool singleFile = true;
    wxString imageExtension; // with its dot, for pictures in separate files
    int current = 0;         // the clip ProcessClip handles; the caller advances it
    int exportedCount = 0;   // clips whose file was written
    int failedCount = 0;     // clips that should have been written and were not
    wxString firstError;     // what went wrong first; empty when nothing did
    // The header's clock (tests set their own).
    std::function<wxDateTime()> clock = [] { return wxDateTime::Now(); };

    int GetSelectionCount() const { return static_cast<int>(selections.size()); }
    const std::vector<ExportClip>& GetSelections() const { return selections; }

    // Exports the clip at `current`: into the open single file, or as a file in `folderPath` (ending with the
    // separator). Clips of types the settings leave out are skipped and not counted.
    void ProcessClip(const wxString& folderPath);

    // Writes one clip to `path` by its type; true when the file was written.
    bool WriteClipFile(const ExportClip& clip, const wxString& path);

    // Saves the clip's picture in the format the path's extension names; false when it holds no picture or the
    // file could not be written.
    bool SaveImageToFile(const std::shared_ptr<MCContentDataBase>& content, const wxString& path);

    // Every selected clip into one file (never pictures); the file is replaced only when it is complete, and its
    // clips count only then.
    bool WriteSingleFile(const wxString& path);

    // Every selected clip as a file of its own in `folder`, which is made with its missing parents.
    void WriteSeparateFiles(const wxString& folder);

private:
    void Fail(const wxString& error);
    // Adds the clip's text to the single file; false when it cannot be read.
    bool AppendToSingleFile(const ExportClip& clip);
    bool WriteBytesAtomically(const wxString& path, const void* data, size_t size);

    std::vector<ExportClip> selections;
    MyDataProvider* provider = nullptr;
    wxTempFile* singleOut = nullptr; // the single file while WriteSingleFile runs
    bool singleWriteFailed = false;
};
