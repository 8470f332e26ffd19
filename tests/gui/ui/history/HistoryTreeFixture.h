// A history list in a frame of its own, filled from a real history database in a private folder.
#pragma once

#include "app/AppGlobals.h"
#include "common/GuiPump.h"
#include "common/TempHome.h"
#include "common/TextClip.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/kit/ThemePalette.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <string>
#include <vector>

namespace qm::test {

using Clock = std::chrono::steady_clock;

// Records debug assertions instead of showing them.
struct AssertRecorder {
    // wxSetAssertHandler takes a plain function pointer, so the lambda cannot capture and reaches
    // the list through this function-local static.
    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }
    AssertRecorder() {
        // Clearing here means each recorder sees only the assertions raised during its own
        // lifetime.
        Messages().clear();
        previous =
            wxSetAssertHandler([](const wxString&, int, const wxString&, const wxString& cond, const wxString& msg) {
                wxString condition = cond;
                // Quotes are stripped from the condition so recorded messages compare without
                // escaping.
                condition.Replace("\"", "");
                Messages().push_back((condition + ": " + msg).utf8_string());
            });
    }
    // The previous handler comes back when the recorder goes out of scope.
    ~AssertRecorder() { wxSetAssertHandler(previous); }
    wxAssertHandler_t previous;
};

class HistoryTreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Filesystem and image handlers are global to the process, so they are registered only
        // once across tests.
        static bool handlers = false;
        if (!handlers) {
            wxFileSystem::AddHandler(new wxArchiveFSHandler);
            wxInitAllImageHandlers();
            handlers = true;
        }
        ResourceArchiveUrl = wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(QM_RESOURCE_ARCHIVE)));
        // Options are reset for every test, so changes made by one test do not leak into the next.
        GetLiveOptions() = LiveOptions{};
        SetThemePalette(FillThemePalette(false));
        const auto path = wxString::FromUTF8((MakeTempDir("history") / "vorbel.db").string());
        ASSERT_TRUE(provider.Open(path, ""));

        frame = new wxFrame(nullptr, wxID_ANY, "History list", wxDefaultPosition, wxSize(420, 420));
        auto* panel = new wxPanel(frame);
        before = new wxButton(panel, wxID_ANY, "Before");
        tree = new CHTreeCtrl(panel, 11002);
        // With this set to false, the newest clip is the bottom row.
        tree->newestAtTop = false;
        tree->provider = &provider;
        search = new wxTextCtrl(panel, wxID_ANY, "");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(before, 0, wxEXPAND);
        sizer->Add(tree, 1, wxEXPAND);
        sizer->Add(search, 0, wxEXPAND);
        panel->SetSizer(sizer);
        ApplyColours();
        frame->Show();
        frame->Raise();
        // Waiting for the first paint means row rectangles and focus are real before a test uses
        // them.
        ASSERT_TRUE(PumpUntil([&] { return tree->IsShownOnScreen() && tree->paintCount > 0; }));
    }

    void TearDown() override {
        // Destroy is deferred, and the pump lets it finish before the database under the tree is
        // closed.
        if (frame)
            frame->Destroy();
        Pump(20);
        provider.CloseDatabase();
    }

    // What the tab does when the theme or font changes.
    void ApplyColours() {
        const ThemePalette& p = GetThemePalette();
        tree->SetBackgroundColour(p.controlBackground);
        tree->SetForegroundColour(p.textColour);
        // The image list is rebuilt after the colour change, as the tab does.
        tree->CreateImageList();
        tree->Refresh();
    }

    void StoreTexts(int count, const wxString& prefix = "Clip ") {
        provider.BeginTransaction();
        for (int i = 0; i < count; ++i)
            ASSERT_GT(provider.AddNewLogEntry(MakeTextClip(prefix + wxString::Format("%d", i + 1)), &noCheck, false),
                      0);
        provider.CommitTransaction();
    }

    void Fill(int limit = 0) {
        tree->DeleteAllItems();
        {
            // The batch is scoped so that it ends before the number icons are updated.
            CHTreeCtrl::FillBatch batch(*tree);
            ASSERT_TRUE(provider.FillTree(*tree, nullptr, limit));
        }
        tree->ChangeNumberIcon();
        Pump(30);
    }

    std::vector<wxTreeItemId> Rows() const {
        std::vector<wxTreeItemId> rows;
        wxTreeItemIdValue cookie;
        for (auto item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            rows.push_back(item);
        return rows;
    }

    std::vector<int> RowIds() const {
        std::vector<int> ids;
        for (const auto& item : Rows())
            ids.push_back(tree->GetMyItemId(item));
        return ids;
    }

    // Screen point inside a row at x pixels from the tree's left.
    wxPoint RowPoint(const wxTreeItemId& item, int x) const {
        wxRect rect;
        tree->GetBoundingRect(item, rect);
        // The point is taken at the row's vertical centre, converted to screen coordinates for
        // simulated clicks.
        return tree->ClientToScreen(wxPoint(x, rect.y + rect.height / 2));
    }

    MyDataProvider provider;
    DuplicateCheckList noCheck{0, nullptr};
    wxFrame* frame = nullptr;
    wxButton* before = nullptr;
    CHTreeCtrl* tree = nullptr;
    wxTextCtrl* search = nullptr;
};

} // namespace qm::test
