/*
 * Builds the advanced options page as a property grid, fills it from the configuration and writes
 * it back. CreateControls appends each property under a fixed name and then calls LoadOptions.
 * LoadOptions sets each property by that name from LoadAdvancedValues and clears the modified
 * marks. Save commits the open editor and returns early when nothing changed. Otherwise it gathers
 * the values into an AdvancedValues, stores them through SaveAdvancedValues and passes the
 * returned effects to the history tab. The property names are the keys shared by all three steps.
 */
#include "ui/options/COPAdvanced.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHFrame.h"
#include "ui/options/OptionsGrid.h"
#include "ui/options/OptionsRules.h"
#include "ui/shell/MainFrame.h"

#include <wx/config.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>

// Lets wxWidgets create the panel by class name, which the default constructor serves.
wxIMPLEMENT_DYNAMIC_CLASS(COPAdvanced, wxPanel);

namespace {

// Appends a checkbox property that starts false under the key `name`; help is set only when given,
// so an empty string leaves the property without help.
wxPGProperty* AddBool(wxPropertyGridPage* page, const wxString& label, const char* name,
                      const wxString& help = wxString()) {
    wxPGProperty* p = page->Append(new wxBoolProperty(label, name, false));
    if (!help.empty())
        p->SetHelpString(help);
    return p;
}

// Works like AddBool for a whole number starting at 0; LoadOptions replaces that value with the
// stored one.
wxPGProperty* AddInt(wxPropertyGridPage* page, const wxString& label, const char* name,
                     const wxString& help = wxString()) {
    wxPGProperty* p = page->Append(new wxIntProperty(label, name, 0));
    if (!help.empty())
        p->SetHelpString(help);
    return p;
}

} // namespace

// Creates no window and no controls; CreateControls is not called here.
COPAdvanced::COPAdvanced() = default;

// Creates the panel, then the grid and its properties, which LoadOptions fills before the
// constructor returns.
COPAdvanced::COPAdvanced(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    CreateControls();
}

