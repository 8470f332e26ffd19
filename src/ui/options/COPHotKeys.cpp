/*
 * Builds the hot keys page as one property grid. Hotkey rows are named by their entry number in
 * decimal and use a custom editor; the other rows hold the paste menu, Quick Copy, shortcut and
 * Smart Capture options. Each page loads two hotkey lists: the entry dialog works on workingList,
 * while snapshotList keeps the state at opening so RestoreHotKeys can put it back. The editor is
 * one registered instance shared by all grids, so it finds its page only through the global
 * CurrentHotKeysPage, which the window-making constructor sets and the destructor clears. Save
 * writes the non-hotkey rows through SaveHotkeyOptionValues, with hooks that refresh the trees'
 * number icons.
 */
#include "ui/options/COPHotKeys.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "ui/history/CHFrame.h"
#include "ui/history/MyTreeBase.h"
#include "ui/options/OptionsGrid.h"
#include "ui/options/OptionsRules.h"
#include "ui/shell/HKEntryDlg.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/textctrl.h>

// Stays null while no window-making page exists; OnEvent falls back to plain text editing then.
COPHotKeys* CurrentHotKeysPage = nullptr;

wxIMPLEMENT_DYNAMIC_CLASS(COPHotKeys, wxPanel);
wxIMPLEMENT_DYNAMIC_CLASS(MyHotkeysMultiButtonEditor, wxPGTextCtrlEditor);

