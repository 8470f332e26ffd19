// A history tab in a frame of its own, as the main window will hold it: a real history file in a private folder,
// the configuration read from a string, the X11 clipboard, and a main window stand-in that records what the tab
// asks of it.
#pragma once

#include "app/AppGlobals.h"
#include "common/TempHome.h"
#include "common/TextClip.h"
#include "common/WindowTestSetup.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/clip/MyClipboardBase.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"
#include "gui/ui/kit/KitTestSupport.h"
#include "platform/x11/X11Platform.h"
#include "ui/history/CHFrame.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/HistoryTabHost.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/ThemePalette.h"
#include "unit/core/snippets/SnippetsFixture.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/sstream.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qm::test {

class RecordingHost : public HistoryTabHost {
public:
    wxString path;
    bool active = true;
    bool excluded = false;
    wxPoint caret{300, 200};
    std::vector<wxString> titles;
    std::vector<wxString> offeredPasswords;
    int shows = 0;

    wxString GetPathToDBFileFromOptions(const wxString&, int) override { return path; }
    bool IsActiveTab(MyTabFrameBase*) override { return active; }
    void LoadDatabaseInLockedTabs(const wxString& password) override { offeredPasswords.push_back(password); }
    wxString GetBaseCaption() override { return "Quillmere"; }
    void SetMainWindowTitle(const wxString& title) override { titles.push_back(title); }
    void ShowMainWindow() override { ++shows; }
    void HidePreviewTip() override {}
    wxPoint GetCaretPosition() override { return caret; }
    bool IsForegroundAppExcluded() override { return excluded; }
};

inline MCContentData TabTextClip(const wxString& text) {
    return MakeTextClip(text);
}

class HistoryTabFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareWindowTest();
        GetLiveOptions().CatchSleep = 0;
        folder = MakeTempDir("tab");
        dbFile = folder / "history" / "vorbel.db";
        host.path = wxString::FromUTF8(dbFile.string());
        SetHistoryTabHost(&host);
        // An empty text is no clip: a capture at load finds nothing left over from other programs.
        SetClipboardText(wxString());
        previousHandler = SetMessageBoxHandler([this](const wxString& message, const wxString&, long, wxWindow*) {
            messages.push_back(message);
            return wxOK;
        });
    }

    void TearDown() override {
        if (frame) {
            frame->Destroy();
            kit::Pump(50);
        }
        SetHistoryTabHost(nullptr);
        SetMessageBoxHandler(previousHandler);
        delete wxConfigBase::Set(previousConfig);
    }

    // The configuration the tab reads, as its file would hold it.
    void UseConfig(const std::string& text) {
        wxStringInputStream in(wxString::FromUTF8(text));
        wxConfigBase* config = new wxFileConfig(in);
        wxConfigBase* old = wxConfigBase::Set(config);
        if (!configSet) {
            previousConfig = old;
            configSet = true;
        } else {
            delete old;
        }
    }

    // Clips stored before the tab opens the file, oldest first.
    void Seed(const std::vector<wxString>& texts, const wxString& key = wxString()) {
        std::filesystem::create_directories(dbFile.parent_path());
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(dbFile.string()), key));
        DuplicateCheckList none(0, nullptr);
        provider.BeginTransaction();
        for (const wxString& text : texts)
            ASSERT_GT(provider.AddNewLogEntry(TabTextClip(text), &none, false), 0);
        provider.CommitTransaction();
    }

    static std::vector<wxString> Numbered(int count, const wxString& prefix = "clip ") {
        std::vector<wxString> texts;
        for (int i = 1; i <= count; ++i)
            texts.push_back(prefix + wxString::Format("%d", i));
        return texts;
    }

    void Start(const wxSize& size = wxSize(420, 520)) {
        if (!configSet)
            UseConfig("");
        frame = new wxFrame(nullptr, wxID_ANY, "History tab", wxPoint(40, 40), size);
        tab = new CHFrame(frame, "/Tab/1", 10002);
        tab->SetTabTitle(wxString());
        tab->tickSource = [this] { return tick; };
        tab->eventSources = &clock;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tab, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        ASSERT_TRUE(kit::ShowActive(frame));
        tab->StartWork();
        kit::Pump(50);
    }

    // Destroys the tab with its frame now, as the main window's end does.
    void CloseTab() {
        delete frame;
        frame = nullptr;
        tab = nullptr;
    }

    // Puts a text on the clipboard (owned by us) and lets the tab capture it, as the main window's listener does.
    void Copy(const wxString& text) { ASSERT_TRUE(SetClipboardText(text)); }
    void CopyAndCapture(const wxString& text) {
        Copy(text);
        tab->CaptureClipboard();
    }

    std::vector<wxTreeItemId> Items() const {
        std::vector<wxTreeItemId> items;
        const wxTreeItemId root = tab->pTree->GetRootItem();
        if (!root.IsOk())
            return items;
        wxTreeItemIdValue cookie;
        for (auto item = tab->pTree->GetFirstChild(root, cookie); item.IsOk();
             item = tab->pTree->GetNextChild(root, cookie))
            items.push_back(item);
        return items;
    }

    // Clip ids of the list, top to bottom.
    std::vector<int> ListIds() const {
        std::vector<int> ids;
        for (const auto& item : Items())
            ids.push_back(tab->pTree->GetMyItemId(item));
        return ids;
    }

    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (const auto& item : Items())
            texts.push_back(tab->pTree->GetItemText(item).utf8_string());
        return texts;
    }

    int RowsInFile() { return tab->pProvider->GetCountClipInDatabase(nullptr); }

    std::filesystem::path folder;
    std::filesystem::path dbFile;
    RecordingHost host;
    ManualClock clock;
    std::uint32_t tick = 100000;
    wxFrame* frame = nullptr;
    CHFrame* tab = nullptr;
    std::vector<wxString> messages;
    MessageBoxHandler previousHandler;
    wxConfigBase* previousConfig = nullptr;
    bool configSet = false;
};

} // namespace qm::test
