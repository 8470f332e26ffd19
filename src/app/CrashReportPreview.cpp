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
    if (auto contents = qm::app::ReadCrashReport(archivePath.utf8_string())) {
        details << _("The report holds these files:") << "\n";
        for (const auto& [name, size] : contents->members) {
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
}
