/*
 * Tests the rich text editor control by driving it as a user would: each test calls Open to show a
 * frame holding the editor, sends keys through xdotool, and fires toolbar tools as events on the
 * toolbar itself. Results are read back as character formats and paragraph alignments of the text
 * control, or as RTF that Describe flattens into one line per paragraph and per run, so two
 * documents can be compared line by line. TearDown destroys the frame and puts the light palette
 * back, since Open may have set the dark one.
 */
#include "KitTestSupport.h"

#include "core/rtf/RtfReader.h"
#include "ui/kit/MyRTFCtrl.h"
#include "ui/kit/ThemePalette.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <unistd.h>

using namespace qm::test::kit;
using qm::platform::RichTextAlignment;

namespace {

// Faces, sizes, effects, colours, all four alignments, text beyond Latin-1 and beyond the BMP.
const char* const kFixture =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\froman DejaVu Serif;}"
    "{\\f2\\fmodern DejaVu Sans Mono;}}"
    "{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green128\\blue0;\\red255\\green255\\blue0;}\r\n"
    "\\pard\\ql\\f0\\fs24 Plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\strike struck\\strike0\\par\r\n"
    "\\pard\\qc\\f1\\fs32\\cf1 Centred red serif\\cf0\\par\r\n"
    "\\pard\\qr\\f2\\fs18\\highlight3 Right, mono, marked\\highlight0\\par\r\n"
    "\\pard\\qj\\f0\\fs21\\cf2 Gr\\u252?\\u223?e \\u8364? \\u-10179?\\u-8704? justified\\cf0\\par\r\n"
    "\\pard\\f0\\fs24 last}";

// What a document shows, run by run: text, face, size, effects, colours and the paragraph's alignment.
std::vector<std::string> Describe(const wxString& rtf) {
    // A document that fails to read is reported but still described. Both sides of a comparison go
    // through the same read and Normalise, so only what differs after that shows.
    qm::RtfDocument doc;
    EXPECT_TRUE(qm::ReadRtf(rtf, doc)) << rtf;
    doc.Normalise();
    std::vector<std::string> runs;
    // Index 0 of an RTF colour table is the automatic colour (the fixture's table opens with an
    // empty entry), so 0, any index outside the table and automatic entries all print "-". The
    // fixture's \cf1, for example, prints "200/0/0".
    auto colour = [&doc](int index) -> std::string {
        if (index <= 0 || static_cast<size_t>(index) >= doc.colours.size() || doc.colours[index].automatic)
            return "-";
        const auto& c = doc.colours[index];
        return std::to_string(c.red) + "/" + std::to_string(c.green) + "/" + std::to_string(c.blue);
    };
    for (const auto& p : doc.paragraphs) {
        // One "paragraph N" line goes before each paragraph's runs, so run positions in the tests
        // count these lines too.
        runs.push_back("paragraph " + std::to_string(static_cast<int>(p.alignment)));
        for (const auto& run : p.runs) {
            const auto& f = run.format;
            // A font index outside the font table prints "?" rather than reading past the table.
            const std::string face = f.font >= 0 && static_cast<size_t>(f.font) < doc.fonts.size()
                                         ? doc.fonts[f.font].face.utf8_string()
                                         : "?";
            // The size is printed as the document holds it, in RTF's half points: \fs32 gives
            // "32", which is 16 pt.
            runs.push_back(run.text.utf8_string() + " | " + face + " " + std::to_string(f.size) + (f.bold ? " b" : "") +
                           (f.italic ? " i" : "") + (f.underline ? " u" : "") + (f.strike ? " s" : "") + " " +
                           colour(f.colour) + " " + colour(f.background));
        }
    }
    return runs;
}

