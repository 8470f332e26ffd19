/*
 * Builds the mouse page of the options dialog and stores its choices. CreateControls lays out a
 * read-only button combo, a delay slider, a key-up checkbox and four corner checkboxes, then fills
 * them from the live options through LoadMouseValues. Save reads the same controls back into a
 * MouseValues and hands it to SaveMouseValues with the configuration and the live options. It then
 * drops the running mouse hook and asks the main frame to set up a new one.
 */
#include "ui/options/COPMouse.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "platform/api/MouseEvents.h"
#include "ui/options/OptionsRules.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameHotkeys.h"
#include "utility/Utilities.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(COPMouse, wxPanel);

COPMouse::COPMouse() = default;

COPMouse::COPMouse(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    CreateControls();
    Centre(wxBOTH);
}

void COPMouse::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* holdBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Open Quillmere when mouse button is held:"));
    sizer->Add(holdBox, 0, wxEXPAND | wxALL, 5);
    wxWindow* holdParent = holdBox->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    holdBox->Add(row, 0, wxEXPAND | wxALL, 10);
    // Each entry's index is the mouseMode value itself. CreateControls selects index mouseMode and
    // Save stores the selected index, so None is 0 and X2 is 5, and this order must keep matching
    // mouseMode.
    const wxString buttons[] = {_("None"), _("Middle"), _("Right"), _("Left"), "X1", "X2"};
    pButton = new wxComboBox(holdParent, ID_MOUSE_BUTTON, wxString(), wxDefaultPosition, FromDIP(wxSize(120, -1)),
                             WXSIZEOF(buttons), buttons, wxCB_READONLY | wxCB_DROPDOWN);
    row->Add(pButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    row->Add(10, 10, 0);
    row->Add(new wxStaticText(holdParent, wxID_STATIC, _("Delay:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The slider's position, 0 to kMouseSliderMax, is stored as sliderPosition unchanged; nothing
    // here turns it into a time.
    pDelay = new wxSlider(holdParent, ID_MOUSE_DELAY, 0, 0, qm::options::kMouseSliderMax, wxDefaultPosition,
                          wxDefaultSize, wxSL_HORIZONTAL);
    row->Add(pDelay, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    pKeyUp = new wxCheckBox(holdParent, ID_MOUSE_KEY_UP, _("&Send key up event"));
    holdBox->Add(pKeyUp, 0, wxEXPAND | wxLEFT | wxBOTTOM, 20);

    sizer->Add(20, 20, 0);

    auto* cornerBox =
        new wxStaticBoxSizer(wxVERTICAL, this, _("Open Quillmere when the mouse pointer is in a corner of the screen"));
    sizer->Add(cornerBox, 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxGridSizer(2, 2, 0, 0);
    cornerBox->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    const wxString corners[] = {_("Top Left"), _("Top Right"), _("Bottom Left"), _("Bottom Right")};
    // Entry i has the window id ID_MOUSE_CORNER1 + i and maps to corners[i] on load and on save.
    // The 2 by 2 grid fills row by row, so each box sits where its corner is.
    for (int i = 0; i < 4; ++i) {
        pCorners[i] = new wxCheckBox(cornerBox->GetStaticBox(), ID_MOUSE_CORNER1 + i, corners[i]);
        grid->Add(pCorners[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    }

    sizer->Add(30, 30, 0);
    auto* note = new wxStaticText(
        this, wxID_STATIC,
        _("These features may not work reliably in some applications. If you encounter problems, adjust the "
          "settings to find a combination that works for you. We recommend using the middle mouse button, X1, or "
          "X2."));
    note->Wrap(static_cast<int>(450 * GetMainFrameScale()));
    sizer->Add(note, 0, wxEXPAND | wxALL, 7);

    // Read from the live options rather than the configuration, so the page shows the settings in
    // force.
    const qm::options::MouseValues values = qm::options::LoadMouseValues(qm::GetLiveOptions());
    pButton->SetSelection(static_cast<int>(values.mouseMode));
    pKeyUp->SetValue(values.sendKeyUp);
    pDelay->SetValue(values.sliderPosition);
    for (int i = 0; i < 4; ++i)
        pCorners[i]->SetValue(values.corners[i]);
}

void COPMouse::Save() {
    // With false, Get creates no configuration. Without one, nothing is saved and the mouse hook
    // is left running as it is.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    qm::options::MouseValues values;
    // GetSelection gives -1 (wxNOT_FOUND) when nothing is chosen, which is stored as 0, the None
    // entry.
    values.mouseMode = std::max(pButton->GetSelection(), 0);
    values.sendKeyUp = pKeyUp->GetValue();
    values.sliderPosition = pDelay->GetValue();
    for (int i = 0; i < 4; ++i)
        values.corners[i] = pCorners[i]->GetValue();
    qm::options::SaveMouseValues(values, *config, qm::GetLiveOptions());
    // Always started afresh, so the observer follows the new settings from its first event.
    if (MouseHookHandle) {
        MouseHookHandle->Stop();
        MouseHookHandle = nullptr;
    }
    // Without a main frame the old hook stays stopped and no new one is started here.
    if (pMainFrame)
        pMainFrame->UpdateMouseHook();
}
