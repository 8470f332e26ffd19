// The preview beside the main window: driven by the history tab's own selection handler and timer in the real main
// window, and the preview's rules (pictures, activation, refresh) on a list of their own.
#include "common/MainFrameFixture.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/TextClip.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"
#include "gui/ui/history/HistoryTreeFixture.h"
#include "ui/history/CHFrame.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/HistoryTabView.h"
#include "ui/kit/PreviewTip.h"
#include "ui/kit/ThemePalette.h"

#include <memory>

using namespace qm::test;
using qm::GetLiveOptions;

namespace {

// Records one call to showPreviewTip with the data and the coordinates the preview chose.
struct Shown {
    ClipPreviewData data;
    int x, y, altX;
};

class HistoryPreviewFixture : public HistoryTreeFixture {
protected:
    // The host's callbacks record preview requests instead of drawing a real tip. isForeground
    // follows whether the frame is active, so previews depend on the test window being in front.
    void SetUp() override {
        HistoryTreeFixture::SetUp();
        PreviewHost host;
        host.isForeground = [this] { return frame->IsActive(); };
        host.mainWindowRect = [this] { return frame->GetScreenRect(); };
        host.showPreviewTip = [this](const ClipPreviewData& data, int x, int y, int altX) {
            shown.push_back({data, x, y, altX});
        };
        host.hidePreviewTip = [this] { ++hidden; };
        preview = std::make_unique<HistoryPreview>(
            *tree, [this] { return &provider; }, host);
        // isForeground gates every preview, so the tests must not start before the frame is
        // active.
        ASSERT_TRUE(PumpUntil([&] { return frame->IsActive(); }));
    }
    void TearDown() override {
        // The preview holds a reference to the tree, so it is released before the base TearDown
        // destroys the frame and tree.
        preview.reset();
        HistoryTreeFixture::TearDown();
    }

    std::unique_ptr<HistoryPreview> preview;
    std::vector<Shown> shown;
    int hidden = 0;
};

// The real main window over a history of `count` text clips: the tab's selection handler and tooltip timer drive
// the main window's preview popup.
class PreviewThroughTheTab : public MainFrameFixture {
protected:
    void StartWithClips(int count) {
        Start("[Stat]\nWizard=1\n[Options]\nMinimizeOnRun=0\nCatchSleep=0\n");
        ASSERT_TRUE(kit::ShowActive(frame.get()));
        tab = frame->pHistoryTab;
        ASSERT_TRUE(tab && tab->IsDatabaseOpen());
        // A check list of size zero lets every added clip through as a new entry.
        DuplicateCheckList none(0, nullptr);
        for (int i = 1; i <= count; ++i)
            ASSERT_GT(tab->pProvider->AddNewLogEntry(MakeTextClip(wxString::Format("Clip %d", i)), &none, false), 0);
        // The clips were added straight to the provider, so the list is refilled to show them.
        // Hiding the tip afterwards means each test starts with no preview up.
        tab->RefreshList();
        kit::Pump(150);
        frame->HidePreviewTip();
    }

    std::vector<wxTreeItemId> Rows() const {
        std::vector<wxTreeItemId> rows;
        wxTreeItemIdValue cookie;
        const wxTreeItemId root = tab->pTree->GetRootItem();
        for (auto item = tab->pTree->GetFirstChild(root, cookie); item.IsOk();
             item = tab->pTree->GetNextChild(root, cookie))
            rows.push_back(item);
        return rows;
    }

    bool TipShows(const wxString& text) const {
        const PreviewTip* tip = frame->pPreviewTip;
        // The null and empty-layout checks come before bodyLines[0] is read.
        return tip && tip->IsShownOnScreen() && !tip->GetLayout().bodyLines.empty() &&
               tip->GetLayout().bodyLines[0] == text;
    }
    bool TipShown() const { return frame->pPreviewTip && frame->pPreviewTip->IsShownOnScreen(); }

    void TearDown() override {
        // The themed test sets a global dark palette, so it is reset to light for the tests that
        // follow.
        MainFrameFixture::TearDown();
        SetThemePalette(FillThemePalette(false));
    }

    CHFrame* tab = nullptr;
};

class PreviewThroughTheTabTheme : public PreviewThroughTheTab, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(PreviewThroughTheTabTheme, ARunOfSelectionChangesPreviewsItsLastClipBesideTheWindow) {
    const bool dark = GetParam();
    ApplyThemeSetting(dark ? 2 : 1);
    SetThemePalette(FillThemePalette(dark));
    StartWithClips(5);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    // Three selection changes in a row; rows[2] holds "Clip 3", the last one selected.
    for (size_t i = 0; i < 3; ++i)
        tab->pTree->SelectItemOnly(rows[i], true);
    // Right after the burst of changes no tip is up yet, because the preview waits for the
    // selection to rest.
    EXPECT_FALSE(TipShown()) << "nothing before the selection has rested";
    ASSERT_TRUE(kit::PumpUntil([&] { return TipShows("Clip 3"); }));
    // An empty intersection with the main window's rectangle means the tip sits beside the window,
    // not over it.
    EXPECT_TRUE(frame->pPreviewTip->GetScreenRect().Intersect(frame->GetScreenRect()).IsEmpty())
        << "beside the main window";
    EXPECT_EQ(frame->pPreviewTip->GetScreenPosition().y, tab->pTree->GetScreenPosition().y);
    kit::Pump(200);
    TakeScreenshot(dark ? "history-preview-dark" : "history-preview-light");