// Fixture for the editor tests; the editor is a child of the frame and goes with it.
class RtfEditorTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (frame)
            frame->Destroy();
        // Lets the frame's destruction run before the next test opens its own.
        Pump(100);
        SetThemePalette(FillThemePalette(false));
    }

    // Builds the editor in RTF mode, or plain mode when `rtf` is false, under the light or dark
    // theme. Resources and the PNG handler come first so the toolbar can load its icons, and the
    // theme is applied before any window exists. It returns only once the text holds the focus, so
    // keys sent next reach it.
    void Open(bool rtf = true, bool dark = false) {
        UseBuiltResources();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        frame = new wxFrame(nullptr, wxID_ANY, "Rich text editor", wxDefaultPosition, wxSize(760, 420));
        editor = new MyRTFCtrl();
        editor->Create(rtf, frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        frame->SetSizer(sizer);
        ASSERT_TRUE(ShowActive(frame));
        editor->pText->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return editor->pText->HasFocus(); }));
    }

    void Key(const std::string& keys) {
        // --clearmodifiers keeps modifiers still held from the previous key out of this one; the
        // pause after it is fixed, not a wait for a result.
        XDo({"key", "--clearmodifiers", keys});
        Pump(150);
    }

    // A tool as the toolbar sends it.
    void Tool(int id) {
        // Bypasses the pointer: the handler runs inside ProcessEvent, so a tool that opens a modal
        // dialog returns only once that dialog ends.
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(editor->pToolBar);
        editor->pToolBar->GetEventHandler()->ProcessEvent(event);
        Pump(50);
    }

    // The formatting at one character position of the text.
    qm::CharFormat At(long position) { return qm::GetCharFormatAt(editor->pText, position); }
    bool Checked(int id) { return editor->pToolBar->GetToolState(id); }

    wxFrame* frame = nullptr;
    MyRTFCtrl* editor = nullptr;
};

} // namespace

