/*
 * Shows the user that a crash report was saved: its path, the archive's member list and the crash
 * context read through ReadCrashReport, with buttons that give wxID_OK to keep it and wxID_CANCEL
 * to discard it. The dialog does not act on that choice; the caller does. Because it may appear
 * before the main window, it brings itself to the front and focuses the keep button after it is
 * shown and whenever its parent is activated, deferring that work with CallAfter so it runs after
 * the triggering event.
 */
#include "app/CrashReportPreview.h"

#include "app/CrashReport.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CrashReportPreview::CrashReportPreview(wxWindow* parent, const wxString& archivePath)
    : wxDialog(parent, wxID_ANY, "Quillmere", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                _("Quillmere ended unexpectedly the last time it ran. A crash report was saved:")),
               0, wxALL, 10);
    auto* path = new wxTextCtrl(this, wxID_ANY, archivePath, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    sizer->Add(path, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    wxString details;
    // When the archive cannot be read, a single line replaces both the list and the context.
    if (auto contents = qm::app::ReadCrashReport(archivePath.utf8_string())) {
        details << _("The report holds these files:") << "\n";
        for (const auto& [name, size] : contents->members) {
            // Any member other than the configuration file is labelled as crash context.
            wxString what = name == "quillmere.cfg" ? _("programm settings") : _("crash context");
            details << "  " << wxString::FromUTF8(name) << " (" << what << ", " << size << " " << _("bytes") << ")\n";
        }
        details << "\n" << wxString::FromUTF8(contents->context);
    } else {
        details = _("The report cannot be read.");
    }
    auto* text = new wxTextCtrl(this, wxID_ANY, details, wxDefaultPosition, FromDIP(wxSize(560, 260)),
                                wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    sizer->Add(text, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, _("Keep the report")), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Discard it")), 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    CentreOnScreen();
    // Offered right at start, the dialog may reach the window manager before the main window does, which then
    // lands above it with the focus: come to the front once shown, and again whenever the parent is activated.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter(&CrashReportPreview::BringToFront);
    });
    if (parent) {
        // Remembered so the destructor can unbind; otherwise the parent would call into a
        // destroyed dialog on its next activation.
        m_parent = parent;
        parent->Bind(wxEVT_ACTIVATE, &CrashReportPreview::OnParentActivate, this);
    }
}

CrashReportPreview::~CrashReportPreview() {
    if (m_parent)
        m_parent->Unbind(wxEVT_ACTIVATE, &CrashReportPreview::OnParentActivate, this);
}

void CrashReportPreview::OnParentActivate(wxActivateEvent& event) {
    // Skipped first so the parent's own activation handling still runs; the raise is deferred
    // until that handling has finished.
    event.Skip();
    if (event.GetActive() && IsShown())
        CallAfter(&CrashReportPreview::BringToFront);
}

void CrashReportPreview::BringToFront() {
    // Checked again because the dialog may be hidden between queuing the call and running it.
    if (!IsShown())
        return;
    Raise();
    // Focus goes to the keep button.
    if (wxWindow* focus = FindWindow(wxID_OK))
        focus->SetFocus();
}
