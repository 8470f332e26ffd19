// The options page of a snippets tab: Active, name, database file, read-only, file watching and its notice, and
// the backup period, count and folder; Actions open the backup folder and back up now.
#pragma once

#include "ui/options/COPDatabaseBase.h"

class COPDatabaseSN : public COPDatabaseBase {
public:
    COPDatabaseSN(wxWindow* parent, const wxString& tabPath, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void CreateControls() override;
    void MyInit() override;
    void Save() override;
    bool OnDBPathChanged() override;
    bool OnBackupPathChaned() override;
    void UpdateMenu() override;

private:
    void OnPropertyChange(const wxString& name, const wxVariant& value) override;
    void OnOpenBackupFolder(wxCommandEvent& event);
    void OnBackupNow(wxCommandEvent& event);
};