TEST_F(RtfEditorTest, ToolbarHoldsTheToolsInOrderWithTheirShortHelp) {
    Open();
    EXPECT_EQ(editor->GetName(), "panel");
    EXPECT_EQ(editor->pText->GetId(), ID_RTF_TEXT);
    EXPECT_EQ(editor->pText->GetName(), "text");
    ASSERT_NE(editor->pToolBar, nullptr);
    EXPECT_EQ(editor->pToolBar->GetId(), ID_RTF_TOOLBAR);
    EXPECT_EQ(editor->pToolBar->GetName(), "toolbar");
    EXPECT_EQ(editor->pFaceCombo->GetName(), "comboBox");
    EXPECT_GT(editor->pFaceCombo->GetCount(), 0u);
    ASSERT_EQ(editor->pSizeCombo->GetCount(), 16u);
    EXPECT_EQ(editor->pSizeCombo->GetString(0), "8");
    EXPECT_EQ(editor->pSizeCombo->GetString(15), "72");

    struct Expected {
        int id;
        const char* help;
    } tools[] = {{ID_RTF_FACE_COMBO, ""},
                 {ID_RTF_SIZE_COMBO, ""},
                 {ID_RTF_GROW_FONT, "Grow font"},
                 {ID_RTF_SHRINK_FONT, "Shrink font"},
                 {wxID_SEPARATOR, ""},
                 {ID_RTF_TEXT_COLOUR, "Text color"},
                 {ID_RTF_BACK_COLOUR, "Background color"},
                 {wxID_SEPARATOR, ""},
                 {ID_RTF_BOLD, "Bold (Ctrl + B)"},
                 {ID_RTF_ITALIC, "Italic (Ctrl + I)"},
                 {ID_RTF_UNDERLINE, "Underline (Ctrl + U)"},
                 {wxID_SEPARATOR, ""},
                 {ID_RTF_ALIGN_LEFT, "Align text left (Ctrl + L)"},
                 {ID_RTF_ALIGN_CENTER, "Center (Ctrl + E)"},
                 {ID_RTF_ALIGN_RIGHT, "Align text right (Ctrl + R)"},
                 {ID_RTF_JUSTIFY, "Justify (Ctrl + J)"}};
    // The count includes the separators, and tools are compared by position, so any change of
    // order fails here.
    ASSERT_EQ(editor->pToolBar->GetToolsCount(), std::size(tools));
    for (size_t i = 0; i < std::size(tools); ++i) {
        const wxToolBarToolBase* tool = editor->pToolBar->GetToolByPos(static_cast<int>(i));
        if (tools[i].id == wxID_SEPARATOR) {
            EXPECT_TRUE(tool->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(tool->GetId(), tools[i].id) << i;
        EXPECT_EQ(tool->GetShortHelp(), tools[i].help) << i;
        if (tool->IsButton()) {
            // The archive's picture (the stand-in for a missing one is fully transparent).
            const wxImage picture = tool->GetNormalBitmap().ConvertToImage();
            int opaque = 0;
            // Counts the visible pixels; every pixel counts when the picture has no alpha, and a
            // picture that is not OK counts none.
            for (int y = 0; picture.IsOk() && y < picture.GetHeight(); ++y)
                for (int x = 0; x < picture.GetWidth(); ++x)
                    opaque += !picture.HasAlpha() || picture.GetAlpha(x, y) > 0;
            EXPECT_GT(opaque, 0) << i;
            EXPECT_TRUE(tool->GetLabel().empty()) << i;
        }
    }
    EXPECT_EQ(editor->pToolBar->FindById(ID_RTF_BOLD)->GetKind(), wxITEM_CHECK);
    EXPECT_EQ(editor->pToolBar->FindById(ID_RTF_JUSTIFY)->GetKind(), wxITEM_RADIO);
}

TEST_F(RtfEditorTest, TheFontBoxesShowTheFontOfATextWithoutFontsOfItsOwn) {
    Open();
    const wxFont font = editor->pText->GetFont();
    EXPECT_EQ(editor->pFaceCombo->GetValue(), font.GetFaceName()) << "before any text";
    EXPECT_EQ(editor->pSizeCombo->GetValue(), wxString::FromDouble(font.GetFractionalPointSize()));
    // An empty text, text that is not RTF, and RTF without a font table: each must still leave
    // both boxes filled, with a size other than "0".
    for (const char* text : {"", "plain words", "{\\rtf1 no font table}"}) {
        LoadRTF(editor->pText, text);
        editor->UpdateToolbarButtons();
        EXPECT_FALSE(editor->pFaceCombo->GetValue().empty()) << text;
        EXPECT_FALSE(editor->pSizeCombo->GetValue().empty()) << text;
        EXPECT_NE(editor->pSizeCombo->GetValue(), "0") << text;
    }
}

TEST_F(RtfEditorTest, TheSevenShortcutsFormatTheSelectionAndCheckTheirTools) {
    Open();
    editor->pText->ChangeValue("Hello world\nSecond line");
    // Selects "Hello"; position 5 is the blank after it, which must stay unformatted.
    editor->pText->SetSelection(0, 5);
    editor->UpdateToolbarButtons();
    EXPECT_FALSE(Checked(ID_RTF_BOLD));

    Key("ctrl+b");
    EXPECT_TRUE(At(0).bold);
    EXPECT_TRUE(At(4).bold);
    EXPECT_FALSE(At(5).bold);
    EXPECT_TRUE(Checked(ID_RTF_BOLD));
    Key("ctrl+i");
    Key("ctrl+u");
    EXPECT_TRUE(At(2).italic && At(2).underline && At(2).bold);
    EXPECT_TRUE(Checked(ID_RTF_ITALIC) && Checked(ID_RTF_UNDERLINE));
    // The other attributes of the text stay: face and size are those it had.
    EXPECT_EQ(At(2).face, At(8).face);
    EXPECT_EQ(At(2).points, At(8).points);

    // Ctrl+Shift+B is not a shortcut of the editor.
    Key("ctrl+shift+b");
    EXPECT_TRUE(At(2).bold);
    EXPECT_EQ(editor->pText->GetValue(), "Hello world\nSecond line");
    // Ctrl+B again on bold text removes bold.
    Key("ctrl+b");
    EXPECT_FALSE(At(2).bold);
    EXPECT_TRUE(At(2).italic);
    EXPECT_FALSE(Checked(ID_RTF_BOLD));

    struct Alignment {
        const char* keys;
        int tool;
        RichTextAlignment alignment;
    } alignments[] = {{"ctrl+e", ID_RTF_ALIGN_CENTER, RichTextAlignment::Centre},
                      {"ctrl+r", ID_RTF_ALIGN_RIGHT, RichTextAlignment::Right},
                      {"ctrl+j", ID_RTF_JUSTIFY, RichTextAlignment::Justify},
                      {"ctrl+l", ID_RTF_ALIGN_LEFT, RichTextAlignment::Left}};
    // Each alignment changes only the paragraph of the selection: position 14 lies in "Second
    // line" and stays left. The list ends on Ctrl+L, back at the first state.
    for (const auto& a : alignments) {
        Key(a.keys);
        EXPECT_EQ(qm::GetParagraphAlignment(editor->pText, 0), a.alignment) << a.keys;
        EXPECT_EQ(qm::GetParagraphAlignment(editor->pText, 14), RichTextAlignment::Left) << a.keys;
        for (int tool : {ID_RTF_ALIGN_LEFT, ID_RTF_ALIGN_CENTER, ID_RTF_ALIGN_RIGHT, ID_RTF_JUSTIFY})
            EXPECT_EQ(Checked(tool), tool == a.tool) << a.keys << " " << tool;
    }

    // The toolbar follows the caret.
    Key("ctrl+r");
    editor->pText->SetSelection(14, 14);
    editor->UpdateToolbarButtons();
    EXPECT_TRUE(Checked(ID_RTF_ALIGN_LEFT));
    EXPECT_FALSE(Checked(ID_RTF_ITALIC));
    editor->pText->SetSelection(1, 3);
    editor->UpdateToolbarButtons();
    EXPECT_TRUE(Checked(ID_RTF_ALIGN_RIGHT));
    EXPECT_TRUE(Checked(ID_RTF_ITALIC));
    EXPECT_EQ(editor->pText->GetValue(), "Hello world\nSecond line");
}

TEST_F(RtfEditorTest, BoldWithoutSelectionAppliesToWhatIsTypedNext) {
    Open();
    editor->pText->ChangeValue("plain ");
    editor->pText->SetInsertionPointEnd();
    Key("ctrl+b");
    EXPECT_TRUE(Checked(ID_RTF_BOLD));
    // Types one key every 40 ms, and the wait covers all four; "plain " keeps position 2 unbold
    // while positions 6 to 9 are the typed "bold".
    XDo({"type", "--delay", "40", "bold"});
    ASSERT_TRUE(PumpUntil([&] { return editor->pText->GetValue() == "plain bold"; })) << editor->pText->GetValue();
    Pump(100);
    EXPECT_FALSE(At(2).bold);
    EXPECT_TRUE(At(6).bold);
    EXPECT_TRUE(At(9).bold);
    EXPECT_TRUE(Checked(ID_RTF_BOLD));
    // Typed text takes no colour of its own: saved, it has the default colours.
    EXPECT_FALSE(At(7).colour.has_value());
    EXPECT_FALSE(At(7).background.has_value());
    // No run of the saved text may show an explicit colour, whose description always contains "/".
    for (const std::string& run : Describe(SaveRTF(editor->pText, false)))
        EXPECT_EQ(run.find("/"), std::string::npos) << run;
}

TEST_F(RtfEditorTest, GrowShrinkAndTypedSizesStayWithinTheirLimits) {
    Open();
    editor->pText->ChangeValue("Sized text");
    editor->pText->SetSelection(0, 5);

    // Grow and shrink stop at 5 and 100: 6 shrinks to 5, 5 stays 5, 99 grows to 100 and 100 stays
    // 100. "abc" and "12.5" leave both the box and the text unchanged. A `points` of 0 means the
    // size read before the step.
    struct Step {
        const char* start;
        int tool;
        const char* expected;
        double points; // of the selection afterwards; 0: unchanged
    } steps[] = {
        {"6", ID_RTF_SHRINK_FONT, "5", 5},   {"5", ID_RTF_SHRINK_FONT, "5", 0},   {"99", ID_RTF_GROW_FONT, "100", 100},
        {"100", ID_RTF_GROW_FONT, "100", 0}, {"abc", ID_RTF_GROW_FONT, "abc", 0}, {"12.5", ID_RTF_GROW_FONT, "12.5", 0},
    };
    for (const auto& step : steps) {
        const double before = At(1).points;
        editor->pSizeCombo->SetValue(step.start);
        Tool(step.tool);
        EXPECT_EQ(editor->pSizeCombo->GetValue(), step.expected) << step.start;
        EXPECT_EQ(At(1).points, step.points ? step.points : before) << step.start;
        EXPECT_EQ(editor->pText->GetStringSelection(), "Sized") << step.start;
    }

    // Sizes typed into the box, confirmed with Enter.
    struct Typed {
        const char* text;
        double points;
    } typed[] = {{"4", 100}, {"100000", 100}, {"1639", 100}, {"5", 5}, {"1638", 1638}};
    for (const auto& t : typed) {
        editor->pSizeCombo->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return editor->pSizeCombo->HasFocus(); }));
        editor->pSizeCombo->SelectAll();
        XDo({"type", "--delay", "30", t.text});
        ASSERT_TRUE(PumpUntil([&] { return editor->pSizeCombo->GetValue() == t.text; }))
            << editor->pSizeCombo->GetValue();
        XDo({"key", "Return"});
        // Enter gives the text back the focus, with its selection, whether the size was taken or not.
        EXPECT_TRUE(PumpUntil([&] { return editor->pText->HasFocus(); })) << t.text;
        Pump(100);
        EXPECT_EQ(At(1).points, t.points) << t.text;
        EXPECT_EQ(editor->pText->GetStringSelection(), "Sized") << t.text;
    }
}

