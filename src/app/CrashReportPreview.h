// Shows the crash report the last run left behind and asks whether to keep it.
#pragma once

#include <wx/dialog.h>
#include <wx/weakref.h>

class CrashReportPreview : public wxDialog {
public:
    // OK keeps the archive, Cancel discards it.
    CrashReportPreview(wxWindow* parent, const wxString& archivePath);
    ~CrashReportPreview() override;

private:
    void OnParentActivate(wxActivateEvent& event);
    void BringToFront();

    wxWeakRef<wxWindow> m_parent;
};