namespace {

// The window the hotkeys are registered for.
wxWindow* HotkeyWindow() {
    // The main frame comes first, then the app's top window, and null when neither exists.
    // RestoreHotKeys uses the same window to unregister and to register.
    if (pMainFrame)
        return pMainFrame;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

wxString WithoutMnemonics(wxString text) {
    // Removes every '&', so "&Number of clips" becomes "Number of clips"; a doubled "&&" is
    // removed entirely too.
    text.Replace("&", "");
    return text;
}

template <typename Visit> void ForEachTree(bool snippetsOnly, Visit visit) {
    // With no main frame nothing is visited. With snippetsOnly set, only tabs whose ftype is
    // MFB_SN count, and tabs without a tree are skipped.
    if (!pMainFrame)
        return;
    for (MyTabFrameBase* tab : pMainFrame->Tabs)
        if (!snippetsOnly || tab->ftype == MFB_SN)
            if (MyTreeBase* tree = tab->GetTree())
                visit(*tree);
}

} // namespace

// Loads both lists but creates no window and leaves CurrentHotKeysPage unchanged.
COPHotKeys::COPHotKeys() {
    workingList.Load();
    snapshotList.Load();
}

COPHotKeys::COPHotKeys(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    // The lists are loaded before CreateControls because FillValues reads workingList.
    // CurrentHotKeysPage is set last, so a page constructed later takes over the editor.
    workingList.Load();
    snapshotList.Load();
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    CurrentHotKeysPage = this;
}

COPHotKeys::~COPHotKeys() {
    // The editor must never reach a page that is gone.
    if (CurrentHotKeysPage == this)
        CurrentHotKeysPage = nullptr;
}

void COPHotKeys::CreateControls() {
    pGrid = CreateOptionsGrid(this, &pPage);
    wxPropertyGridPage* p = pPage;
    wxPGEditor* editor = MyHotkeysMultiButtonEditor::Get();
    // A row's name is its entry number as text, so entry 6 becomes "6"; FillValues finds rows by
    // that name and OnEvent parses it back. Read-only rows leave the dialog as the only way to
    // change the text.
    auto hotkey = [&](int entry, const wxString& label, const wxString& help = wxString()) {
        wxPGProperty* row = p->Append(new wxStringProperty(label, wxString::Format("%i", entry), wxString()));
        if (!help.empty())
            row->SetHelpString(help);
        row->SetEditor(editor);
        row->ChangeFlag(wxPG_PROP_READONLY, true);
    };
    auto category = [&](const wxString& label) { p->Append(new wxPropertyCategory(label, label)); };

    category(_("Open"));
    hotkey(1, wxTheApp->GetAppName());
    hotkey(6, _("Clipboard history"));
    hotkey(7, _("Snippets") + " #1");
    hotkey(11, _("Snippets") + " #2");
    hotkey(12, _("Snippets") + " #3");

    category(_("Paste menu"));
    hotkey(10, _("Open"));
    // The help text only shows the range 0 to 30.
    p->Append(new wxIntProperty(WithoutMnemonics(_("&Number of clips")), "MenuCountCHItem", 10))
        ->SetHelpString("0 - 30");
    wxPGChoices snippets;
    snippets.Add(_("None"), 0);
    snippets.Add(_("Top"), 1);
    snippets.Add(_("Bottom"), 2);
    p->Append(new wxEnumProperty(_("Snippets"), "MenuSnippetsMode", snippets, 0));
    wxPGChoices position;
    position.Add(_("In the center"), 0);
    position.Add(_("Near the caret"), 1);
    p->Append(new wxEnumProperty(_("Position"), "MenuShowPosition", position, 0));

    category(_("Quickly copy or paste a clip"));
    const wxString previousHelp = _("Quickly copy the previous clip to the clipboard");
    const wxString nextHelp = _("Quickly copy the next clip to the clipboard");
    hotkey(2, _("Previous"), previousHelp);
    hotkey(3, _("Next"), nextHelp);
    hotkey(8, _("Plain text") + " (" + _("Previous") + ")", _("Plain text") + " (" + previousHelp + ")");
    hotkey(9, _("Plain text") + " (" + _("Next") + ")", _("Plain text") + " (" + nextHelp + ")");
    p->Append(new wxBoolProperty(_("Automatically paste the clip after Quick Copy (when you release the keys)"),
                                 "AutomaticalyPasteClipAtQuickCopy", true));

    category(_("Shortcuts"));
    p->Append(new wxBoolProperty(_("Clipboard history") + " (" + _("Use shortcuts") + ")", "UseShortcutsCH", true));
    p->Append(new wxBoolProperty(_("Clipboard history") + " (" + _("Automatically paste ") + ")",
                                 "PasteAfterShrortcutCH", true));
    p->Append(new wxBoolProperty(_("Snippets") + " (" + _("Use shortcuts") + ")", "UseShortcutsSN", true));
    p->Append(
        new wxBoolProperty(_("Snippets") + " (" + _("Automatically paste ") + ")", "PasteAfterShrortcutSN", true));
    p->Append(new wxLongStringProperty(_("Shortcuts list"), "ShortcutList", wxString()))
        ->SetHelpString(_("Use 1...0, A...Z. Default: ") + qm::options::kDefaultShortcutList);

    category(_("Advanced"));
    // "\\" puts a single backslash between the two words, which gives "Monitor clipboard
    // (Enabled\Disabled)".
    hotkey(13, WithoutMnemonics(_("&Monitor clipboard")) + " (" + _("Enabled") + "\\" + _("Disabled") + ")");
    hotkey(4, _("Paste current clipboard contents as plain text:"));
    wxString smartHelp = _("Use Smart Capture to copy data from an application (instead of Ctrl+C or Ctrl+Insert), "
                           "even when clipboard monitoring is disabled. It is also useful for saving a clip with a "
                           "label.\n\nAvoid Alt+letter combinations for this hotkey. Ctrl+Shift+C is a good choice.");
    // Each newline becomes a space, so the two paragraphs join into one run of text.
    smartHelp.Replace("\n", " ");
    hotkey(5, _("Smart Capture"), smartHelp);
    p->Append(
        new wxBoolProperty(WithoutMnemonics(_("&Show menu after Smart Capture")), "AutoShowSmartCaptureMenu", true));

    // The layout is set before FillValues, and FillValues runs last so that its
    // ClearModifiedStatus covers every value it sets.
    pGrid->GetGrid()->SetSplitterPosition(150);
    pGrid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    pGrid->GetGrid()->SetColumnProportion(0, 2);
    FitOptionsGridLabels(pGrid, 2, 1);
    FillValues();
}

void COPHotKeys::FillValues() {
    // List entries with no matching row are skipped.
    for (const auto& [entry, combination] : workingList.GetEntries())
        if (wxPGProperty* row = pPage->GetPropertyByName(wxString::Format("%i", entry)))
            row->SetValue(FormatHotKey(combination.first, combination.second));
    const qm::options::HotkeyOptionValues v = qm::options::LoadHotkeyOptionValues(qm::GetLiveOptions());
    pPage->SetPropertyValue("MenuCountCHItem", v.menuCountCHItem);
    // Values outside the choice ranges are shown as the last choice: a stored 5 shows "Bottom" for
    // snippets, and a stored -1 shows "Near the caret" for the position. The 2L and 1L give both
    // branches the type long.
    pPage->SetPropertyValue("MenuSnippetsMode",
                            v.menuSnippetsMode >= 0 && v.menuSnippetsMode <= 2 ? v.menuSnippetsMode : 2L);
    pPage->SetPropertyValue("MenuShowPosition",
                            v.menuShowPosition >= 0 && v.menuShowPosition <= 1 ? v.menuShowPosition : 1L);
    pPage->SetPropertyValue("AutomaticalyPasteClipAtQuickCopy", v.automaticalyPasteClipAtQuickCopy);
    pPage->SetPropertyValue("UseShortcutsCH", v.useShortcutsCH);
    pPage->SetPropertyValue("PasteAfterShrortcutCH", v.pasteAfterShrortcutCH);
    pPage->SetPropertyValue("UseShortcutsSN", v.useShortcutsSN);
    pPage->SetPropertyValue("PasteAfterShrortcutSN", v.pasteAfterShrortcutSN);
    pPage->SetPropertyValue("ShortcutList", v.shortcutList);
    pPage->SetPropertyValue("AutoShowSmartCaptureMenu", v.autoShowSmartCaptureMenu);
    // After this reset, IsAnyPropertyModified in Save sees only the user's edits, including rows
    // that OnEvent marks as modified.
    pGrid->ClearModifiedStatus();
}

void COPHotKeys::Save() {
    // Commits the open editor first, so a value still being typed is part of the check and of the
    // values read below.
    pGrid->GetGrid()->CommitChangesFromEditor();
    if (!IsAnyPropertyModified(pPage))
        return;
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    auto longOf = [this](const char* name) { return pPage->GetPropertyValue(name).GetLong(); };
    auto boolOf = [this](const char* name) { return pPage->GetPropertyValue(name).GetBool(); };
    qm::options::HotkeyOptionValues v;
    v.menuCountCHItem = longOf("MenuCountCHItem");
    v.menuSnippetsMode = longOf("MenuSnippetsMode");
    v.menuShowPosition = longOf("MenuShowPosition");
    v.automaticalyPasteClipAtQuickCopy = boolOf("AutomaticalyPasteClipAtQuickCopy");
    v.autoShowSmartCaptureMenu = boolOf("AutoShowSmartCaptureMenu");
    v.useShortcutsCH = boolOf("UseShortcutsCH");
    v.pasteAfterShrortcutCH = boolOf("PasteAfterShrortcutCH");
    v.useShortcutsSN = boolOf("UseShortcutsSN");
    v.pasteAfterShrortcutSN = boolOf("PasteAfterShrortcutSN");
    v.shortcutList = pPage->GetPropertyValue("ShortcutList").GetString();

    qm::options::HotkeyOptionHooks hooks;
    // Affects only the history tab's tree. It reads UseShortcutsCH from the live options when it
    // runs, to choose between numbered and reset icons.
    hooks.afterShortcutsCH = [] {
        if (!pMainFrame || !pMainFrame->pHistoryTab)
            return;
        if (MyTreeBase* tree = pMainFrame->pHistoryTab->GetTree()) {
            if (qm::GetLiveOptions().UseShortcutsCH)
                tree->ChangeNumberIcon();
            else
                tree->ResetNumberIcon();
        }
    };
    // The snippet hooks visit only snippet tabs. The shortcut-list hooks visit every tab and
    // rebuild each tree's image list before setting its number icons again.
    hooks.beforeShortcutsSN = [] { ForEachTree(true, [](MyTreeBase& tree) { tree.ResetNumberIcon(); }); };
    hooks.afterShortcutsSN = [] { ForEachTree(true, [](MyTreeBase& tree) { tree.ChangeNumberIcon(); }); };
    hooks.beforeShortcutList = [] { ForEachTree(false, [](MyTreeBase& tree) { tree.ResetNumberIcon(); }); };
    hooks.afterShortcutList = [] {
        ForEachTree(false, [](MyTreeBase& tree) {
            tree.CreateImageList();
            tree.ChangeNumberIcon();
        });
    };
    qm::options::SaveHotkeyOptionValues(v, *config, qm::GetLiveOptions(), hooks);
}

void COPHotKeys::RestoreHotKeys() {
    // Does nothing unless an entry dialog on this page was confirmed. Unregistering the working
    // list first frees combinations that both lists share before the snapshot registers them, and
    // saving the snapshot makes the restore persistent.
    if (!hotkeysChanged)
        return;
    wxWindow* window = HotkeyWindow();
    workingList.UnregisterAll(window);
    snapshotList.RegisterAll(window);
    snapshotList.Save();
    hotkeysChanged = false;
}

// ---- The hotkey editor ----

wxPGEditor* MyHotkeysMultiButtonEditor::Get() {
    // The function-local static registers the editor on the first call only; every later call
    // returns the same pointer.
    static wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new MyHotkeysMultiButtonEditor());
    return editor;
}

wxPGWindowList MyHotkeysMultiButtonEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property,
                                                          const wxPoint& pos, const wxSize& size) const {
    // The button strip is created first so its primary size, the row size minus the button, can be
    // given to the text field. Finalize then places the buttons, and SetSecondary hands them to
    // the grid.
    auto* buttons = new wxPGMultiButton(grid, size);
    buttons->Add("  ...  ");
    wxPGWindowList windows = wxPGTextCtrlEditor::CreateControls(grid, property, pos, buttons->GetPrimarySize());
    buttons->Finalize(grid, pos);
    windows.SetSecondary(buttons);
    return windows;
}

bool MyHotkeysMultiButtonEditor::OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* ctrl,
                                         wxEvent& event) const {
    // Enter in the row's field opens it too, so the keyboard reaches the dialog.
    bool open = event.GetEventType() == wxEVT_LEFT_DCLICK || event.GetEventType() == wxEVT_TEXT_ENTER;
    if (event.GetEventType() == wxEVT_BUTTON) {
        auto* buttons = dynamic_cast<wxPGMultiButton*>(grid->GetEditorControlSecondary());
        // The grid's own "press the button" key sends the strip's id.
        open = buttons && buttons->GetCount() > 0 &&
               (event.GetId() == buttons->GetButtonId(0) || event.GetId() == buttons->GetId());
    }
    if (!open || !CurrentHotKeysPage)
        return wxPGTextCtrlEditor::OnEvent(grid, property, ctrl, event);

    long entry = 0;
    // A row name that is not a number opens nothing.
    if (!property->GetName().ToLong(&entry))
        return false;
    COPHotKeys* page = CurrentHotKeysPage;
    CHKEntryDlg dialog(grid->GetParent(), &page->workingList, static_cast<int>(entry), property->GetLabel(),
                       wxTheApp->GetAppDisplayName());
    // Cancel in the dialog changes neither the row nor hotkeysChanged.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The new combination is read back from workingList, which the dialog was given.
    const auto [modifiers, key] = page->workingList.Get(static_cast<int>(entry));
    const wxString text = FormatHotKey(modifiers, key);
    // The grid takes the new text from the field when told of the change and marks the row modified (bold), as a
    // row changed in place.
    if (auto* field = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl())) {
        field->ChangeValue(text);
    } else {
        property->SetValue(text);
        property->SetModifiedStatus(true);
    }
    // Records that Cancel of the options dialog must call RestoreHotKeys for this page.
    page->hotkeysChanged = true;
    return true;
}