TEST_F(RtfEditorTest, ACancelledColourDialogChangesNothing) {
    Open();
    editor->pText->ChangeValue("Colours");
    editor->pText->SetSelection(0, 4);
    // Every visible window of this process titled exactly as the frame; the result may hold
    // several ids, one per line, hence the substring check below.
    const std::string frameId = qm::test::RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                                      std::to_string(getpid()), "--name", "^Rich text editor$"})
                                    .value_or("");
    int escapes = 0;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Once another window of ours is active (the colour dialog), cancel it as a user would.
        const auto active = qm::test::RunCommand({"xdotool", "getactivewindow"}).value_or("");
        // An active window that is not one of the frame's is taken to be the colour dialog.
        if (!active.empty() && frameId.find(active) == std::string::npos) {
            XDo({"key", "Escape"});
            ++escapes;
        }
        // Armed again after each look: a look through xdotool can outlast a periodic interval on a busy machine,
        // and a timer always due keeps the dialog's loop from painting and from handing out input.
        closer.StartOnce(200);
    });
    // Tool blocks inside the dialog's own loop, where the closer timer fires. It is stopped
    // afterwards so it cannot press Escape into a later step.
    for (int tool : {ID_RTF_TEXT_COLOUR, ID_RTF_BACK_COLOUR}) {
        closer.StartOnce(200);
        Tool(tool);
        closer.Stop();
        EXPECT_FALSE(At(1).colour.has_value());
        EXPECT_FALSE(At(1).background.has_value());
        EXPECT_EQ(editor->pText->GetStringSelection(), "Colo");
    }
    // At least one Escape per dialog, so both dialogs really opened and were cancelled.
    EXPECT_GE(escapes, 2);
}

