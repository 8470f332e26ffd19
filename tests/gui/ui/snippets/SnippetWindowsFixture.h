// The snippet windows as the snippets tab opens them (the program's own dialogs, editors and backups registered in
// place of the answering stand-ins), over real snippets files, with the clipboard written from this process.
#pragma once

#include "gui/ui/snippets/SnippetsTabFixture.h"

#include "core/clip/MyClipboardBase.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"
#include "ui/snippets/SnippetBackup.h"
#include "ui/snippets/SnippetWindows.h"

#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>
#include <vector>

namespace qm::test {

// Acts on the first shown modal dialog of class T once it runs (its modal loop keeps the timer going).
template <typename T> class DialogAnswer : public wxTimer {
public:
    explicit DialogAnswer(std::function<void(T&)> action) : m_action(std::move(action)) { Start(30); }
    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<T*>(window);
            if (dialog && dialog->IsShown() && dialog->IsModal()) {
                Stop();
                answered = true;
                m_action(*dialog);
                return;
            }
        }
    }
    bool answered = false;

private:
    std::function<void(T&)> m_action;
};

// One clipboard format to offer.
struct Offer {
    std::uint32_t id;
    std::string bytes;
};

class SnippetWindowsFixture : public SnippetsTabFixture {
protected:
    void SetUp() override {
        SnippetsTabFixture::SetUp();
        RegisterSnippetWindows();
        // The tab's preview popup would stand over the windows in the screenshots.
        GetLiveOptions().ShowTooltipInMainWindow = false;
        savedEnvironment = GetSnippetBackupEnvironment();
        openedFolders.clear();
        retentionRuns = 0;
        SnippetBackupEnvironment& environment = GetSnippetBackupEnvironment();
        environment.OpenFolder = [this](const wxString& folder) { openedFolders.push_back(folder); };
        environment.DeleteOldBackups = [this](SNFrame&) { ++retentionRuns; };
        // As the main window's: the folder is made before its path is given.
        environment.BackupFolder = [this](const wxString&) {
            std::filesystem::create_directories(backupFolder());
            return Path(backupFolder());
        };
    }

    void TearDown() override {
        for (wxWindow* window : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
            if (window != frame && !wxTheApp->IsScheduledForDestruction(window))
                window->Destroy();
        kit::Pump(30);
        GetSnippetBackupEnvironment() = savedEnvironment;
        SnippetsTabFixture::TearDown();
    }

    std::filesystem::path backupFolder() { return folder / "Backup"; }

    // The clipboard holds exactly these formats (none: an empty clipboard), owned by this process.
    static void OfferClipboard(const std::vector<Offer>& offers) {
        MyClipboardBase clipboard(nullptr, true);
        ASSERT_TRUE(clipboard.opened);
        clipboard.Empty();
        for (const Offer& offer : offers)
            clipboard.SetClipboardData(offer.id, offer.bytes.data(), offer.bytes.size());
        clipboard.Close();
    }

    static void OfferText(const wxString& text) {
        const wxMemoryBuffer utf16 = EncodeUtf16Le(text, true);
        OfferClipboard({{CF_UNICODETEXT, std::string(static_cast<const char*>(utf16.GetData()), utf16.GetDataLen())}});
    }

    // The open editor of the snippet (of class T), once shown.
    template <typename T> T* EditorOf(std::int32_t id) {
        T* editor = nullptr;
        kit::PumpUntil([&] {
            auto it = tab->EditWindows.find(id);
            editor = it != tab->EditWindows.end() ? dynamic_cast<T*>(it->second.get()) : nullptr;
            return editor && editor->IsShownOnScreen();
        });
        kit::Pump(50);
        return editor;
    }

    std::int32_t IdOf(const wxString& name) {
        const wxTreeItemId item = Find(name);
        const auto* data = item.IsOk() ? tab->pTree->GetMyItemData(item) : nullptr;
        return data ? data->id : -1;
    }

    // Opens the editor of a snippet of the tree as the tab's Edit command does.
    void Edit(const wxString& name) {
        Select(name);
        Command(MENU_ID_SN_EDIT);
    }

    // Sends a command to a window as its menu would.
    static void Send(wxWindow* window, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }

    static bool Enabled(wxWindow* window, int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }

    static void UseTheme(bool dark) {
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
    }

    SnippetBackupEnvironment savedEnvironment;
    std::vector<wxString> openedFolders;
    int retentionRuns = 0;
};

} // namespace qm::test
