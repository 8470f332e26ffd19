// The paste menu: a popup at the pointer, opened from any program with its hotkey, listing the newest clips and the
// snippets. The chosen one is pasted into the program that was in front. The frame is never shown; it owns the
// menu and receives its commands.
#pragma once

#include "platform/api/PlatformTypes.h"
#include "ui/history/ClipMenuRules.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>
#include <vector>

class MCContentDataBase;
class MyDataProvider;
class SNDataBase;
class SNDataProvider;
class wxImageList;

// A menu of the paste menu; no behaviour of its own.
class MyMenu : public wxMenu {
public:
    MyMenu() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(MyMenu);
    wxDECLARE_EVENT_TABLE();
};

// What the paste menu needs of the main window and its tabs.
class ClipMenuHost {
public:
    virtual ~ClipMenuHost() = default;
    // The history tab's provider; null while its database is not open.
    virtual MyDataProvider* GetHistoryProvider() = 0;
    // The snippets tabs in the order of the tabs, with their titles, paths and providers.
    virtual std::vector<qm::history::SnippetsMenuTab> GetSnippetsTabs() = 0;
    // The provider of the snippets tab with this path; null when there is no such tab now or it is no snippets tab.
    virtual SNDataProvider* FindSnippetsProvider(const wxString& tabPath) = 0;
    // Where the caret of the program in front is, in screen coordinates (the pointer on this desktop).
    virtual wxPoint GetCaretPosition() = 0;
    // Pastes a clip into the program in front, keeping the main window as it is.
    virtual void PasteClip(const std::shared_ptr<MCContentDataBase>& content) = 0;
    // Pastes a snippet of the tab with this path into the program in front, keeping the main window as it is.
    virtual void PasteSnippet(const wxString& tabPath, const std::shared_ptr<SNDataBase>& snippet) = 0;
};

class CClipMenu : public wxFrame, public ClipMenuSink, public SnippetMenuSink, private qm::history::ClipMenuTarget {
public:
    explicit CClipMenu(ClipMenuHost* host = nullptr);
    ~CClipMenu() override;

    // Builds a fresh menu and pops it up at the caret; returns once it has closed and the choice is pasted. Does
    // nothing while the menu is already showing.
    void ShowClipMenu();
    // Replaces the menu with a new one of the current clips and snippets.
    void BuildClipMenu();

    // ClipMenuSink, SnippetMenuSink: the providers fill the menu through these.
    void AddClipMenuItem(int clipId, int type, const wxString& title) override;
    wxMenu* AddSnippetMenuItem(wxMenu* menu, int id, int type, const wxString& name, const wxString& tabPath) override;

    // A helper window: the program ends with its last real window.
    bool ShouldPreventAppExit() const override { return false; }

    ClipMenuHost* host = nullptr;
    MyMenu* pMenu = nullptr;           // owned
    wxImageList* pImageList = nullptr; // owned
    qm::platform::WindowId hForegroundBeforeMenu = 0;
    bool IsShowing = false;
    // Where the menu last opened, in screen coordinates (tests).
    wxPoint lastPopupPoint;

    int GetNextItemId() const { return builder.nextItemId; }
    int GetHistoryItemsStart() const { return builder.historyItemsStart; }

    // Pastes what the item's help text names, after giving the foreground back and a short pause.
    void OnProcessMenu(wxCommandEvent& event);
    void PasteSnippets(const wxString& help);

private:
    // ClipMenuTarget over toolkit menus.
    wxMenu* NewMenu() override;
    int GetItemCount(wxMenu* menu) override;
    void AppendItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                    const qm::history::ClipMenuIcon& icon) override;
    void AppendSubMenu(wxMenu* menu, wxMenu* submenu, const wxString& label,
                       const std::optional<qm::history::ClipMenuIcon>& icon) override;
    void AppendSeparator(wxMenu* menu) override;

    void CreateImageList();
    wxBitmapBundle ItemBitmap(const qm::history::ClipMenuIcon& icon) const;
    // Gives the foreground back to the program the menu was opened over, then waits 100 ms with events running.
    void ReturnForeground();

    qm::history::ClipMenuBuilder builder{*this};

    wxDECLARE_EVENT_TABLE();
};