TEST_F(RtfEditorTest, PlainModeHasNoToolbarAndLeavesShortcutsToTheControl) {
    Open(false);
    EXPECT_FALSE(editor->isRTF);
    EXPECT_EQ(editor->pToolBar, nullptr);
    EXPECT_EQ(editor->FindWindow("toolbar"), nullptr);
    // Plain mode must not get a multi-line rich control.
    EXPECT_FALSE(editor->pText->IsMultiLine() && editor->pText->GetWindowStyle() & wxTE_RICH2);
    editor->pText->ChangeValue("one\ntwo");
    editor->pText->SelectAll();
    // With no toolbar and no shortcuts, Ctrl+B and Ctrl+E change neither the text nor its line
    // ends.
    Key("ctrl+b");
    Key("ctrl+e");
    EXPECT_EQ(editor->GetText(true), "one\ntwo");
    EXPECT_EQ(editor->GetText(false), "one\ntwo");
}

TEST_F(RtfEditorTest, GetTextGivesCrLfOnlyWhenAsked) {
    Open();
    editor->pText->ChangeValue("one\ntwo");
    // Only GetText(true) turns each "\n" into "\r\n".
    EXPECT_EQ(editor->GetText(true), "one\r\ntwo");
    EXPECT_EQ(editor->GetText(false), "one\ntwo");
}