    // Previews off: a selection change hides it.
    GetLiveOptions().ShowTooltipInMainWindow = false;
    tab->pTree->SelectItemOnly(rows[4], true);
    // The extra pump after the tip hides checks that no pending timer brings it back.
    EXPECT_TRUE(kit::PumpUntil([&] { return !TipShown(); }));
    kit::Pump(150);
    EXPECT_FALSE(TipShown());
}

// The parameter names the test instances "Light" and "Dark" instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Palettes, PreviewThroughTheTabTheme, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

TEST_F(PreviewThroughTheTab, AnotherProgramInFrontMeansNoPreview) {
    StartWithClips(3);
    Subprocess other({"zenity", "--entry", "--title", "Another program"});
    // Once zenity is in front, the frame is no longer active, so isForeground is false and the
    // selection below must not show a preview.
    ASSERT_TRUE(kit::PumpUntil([&] { return !frame->IsActive(); }, 10000)) << "zenity did not come to the front";
    tab->pTree->SelectItemOnly(Rows()[1], true);
    kit::Pump(300);
    EXPECT_FALSE(TipShown());
}

TEST_F(HistoryPreviewFixture, APictureThatCannotBeMadeHidesThePreview) {
    MCContentData broken;
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(8); // CF_DIB with a header that claims more than it holds
    const unsigned char header[16] = {40, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0, 1, 0, 32, 0};
    format->data.AppendData(header, sizeof header);
    broken.AddFormat(format);
    broken.type = ClipTypeImage;
    broken.description = "Picture";
    broken.title = "Picture";
    // The provider stores the broken picture; the failure appears only when the preview tries to
    // build it.
    ASSERT_GT(provider.AddNewLogEntry(broken, &noCheck, false), 0);
    Fill();
    preview->ShowItemTooltip(Rows()[0]);
    // When the picture cannot be made, the preview asks the host to hide the tip and never shows
    // it.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(hidden, 1);
    preview->ShowItemTooltip(wxTreeItemId()); // no item: hidden too
    EXPECT_EQ(hidden, 2);
}

TEST_F(HistoryPreviewFixture, ActivationShowsThePreviewOnlyWithBothOptionsAndSetsTheTitle) {
    StoreTexts(3);
    Fill();
    tree->SelectNewestItem();
    HistoryActivation tab;
    tab.mainFrame = frame;
    tab.searchText = search;
    tab.setFocusToTree = [this] { tree->SetFocus(); };
    tab.baseCaption = "Quillmere";
    tab.tabTitle = "Clipboard history";
    tab.viewName = "All clips";
    search->SetValue("abc");

    // Each option is turned on alone, and neither alone is enough for a preview on activation.
    for (auto [automatic, inWindow] : {std::pair{true, false}, std::pair{false, true}}) {
        GetLiveOptions().AutomaticallyShowTooltipWhenOpen = automatic;
        GetLiveOptions().ShowTooltipInMainWindow = inWindow;
        ActivateHistoryPanel(tab, true, *preview);
        Pump(150);
        EXPECT_TRUE(shown.empty());
    }
    // The default options are restored, and with them the activation below produces a preview.
    GetLiveOptions() = qm::LiveOptions{};
    ActivateHistoryPanel(tab, true, *preview);
    // The preview is deferred until the event loop runs after the page switch, so nothing is shown
    // yet.
    EXPECT_TRUE(shown.empty()) << "only after the page switch";
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown[0].data.description, "Clip 3");
    EXPECT_EQ(frame->GetTitle(), "Quillmere (Clipboard history : All clips)");
    long from = 0, to = 0;
    search->GetSelection(&from, &to);
    // The whole three-letter search text "abc" is left selected.
    EXPECT_EQ(to - from, 3);
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == tree; }));

    const int before = hidden;
    // Deactivating the panel asks the host to hide the tip exactly once.
    ActivateHistoryPanel(tab, false, *preview);
    EXPECT_EQ(hidden, before + 1);
}

TEST_F(HistoryPreviewFixture, RefreshAfterCommandsOnlyForTheFocusedClip) {
    StoreTexts(3);
    Fill();
    tree->SelectNewestItem();
    const int focusedId = tree->GetMyItemId(tree->GetFocusedItem());
    // The id just below the focused one is unaffected, so no refresh is shown.
    preview->RefreshTooltipIfAffected({focusedId - 1});
    EXPECT_TRUE(shown.empty());
    preview->RefreshTooltipIfAffected({focusedId - 1, focusedId});
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(HistoryPreviewFixture, ToolbarPicturesOfBothLooks) {
    const wxBitmapBundle fluent = GetToolbarBitmap("paste_clipboard", 7);
    ASSERT_TRUE(fluent.IsOk());
    EXPECT_EQ(fluent.GetDefaultSize(), wxSize(32, 32));
    // The streamed message names the file this look is loaded from.
    EXPECT_TRUE(GetToolbarBitmap("paste_clipboard", 1).IsOk()) << "icons/paste_clipboard.png";
}
