// The options page of the history tab: name, database file, in-memory switch, stored-clips limit and a summary of
// the database; Actions offer cleaning up and emptying it.
#pragma once

#include "ui/options/COPDatabaseBase.h"

class COPDatabaseCH : public COPDatabaseBase {
public:
    COPDatabaseCH(wxWindow* parent, const wxString& tabPath, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void CreateControls() override;
    void MyInit() override;
    void Save() override;
    bool OnDBPathChanged() override;
    void UpdateMenu() override;

    // Switches the live history to or from an in-memory database, asking first; the box follows the outcome.
    void OnInMemoryDBClick(bool on);
    // "Database size: %s; clips: %i; starred: %i", empty while the database is not open.
    void UpdateInfo();

private:
    void OnPropertyChange(const wxString& name, const wxVariant& value) override;
    void OnEmptyDB(wxCommandEvent& event);
    void OnCleanUpDatabase(wxCommandEvent& event);
    // The in-memory history saved to a file the user picks (asked before overwriting; never another tab's).
    bool SaveMemoryDatabaseToFile(MyTabFrameBase* tab);
};