TEST_F(RtfEditorTest, LoadThenSaveKeepsEveryRun) {
    Open();
    LoadRTF(editor->pText, kFixture);
    EXPECT_EQ(editor->pText->GetValue(),
              wxString::FromUTF8("Plain bold italic under struck\nCentred red serif\nRight, mono, marked\n"
                                 "Grüße € \xF0\x9F\x98\x80 justified\nlast"));
    EXPECT_EQ(Describe(SaveRTF(editor->pText, false)), Describe(kFixture));
    // "Plain bold italic under struck" is 30 characters and its line end is at 30, so "Centred"
    // runs from 31 to 38 and 32 falls inside it.
    EXPECT_EQ(qm::GetParagraphAlignment(editor->pText, 32), RichTextAlignment::Centre);

    // The same on a control that was never shown.
    auto* hidden =
        new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_RICH2);
    hidden->Hide();
    LoadRTF(hidden, kFixture);
    EXPECT_EQ(Describe(SaveRTF(hidden, false)), Describe(kFixture));

    // Only the selection: "bold italic" of the first paragraph.
    editor->pText->SetSelection(6, 17);
    const auto selected = Describe(SaveRTF(editor->pText, true));
    ASSERT_EQ(selected.size(), 4u);
    EXPECT_EQ(selected[1].substr(0, selected[1].find(" |")), "bold");
    EXPECT_EQ(selected[3].substr(0, selected[3].find(" |")), "italic");

    // Formatting a selection keeps what else the text had: bold on the red serif line stays red, serif and 16 pt.
    editor->pText->SetSelection(31, 38);
    Key("ctrl+b");
    const auto formatted = Describe(SaveRTF(editor->pText, false));
    ASSERT_GT(formatted.size(), 12u);
    // Index 10 follows the paragraph line at 0, the first paragraph's eight runs at 1 to 8, and
    // the second paragraph's line at 9. Bold splits "Centred" from the rest, and both parts keep
    // the face, the size and colour 1.
    EXPECT_EQ(formatted[10], "Centred | DejaVu Serif 32 b 200/0/0 -");
    EXPECT_EQ(formatted[11], " red serif | DejaVu Serif 32 200/0/0 -");

    // An empty selection gives an empty document, not the whole text.
    editor->pText->SetSelection(3, 3);
    // An empty selection saves a document that still reads, with no text in it.
    qm::RtfDocument empty;
    ASSERT_TRUE(qm::ReadRtf(SaveRTF(editor->pText, true), empty));
    EXPECT_EQ(empty.GetText(), "");

    // Text that is not RTF is shown as it is, whatever its characters.
    LoadRTF(editor->pText, wxString::FromUTF8("not {rtf} \\par Grüße"));
    EXPECT_EQ(editor->pText->GetValue(), wxString::FromUTF8("not {rtf} \\par Grüße"));
}

// The editor tests run again once under each palette, light and dark.
class RtfEditorThemeTest : public RtfEditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RtfEditorThemeTest, Screenshot) {
    const bool dark = GetParam();
    Open(true, dark);
    LoadRTF(editor->pText, kFixture);
    // Selects "bold" in the first paragraph, whose \fs24 makes the size box show 12 and whose \f0
    // shows DejaVu Sans.
    editor->pText->SetSelection(6, 10);
    editor->UpdateToolbarButtons();
    EXPECT_TRUE(Checked(ID_RTF_BOLD));
    EXPECT_EQ(editor->pSizeCombo->GetValue(), "12");
    EXPECT_EQ(editor->pFaceCombo->GetValue(), "DejaVu Sans");
    // GrabScreen does not wait for painting, so the loop runs for a while before the picture is
    // taken.
    Pump(300);
    GrabScreen(dark ? "MyRTFCtrl-dark" : "MyRTFCtrl-light");
}

INSTANTIATE_TEST_SUITE_P(Palettes, RtfEditorThemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
