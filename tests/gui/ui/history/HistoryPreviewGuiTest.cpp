#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "gui/ui/history/HistoryTreeFixture.h"
#include "ui/history/HistoryTabView.h"
#include "ui/kit/PreviewTip.h"

#include <memory>

using namespace qm::test;
using qm::GetLiveOptions;

namespace {

struct Shown {
    ClipPreviewData data;
    int x, y, altX;
};

class HistoryPreviewFixture : public HistoryTreeFixture {
protected:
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
        // The list's selection-changed handler.
        tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
            preview->OnSelectionChanged(event.GetItem(), false);
            event.Skip();
        });
        ASSERT_TRUE(PumpUntil([&] { return frame->IsActive(); }));
    }
    void TearDown() override {
        preview.reset();
        HistoryTreeFixture::TearDown();
    }

    std::unique_ptr<HistoryPreview> preview;
    std::vector<Shown> shown;
    int hidden = 0;
};

} // namespace

TEST_F(HistoryPreviewFixture, ARunOfSelectionChangesShowsOnePreviewBesideTheWindow) {
    StoreTexts(5);
    Fill();
    const auto rows = Rows();
    for (const auto& row : rows)
        tree->SelectItemOnly(row, true);
    EXPECT_TRUE(shown.empty()) << "nothing before the delay";
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
    Pump(150);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].data.description, "Clip 5");
    EXPECT_EQ(shown[0].data.appname, "editor");
    const wxRect main = frame->GetScreenRect();
    EXPECT_EQ(shown[0].x, main.GetRight() + 2);
    EXPECT_EQ(shown[0].altX, main.x - 2);
    EXPECT_EQ(shown[0].y, tree->GetScreenPosition().y);

    // Previews off: a selection change hides it.
    GetLiveOptions().ShowTooltipInMainWindow = false;
    tree->SelectItemOnly(rows[0], true);
    Pump(150);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_GE(hidden, 1);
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
    ASSERT_GT(provider.AddNewLogEntry(broken, &noCheck, false), 0);
    Fill();
    preview->ShowItemTooltip(Rows()[0]);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(hidden, 1);
    preview->ShowItemTooltip(wxTreeItemId()); // no item: hidden too
    EXPECT_EQ(hidden, 2);
}

TEST_F(HistoryPreviewFixture, AnotherProgramInFrontMeansNoPreview) {
    StoreTexts(3);
    Fill();
    Subprocess other({"zenity", "--entry", "--title", "Another program"});
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsActive(); }, 10000)) << "zenity did not come to the front";
    tree->SelectItemOnly(Rows()[1], true);
    Pump(200);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(hidden, 0) << "an open preview stays as it is";
}

TEST_F(HistoryPreviewFixture, ActivationShowsThePreviewOnlyWithBothOptionsAndSetsTheTitle) {
    StoreTexts(3);
    Fill();
    tree->SelectNewestItem();
    Pump(150);
    shown.clear();
    preview->tooltipTimer.Stop();
    HistoryActivation tab;
    tab.mainFrame = frame;
    tab.searchText = search;
    tab.setFocusToTree = [this] { tree->SetFocus(); };
    tab.baseCaption = "Quillmere";
    tab.tabTitle = "Clipboard history";
    tab.viewName = "All clips";
    search->SetValue("abc");

    for (auto [automatic, inWindow] : {std::pair{true, false}, std::pair{false, true}}) {
        GetLiveOptions().AutomaticallyShowTooltipWhenOpen = automatic;
        GetLiveOptions().ShowTooltipInMainWindow = inWindow;
        ActivateHistoryPanel(tab, true, *preview);
        Pump(150);
        EXPECT_TRUE(shown.empty());
    }
    GetLiveOptions() = qm::LiveOptions{};
    ActivateHistoryPanel(tab, true, *preview);
    EXPECT_TRUE(shown.empty()) << "only after the page switch";
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown[0].data.description, "Clip 3");
    EXPECT_EQ(frame->GetTitle(), "Quillmere (Clipboard history : All clips)");
    long from = 0, to = 0;
    search->GetSelection(&from, &to);
    EXPECT_EQ(to - from, 3);
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == tree; }));

    const int before = hidden;
    ActivateHistoryPanel(tab, false, *preview);
    EXPECT_EQ(hidden, before + 1);
}

TEST_F(HistoryPreviewFixture, RefreshAfterCommandsOnlyForTheFocusedClip) {
    StoreTexts(3);
    Fill();
    tree->SelectNewestItem();
    preview->tooltipTimer.Stop();
    const int focusedId = tree->GetMyItemId(tree->GetFocusedItem());
    preview->RefreshTooltipIfAffected({focusedId - 1});
    EXPECT_TRUE(shown.empty());
    preview->RefreshTooltipIfAffected({focusedId - 1, focusedId});
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(HistoryPreviewFixture, ToolbarPicturesAndScreenshotOfThePreview) {
    const wxBitmapBundle fluent = GetToolbarBitmap("paste_clipboard", 7);
    ASSERT_TRUE(fluent.IsOk());
    EXPECT_EQ(fluent.GetDefaultSize(), wxSize(32, 32));
    EXPECT_TRUE(GetToolbarBitmap("paste_clipboard", 1).IsOk()) << "icons/paste_clipboard.png";

    StoreTexts(3, "A clip with some text to preview, number ");
    Fill();
    auto* tip = new PreviewTip(frame);
    preview = std::make_unique<HistoryPreview>(
        *tree, [this] { return &provider; },
        PreviewHost{[this] { return frame->IsActive(); }, [this] { return frame->GetScreenRect(); },
                    [tip](const ClipPreviewData& d, int x, int y, int altX) {
                        tip->SetContent(d);
                        tip->ShowAt(x, y, altX);
                    },
                    [tip] { tip->Hide(); }});
    tree->SelectNewestItem();
    preview->ShowTooltipForCurrentItem();
    ASSERT_TRUE(PumpUntil([&] { return tip->IsShownOnScreen(); }));
    Pump(200);
    EXPECT_TRUE(TakeScreenshot("history-preview-light").IsOk());
    EXPECT_GT(tip->GetScreenPosition().x, frame->GetScreenRect().GetRight());
}
