#include "ui/options/COPDatabaseBase.h"

#include "utility/Utilities.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

void AddCentredNote(wxPanel* page, const wxString& text) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);
    sizer->AddStretchSpacer(1);
    auto* label =
        new wxStaticText(page, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    label->Wrap(static_cast<int>(350 * GetMainFrameScale()));
    sizer->Add(label, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->AddStretchSpacer(2);
}

COPDatabaseBase::COPDatabaseBase(wxWindow* parent, const wxString& tabPath, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel"), tabPath(tabPath) {
    AddCentredNote(this, _("The settings of this database are not available in this version."));
}

COPPendingPage::COPPendingPage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    AddCentredNote(this, _("These settings are not available in this version."));
}
