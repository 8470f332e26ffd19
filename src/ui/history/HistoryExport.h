// Saving history clips to files: the export job and the export wizard fill these in when they arrive; while one is
// empty, the command that needs it is disabled.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>

class CHTreeCtrl;
class wxWindow;

struct HistoryExportServices {
    // Writes one clip to `path` as the export job does for a single clip; false on failure.
    std::function<bool(CHTreeCtrl& list, std::int32_t clipId, const wxString& path)> writeClipFile;
    // Runs the export wizard over the list's selected clips, modally.
    std::function<void(wxWindow* parent, CHTreeCtrl& list)> runExportWizard;
};

HistoryExportServices& GetHistoryExportServices();
