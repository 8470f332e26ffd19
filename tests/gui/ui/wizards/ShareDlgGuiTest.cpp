// The share dialog on screen: the grouped usage count, the whole text copied for another program, and the share
// addresses handed to xdg-open carrying exactly the text the user edited.
#include "gui/ui/wizards/WizardsTestSupport.h"

#include "core/LiveOptions.h"
#include "platform/api/Platform.h"
#include "platform/x11/X11Platform.h"
#include "ui/kit/ThemePalette.h"
#include "ui/wizards/ShareDlg.h"
#include "ui/wizards/ShareDlgRules.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm;
using namespace qm::test;
using kit::PumpUntil;
using wiz::Press;
using wiz::RunModal;

namespace {

// The decoded value of `name` in the query of `url`.
std::string QueryValue(const std::string& url, const std::string& name) {
    // With no '?', find gives npos, and npos+1 wraps to 0, so the whole string is treated as the
    // query.
    const std::string query = url.substr(url.find('?') + 1);
    std::stringstream parts(query);
    std::string part;
    while (std::getline(parts, part, '&')) {
        // Only the part that starts with `name=` is decoded; the other parts are skipped.
        if (part.rfind(name + "=", 0) != 0)
            continue;
        std::string raw = part.substr(name.size() + 1), out;
        for (size_t i = 0; i < raw.size(); ++i) {
            // Each %XX becomes one byte read as hex, so %26 gives '&' and %C3%BC rebuilds a UTF-8
            // 'ü'. A '+' is left as it is.
            if (raw[i] == '%' && i + 2 < raw.size()) {
                out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += raw[i];
            }
        }
        return out;
    }
    // A value no expected text can match, so a missing parameter fails the comparison.
    return "<missing>";
}

// xclip runs as another process, which shows the text is offered to other programs. Events are
// pumped while it waits, up to 5 s, because this program owns the clipboard and must answer
// xclip's request from its event loop.
std::string ReadClipboardFromOutside() {
    Subprocess xclip({"xclip", "-o", "-selection", "clipboard"}, true);
    std::optional<int> status;
    PumpUntil([&] { return (status = xclip.Wait(std::chrono::milliseconds(1))).has_value(); }, 5000);
    return xclip.ReadOutput();
}

class ShareDlgGuiTest : public testing::Test {
protected:
    // The copy and paste counts, 700 and 534, sum to 1234, which the dialog shows grouped as "1
    // 234". FirstRun comes from an in-memory config that replaces the global one until TearDown.
    void SetUp() override {
        kit::UseBuiltResources();
        wxInitAllImageHandlers();
        platform::SetPlatform(std::make_unique<platform::x11::X11Platform>());
        GetLiveOptions() = LiveOptions{};
        GetLiveOptions().CountCopy = 700;
        GetLiveOptions().CountPaste = 534;
        const long long firstRun = wxDateTime(15, wxDateTime::Mar, 2025, 12, 0).GetTicks();
        wxStringInputStream in(wxString::Format("[Stat]\nFirstRun=%lld\n", firstRun));
        previous = wxConfigBase::Set(new wxFileConfig(in));
        ApplyThemeSetting(1);
        SetThemePalette(FillThemePalette(false));
    }
    // Set hands back the config installed in SetUp, which is deleted once the previous config is
    // restored.
    void TearDown() override { delete wxConfigBase::Set(previous); }

    std::vector<std::string> Opened() { return xdgOpen.Opened(); }

    wxConfigBase* previous = nullptr;
    wiz::RecordingXdgOpen xdgOpen;
};

TEST_F(ShareDlgGuiTest, CountsAreGroupedAndTheScreenshotsShowTheDialog) {
    for (bool dark : {false, true}) {
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        ShareDlg dialog(nullptr);
        auto* usage = wxDynamicCast(dialog.FindWindow(ID_SHARE_USAGE), wxStaticText);
        ASSERT_NE(usage, nullptr);
        EXPECT_EQ(usage->GetLabel(), "You have used Quillmere 1 234 times since 2025-03-15");
        EXPECT_TRUE(
            dialog.shareText->GetValue().StartsWith("I have used Quillmere to copy or paste data 1 234 times."));
        EXPECT_TRUE(dialog.shareText->GetValue().EndsWith(" https://quillmere.example.org/?s=shp"));
        EXPECT_EQ(dialog.likeButton->GetLabel(), "Facebook: Like!");
        EXPECT_FALSE(dialog.dontAskCheck->GetValue());
        EXPECT_TRUE(dialog.GetBitmapResource("congrat.jpeg").IsOk());
        EXPECT_FALSE(dialog.GetBitmapResource("other.jpeg").IsOk());
        // Cancel ends this dialog with 0.
        EXPECT_EQ(RunModal(dialog,
                           [&] {
                               kit::GrabScreen(dark ? "share_dialog_dark" : "share_dialog");
                               Press(&dialog, wxID_CANCEL);
                           }),
                  0);
    }
    // 999 plus 0 stays under a thousand, so no group separator appears.
    GetLiveOptions().CountCopy = 999;
    GetLiveOptions().CountPaste = 0;
    ShareDlg small(nullptr);
    EXPECT_TRUE(small.shareText->GetValue().Contains(" 999 times"));
}

TEST_F(ShareDlgGuiTest, CopyAndShareButtonsCarryTheWholeEditedText) {
    // The text mixes &, #, +, %, a non-ASCII letter and a newline, and all of them must survive
    // percent-encoding in the share addresses.
    const wxString edited = wxString::FromUTF8("a&b #c+d 100% ü\nsecond line");
    ShareDlg dialog(nullptr);
    EXPECT_EQ(RunModal(dialog,
                       [&] {
                           dialog.shareText->SetValue(edited);
                           // Only two characters are selected, yet Copy must put the whole text on
                           // the clipboard.
                           dialog.shareText->SetSelection(0, 2);
                           Press(&dialog, ID_SHARE_COPY);
                           EXPECT_EQ(ReadClipboardFromOutside(), edited.utf8_string());

                           Press(&dialog, ID_SHARE_FACEBOOK);
                           Press(&dialog, ID_SHARE_TWITTER);
                           Press(&dialog, ID_SHARE_LIKE);
                           // Each address starts a program: seconds on a busy machine.
                           EXPECT_TRUE(PumpUntil([&] { return Opened().size() == 3; }, 30000));
                           dialog.dontAskCheck->SetValue(true);
                           Press(&dialog, wxID_CANCEL);
                       }),
              0);
    // The tick survives closing the dialog.
    EXPECT_TRUE(dialog.dontAskCheck->GetValue());
    const auto urls = Opened();
    ASSERT_EQ(urls.size(), 3u);
    // xdg-open receives each address as one argument; the order of the three calls is the order of the clicks.
    std::string facebook, twitter, like;
    // Each address is sorted by its page prefix; anything that matches neither share page is the
    // like page.
    for (const std::string& url : urls) {
        if (url.rfind(qm::wizards::kShareFacebookPage, 0) == 0)
            facebook = url;
        else if (url.rfind(qm::wizards::kShareTwitterPage, 0) == 0)
            twitter = url;
        else
            like = url;
    }
    EXPECT_EQ(QueryValue(facebook, "quote"), edited.utf8_string());
    EXPECT_EQ(QueryValue(facebook, "u"), qm::wizards::kShareHomeLink);
    EXPECT_EQ(QueryValue(twitter, "status"), edited.utf8_string());
    EXPECT_EQ(like, qm::wizards::kShareLikePage);
}

} // namespace
