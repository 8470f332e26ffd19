/*
 * Builds the Interface page as one property grid of enum and bool rows and fills it from
 * LoadInterfaceValues. Save writes through SaveInterfaceValues only when a row was modified,
 * passing themeAtOpen with the new values, and then applies the returned effects. Those effects
 * can rebuild every toolbar in the main window and in the options dialog's tab pages, or flag a
 * restart. Enum rows store choice values, not positions, so the toolbar list stores 0, 5, 6, 7, 1,
 * 2 in display order.
 */
#include "ui/options/COPInterface.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "ui/kit/ThemePalette.h"
#include "ui/options/COPDatabaseBase.h"
#include "ui/options/COptionsDlg.h"
#include "ui/options/OptionsGrid.h"
#include "ui/options/OptionsRules.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/config.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/toolbar.h>

wxIMPLEMENT_DYNAMIC_CLASS(COPInterface, wxPanel);

COPInterface::COPInterface() = default;

COPInterface::COPInterface(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    CreateControls();
    Centre(wxBOTH);
}

void COPInterface::CreateControls() {
    pGrid = CreateOptionsGrid(this, &pPage);

    wxPGChoices themes;
    themes.Add(_("System"), 0);
    themes.Add(_("Light"), 1);
    themes.Add(_("Dark"), 2);
    pPage->Append(new wxEnumProperty(_("Theme"), "Theme", themes, 0));

    wxPGChoices scales;
    // This yields sixteen choices from 75 to 150 in steps of 5; the value is the percentage, such
    // as 125 for 1.25, and 100 is the default.
    for (int v = 75; v <= 150; v += 5)
        scales.Add(qm::options::FontScaleChoiceText(v), v);
    wxPGProperty* scale = pPage->Append(new wxEnumProperty(_("Font scale"), "InterfaceFontScale", scales, 100));
    scale->SetHelpString(_("Scale the interface font from 0.75 to 1.50. 1.00 uses the standard size. Ctrl+mouse "
                           "wheel in the main window changes the scale immediately."));

    wxPGChoices toolbars;
    toolbars.Add(_("No toolbar"), 0);
    // The stored number is the value given here, so "Fluent icons (16)" stores 5 even though it is
    // listed second.
    toolbars.Add(_("Fluent icons") + " (16)", 5);
    toolbars.Add(_("Fluent icons") + " (24)", 6);
    toolbars.Add(_("Fluent icons") + " (32)", 7);
    toolbars.Add(_("Old colored icons - small") + " (16)", 1);
    toolbars.Add(_("Old colored icons - large") + " (32)", 2);
    pPage->Append(new wxEnumProperty(_("Toolbar settings"), "ToolbarSettings2", toolbars, 0));

    wxPGChoices highlights;
    highlights.Add(_("None"), 0);
    highlights.Add(_("Bold"), 1);
    highlights.Add(_("Accent color"), 2);
    highlights.Add(_("Bold and accent color"), 3);
    pPage->Append(new wxEnumProperty(_("Highlight pasted items"), "PastedItemsHighlightStyle", highlights, 0));

    wxPGProperty* stars = pPage->Append(new wxBoolProperty(_("Show stars in the list"), "ShowStarsInList", true));
    stars->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    FitOptionsGridLabels(pGrid);
    FillValues();
}

void COPInterface::FillValues() {
    wxConfigBase* config = wxConfigBase::Get(false);
    // Without a config the rows keep the defaults they were created with, and themeAtOpen stays 0.
    if (!config)
        return;
    const qm::options::InterfaceValues values =
        qm::options::LoadInterfaceValues(*config, qm::GetLiveOptions(), GetInterfaceFontScale());
    // Records the theme the page opened with; it goes to SaveInterfaceValues with the new values.
    themeAtOpen = values.theme;
    pPage->SetPropertyValue("ToolbarSettings2", values.toolbarSettings);
    pPage->SetPropertyValue("Theme", values.theme);
    pPage->SetPropertyValue("InterfaceFontScale", values.fontScaleChoice);
    pPage->SetPropertyValue("PastedItemsHighlightStyle", values.highlightStyle);
    pPage->SetPropertyValue("ShowStarsInList", values.showStars);
    pGrid->ClearModifiedStatus();
}

bool COPInterface::Save() {
    // A rejected pending edit makes this fail; Save then writes nothing and returns false.
    if (!pGrid->GetGrid()->CommitChangesFromEditor())
        return false;
    // When nothing was modified, Save returns true without touching the config or the main frame.
    if (!IsAnyPropertyModified(pPage))
        return true;
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return true;
    qm::options::InterfaceValues values;
    values.theme = pPage->GetPropertyValue("Theme").GetLong();
    values.fontScaleChoice = static_cast<int>(pPage->GetPropertyValue("InterfaceFontScale").GetLong());
    values.toolbarSettings = pPage->GetPropertyValue("ToolbarSettings2").GetLong();
    values.highlightStyle = pPage->GetPropertyValue("PastedItemsHighlightStyle").GetLong();
    values.showStars = pPage->GetPropertyValue("ShowStarsInList").GetBool();
    const qm::options::InterfaceEffects effects =
        qm::options::SaveInterfaceValues(values, themeAtOpen, *config, qm::GetLiveOptions());
    if (effects.toolbarChanged)
        RebuildToolbars();
    if (effects.restartRequested && pMainFrame)
        pMainFrame->RestartRequested = true;
    // With a main frame, the star setting and the font are applied through it. Without one, the
    // live option and the config key are updated directly, and only when the value differs.
    if (pMainFrame) {
        pMainFrame->SetShowStars(values.showStars);
        pMainFrame->ApplyFont();
    } else if (qm::GetLiveOptions().ShowStarsInList != values.showStars) {
        qm::GetLiveOptions().ShowStarsInList = values.showStars;
        config->Write("/Options/ShowStarsInList", values.showStars);
    }
    return true;
}

// Each main-window tab updates its menu icons and then recreates its toolbar. The options dialog's
// tab pages follow when this page's parent is a COptionsDlg. Finally the current tab's toolbar is
// shown again and the main frame is laid out.
void COPInterface::RebuildToolbars() {
    if (pMainFrame)
        for (MyTabFrameBase* tab : pMainFrame->Tabs) {
            tab->UpdateMenuIcons();
            tab->CreateToolBar();
        }
    if (auto* dialog = dynamic_cast<COptionsDlg*>(GetParent()))
        for (const auto& page : dialog->tabPages) {
            page->CreateTabToolBar();
            page->UpdateMoveButtons();
            page->UpdateMenu();
            page->Layout();
        }
    if (pMainFrame) {
        if (pMainFrame->pCurrentTab && pMainFrame->pCurrentTab->pToolBar)
            pMainFrame->pCurrentTab->pToolBar->Show();
        pMainFrame->Layout();
    }
}