void COPAdvanced::CreateControls() {
    // pGrid is the manager used for layout and editing; pPage is the page every property below is
    // appended to.
    pGrid = CreateOptionsGrid(this, &pPage);
    wxPropertyGridPage* p = pPage;

    // Each name passed here must stay the same as the one LoadOptions and Save use for the same
    // option.
    AddBool(p, _("Latest clips at the top"), "NewestClipsAtTheTop");
    AddInt(p, _("Number of recent clips to show (Less)"), "CountLastClipsToShowLess");
    AddInt(p, _("Number of recent clips to show (More)"), "CountLastClipsToShowMore");
    AddBool(p, _("Always move focus to newly captured clip"), "AlwaysMoveFocusToNewCatchedClip",
            _("Otherwise, focus moves to the new clip only if the currently selected clip is the last one in the "
              "list."));
    AddInt(p, _("Title length"), "TitleLength",
           _("Quillmere creates titles for each clip and stores them in the database. You can see these titles in "
             "the clipboard history list."));
    AddInt(p, _("Number of clips to check for duplicates"), "NumberOfDuplicateCheck",
           _("Quillmere compares each newly captured clip with the most recent clips and skips duplicates. A higher "
             "value reduces duplicates but may slow down Quillmere and use more memory. We recommend a value between "
             "5 and 10."));
    // The choice values 0, 1 and 2 are what Save reads back with GetLong and stores; 1 stays
    // selected until LoadOptions sets the stored value.
    wxPGChoices capture;
    capture.Add(_("Always"), 0);
    capture.Add(_("Yes, but check for duplicates"), 1);
    capture.Add(_("Never"), 2);
    p->Append(new wxEnumProperty(_("Capture data when copying a clip from Quillmere"), "CatchDataCopiedFromQuillmere",
                                 capture, 1))
        ->SetHelpString(_("Should Quillmere add a new clip to the top of the clipboard history list when you copy "
                          "data from the program? Does not affect the Quick Copy feature."));
    AddBool(p, _("Paste into the active window by default"), "PastingClipIsDefaultAction",
            _("Disable this option to copy a clip to the clipboard, instead of pasting it into the active window, "
              "when you press Enter or double-click a clip."));
    wxString searchLabel = _("URL for searching the web for selected text");
    // A translation that writes "Url " is brought to "URL ", so the label keeps that spelling.
    searchLabel.Replace("Url ", "URL ");
    p->Append(new wxStringProperty(searchLabel, "SearchString", wxString()))
        ->SetHelpString(wxString::Format(_("Set the URL used to search the web for selected text. The default is "
                                           "%s. {SelectedText} is replaced with the selected text."),
                                         qm::kDefaultSearchString));

    // Categories group the properties that follow them; CollapseAll below folds them, so only the
    // uncategorised properties at the top stay open.
    p->Append(new wxPropertyCategory(_("Tooltip options"), "Tooltip options"));
    AddBool(p, _("Automatically show tooltip when main window is opened"), "AutomaticallyShowTooltipWhenOpen",
            _("Otherwise, select another clip or press the Right Arrow key to show the tooltip."));
    AddBool(p, _("Show the full text of a clip in a tooltip"), "ShowTooltipInMainWindow",
            _("If this option is disabled, you can still show and hide the tooltip using Ctrl+Right Arrow and "
              "Ctrl+Left Arrow."));

    p->Append(new wxPropertyCategory("Clipboard Viewer Ignore Format", "Clipboard Viewer Ignore Format"));
    AddBool(p, _("Do not capture data marked with Clipboard Viewer Ignore Format"), "DontCatchDataWithCVIF",
            _("Most modern password managers add Clipboard Viewer Ignore Format when copying passwords to indicate "
              "that clipboard managers should not save this data."));
    const wxString cvifHelp =
        _("Enable this option to avoid conflicts with other clipboard managers that monitor the clipboard.");
    AddBool(p, _("Add CVIF when pasting data to target window"), "AddClipboardViewerIgnoreFormatWhenPasting", cvifHelp);
    AddBool(p, _("Add CVIF when copying data"), "AddClipboardViewerIgnoreFormatWhenCopying", cvifHelp);
    AddBool(p, _("Add CVIF when restoring clipboard after pasting data"), "AddClipboardViewerIgnoreFormatWhenRestoring",
            cvifHelp);

    p->Append(new wxPropertyCategory(_("Troubleshooting"), "Troubleshooting"));
    AddInt(p, _("Search delay after typing (ms)"), "IncrementalSearchDelay");
    AddInt(p, _("Delay before capturing data (ms)"), "CatchSleep",
           _("Increase this value only if you have trouble capturing clipboard data. The default is 20 ms."));
    AddInt(p, _("Typing delay"), "TypeinDelay", "0 - 20");
    AddInt(p, _("Ignore large text clips (KB)"), "FilterOutBigTextClips");
    AddBool(p, _("Exit confirmation"), "ExitConfirmation");

    // Shows each boolean property as a checkbox instead of a choice list.
    pGrid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    // The label column gets three parts of the width and the value column one.
    pGrid->GetGrid()->SetColumnProportion(0, 3);
    pGrid->GetGrid()->SetColumnProportion(1, 1);
    FitOptionsGridLabels(pGrid, 3, 1);
    pGrid->CollapseAll();
    // Runs last, since it sets values on the properties by name and all of them must exist.
    LoadOptions();
}

// Without a configuration, the properties keep the defaults they were appended with.
void COPAdvanced::LoadOptions() {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const qm::options::AdvancedValues v = qm::options::LoadAdvancedValues(*config, qm::GetLiveOptions());
    wxPropertyGridPage* p = pPage;
    p->SetPropertyValue("NewestClipsAtTheTop", v.newestClipsAtTheTop);
    p->SetPropertyValue("CountLastClipsToShowLess", v.countLastClipsToShowLess);
    p->SetPropertyValue("CountLastClipsToShowMore", v.countLastClipsToShowMore);
    p->SetPropertyValue("AlwaysMoveFocusToNewCatchedClip", v.alwaysMoveFocusToNewCatchedClip);
    p->SetPropertyValue("TitleLength", v.titleLength);
    p->SetPropertyValue("NumberOfDuplicateCheck", v.numberOfDuplicateCheck);
    p->SetPropertyValue("CatchDataCopiedFromQuillmere", v.catchDataCopiedFromQuillmere);
    p->SetPropertyValue("PastingClipIsDefaultAction", v.pastingClipIsDefaultAction);
    p->SetPropertyValue("SearchString", v.searchString);
    p->SetPropertyValue("AutomaticallyShowTooltipWhenOpen", v.automaticallyShowTooltipWhenOpen);
    p->SetPropertyValue("ShowTooltipInMainWindow", v.showTooltipInMainWindow);
    p->SetPropertyValue("DontCatchDataWithCVIF", v.dontCatchDataWithCVIF);
    p->SetPropertyValue("AddClipboardViewerIgnoreFormatWhenPasting", v.addCVIFWhenPasting);
    p->SetPropertyValue("AddClipboardViewerIgnoreFormatWhenCopying", v.addCVIFWhenCopying);
    p->SetPropertyValue("AddClipboardViewerIgnoreFormatWhenRestoring", v.addCVIFWhenRestoring);
    p->SetPropertyValue("IncrementalSearchDelay", v.incrementalSearchDelay);
    p->SetPropertyValue("CatchSleep", v.catchSleep);
    p->SetPropertyValue("TypeinDelay", v.typeInDelay);
    p->SetPropertyValue("FilterOutBigTextClips", v.filterOutBigTextClips);
    p->SetPropertyValue("ExitConfirmation", v.exitConfirmation);
    // Setting values marks them modified; clearing the marks here keeps Save from writing back
    // what was only loaded.
    pGrid->ClearModifiedStatus();
}

// Writes the page only when the user changed something, then updates the open history tab for the
// options that affect it.
void COPAdvanced::Save() {
    // A value still in an open editor is not yet in the property; committing it first lets the
    // modified check and the reads below see it.
    pGrid->GetGrid()->CommitChangesFromEditor();
    if (!IsAnyPropertyModified(pPage))
        return;
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    wxPropertyGridPage* p = pPage;
    // Integer and choice properties are read as long; for the choice, that is the selected value
    // 0, 1 or 2.
    auto longOf = [p](const char* name) { return p->GetPropertyValue(name).GetLong(); };
    auto boolOf = [p](const char* name) { return p->GetPropertyValue(name).GetBool(); };
    qm::options::AdvancedValues v;
    v.newestClipsAtTheTop = boolOf("NewestClipsAtTheTop");
    v.countLastClipsToShowLess = longOf("CountLastClipsToShowLess");
    v.countLastClipsToShowMore = longOf("CountLastClipsToShowMore");
    v.alwaysMoveFocusToNewCatchedClip = boolOf("AlwaysMoveFocusToNewCatchedClip");
    v.titleLength = longOf("TitleLength");
    v.numberOfDuplicateCheck = longOf("NumberOfDuplicateCheck");
    v.catchDataCopiedFromQuillmere = longOf("CatchDataCopiedFromQuillmere");
    v.pastingClipIsDefaultAction = boolOf("PastingClipIsDefaultAction");
    v.searchString = p->GetPropertyValue("SearchString").GetString();
    v.automaticallyShowTooltipWhenOpen = boolOf("AutomaticallyShowTooltipWhenOpen");
    v.showTooltipInMainWindow = boolOf("ShowTooltipInMainWindow");
    v.dontCatchDataWithCVIF = boolOf("DontCatchDataWithCVIF");
    v.addCVIFWhenPasting = boolOf("AddClipboardViewerIgnoreFormatWhenPasting");
    v.addCVIFWhenCopying = boolOf("AddClipboardViewerIgnoreFormatWhenCopying");
    v.addCVIFWhenRestoring = boolOf("AddClipboardViewerIgnoreFormatWhenRestoring");
    v.incrementalSearchDelay = longOf("IncrementalSearchDelay");
    v.catchSleep = longOf("CatchSleep");
    v.typeInDelay = longOf("TypeinDelay");
    v.filterOutBigTextClips = longOf("FilterOutBigTextClips");
    v.exitConfirmation = boolOf("ExitConfirmation");
    // The effects name the changes the history tab must follow; the configuration is written
    // before it is known whether such a tab exists.
    const qm::options::AdvancedEffects effects = qm::options::SaveAdvancedValues(v, *config, qm::GetLiveOptions());

    // Without a main frame or its history tab there is nothing to update, and the saved values
    // stand.
    CHFrame* history = pMainFrame ? pMainFrame->pHistoryTab : nullptr;
    if (!history)
        return;
    // Each effect acts only when it is set, so an option the effects leave out leaves the tab
    // alone.
    if (effects.newestClipsAtTheTop)
        history->SetNewestClipsAtTheTop(*effects.newestClipsAtTheTop);
    if (effects.lessChanged)
        history->UpdateShowLessMenuItem(true);
    if (effects.moreChanged)
        history->UpdateShowMoreMenuItem(true);
    // The duplicate count reaches the list only when the history keeps one; the provider is passed
    // with it.
    if (effects.duplicateCount && history->pDuplicateCheck)
        history->pDuplicateCheck->SetMaxCount(static_cast<size_t>(*effects.duplicateCount), history->pProvider.get());
}
