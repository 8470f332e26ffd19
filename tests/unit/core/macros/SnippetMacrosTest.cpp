/*
 * Tests macro expansion of `{{NAME argument}}` placeholders in plain-text and RTF buffers, and the
 * helpers `FindMacro`, `CountNestedMacros` and `GetRandomValue`. `Sources` holds scripted
 * clipboard, history, environment, random and clock values, and `Context()` wraps them in a
 * `MacroContext` whose callbacks read those fields when they are called. `ExpandPlain` and
 * `ExpandInRtf` run the same table of cases through both buffer kinds. Each case gets fresh
 * `Sources`, so the count of clock reads can be checked per expansion.
 */
#include "core/macros/SnippetMacros.h"
#include "core/rtf/TextBuffer.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfTextBuffer.h"
#include "core/rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

using qm::ExpandSnippetMacros;
using qm::MacroContext;

namespace {

// A context with a fixed clock (Wednesday, 4 March 2026, 05:06:07), the C locale and scripted sources.
struct Sources {
    // Returned by `ClipboardText`.
    wxString clipboard;
    // Consulted by `HistoryTextById`. An id that is not present yields an empty string.
    std::map<int, wxString> historyById; // id -> text
    // Indexed by `HistoryTextAtOffset`, so offset 0 is the first element.
    std::vector<wxString> history;       // newest first
    std::map<wxString, wxString> environment;
    // Returned by every `Random` call. Tests change it between calls to steer the result.
    int draw = 0;
    // Incremented by each `Now` call, so a test can check how often the clock was read.
    int nowCalls = 0;

    // Each callback captures `this`, so this `Sources` must outlive the returned context. Fields
    // changed after `Context()` are seen by later calls.
    MacroContext Context() {
        MacroContext c;
        c.ClipboardText = [this] { return clipboard; };
        c.HistoryTextAtOffset = [this](int offset) {
            // Any offset below 0 or at or past the size gives an empty string. With the two-entry
            // history used below, offset 2 yields "".
            return offset >= 0 && static_cast<size_t>(offset) < history.size() ? history[static_cast<size_t>(offset)]
                                                                               : wxString();
        };
        // The `count` check comes before `operator[]` because `operator[]` on a `std::map` would
        // insert an empty entry for an unknown id.
        c.HistoryTextById = [this](int id) { return historyById.count(id) ? historyById[id] : wxString(); };
        // An unset name gives `std::nullopt`, so the expander can tell "unset" from "set to
        // empty".
        c.EnvironmentVariable = [this](const wxString& name) -> std::optional<wxString> {
            auto it = environment.find(name);
            return it == environment.end() ? std::nullopt : std::optional<wxString>(it->second);
        };
        c.Random = [this] { return draw; };
        c.Now = [this] {
            ++nowCalls;
            // The same fixed instant is returned on every call, so the expected date and time
            // strings never change.
            return wxDateTime(4, wxDateTime::Mar, 2026, 5, 6, 7, 890);
        };
        // The expected date and time strings in the tests are formatted under this "C" locale.
        c.LocaleName = [] { return wxString("C"); };
        return c;
    }
};

// Expands with a context built fresh from the current `Sources` fields and returns the resulting
// plain text.
wxString ExpandPlain(const wxString& text, Sources& sources) {
    qm::PlainTextBuffer buffer(text);
    ExpandSnippetMacros(buffer, sources.Context());
    return buffer.GetText();
}

// The same text inside an RTF document, expanded there and read back from the RTF written afterwards.
wxString ExpandInRtf(const wxString& text, Sources& sources) {
    // Wraps the text as a one-format RTF document, expands it in the rich buffer, then saves and
    // reparses the result. This shows that the expanded text also survives the RTF writer.
    qm::RtfTextBuffer buffer;
    // `EXPECT` rather than `ASSERT` is used because gtest's fatal assertions can only be used in
    // functions returning `void`.
    EXPECT_TRUE(buffer.LoadRtfBytes(qm::WriteRtf(qm::RtfDocument::FromPlainText(text))));
    ExpandSnippetMacros(buffer, sources.Context());
    qm::RtfDocument back;
    EXPECT_TRUE(qm::ReadRtfBytes(buffer.SaveRtf(), back));
    // The reparsed text must equal the buffer's own text, so nothing is lost between editing and
    // saving.
    EXPECT_EQ(back.GetText(), buffer.GetText());
    return back.GetText();
}

// Returns an empty string when `n` is 0 or negative.
wxString Repeat(const wxString& s, int n) {
    wxString out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

} // namespace

TEST(SnippetMacros, EdgeCasesInPlainTextAndInRtf) {
    // Date and time as the fixed clock gives them under the C locale. The invalid-format text
    // keeps its surrounding spaces exactly.
    const wxString date = "03/04/26";
    const wxString time = "05:06:07";
    const wxString invalid = " <Invalid EXTTIME format> ";
    struct Case {
        wxString text;
        wxString expected;
    } cases[] = {
        {"{{date}} {{Date}} {{DATE}}", date + " " + date + " " + date},
        {"{{DATE extra}}", date},
        {"{{DATES}} {{ DATE}} {{DATE", "{{DATES}} {{ DATE}} {{DATE"},
        {"{{DATE}} {{TIME}} {{EXTIME %H:%M:%S}}", date + " " + time + " " + time},
        {"[{{EXTIME}}] [{{EXTIME    }}]", "[" + date + " " + time + "] [" + date + " " + time + "]"},
        {"[{{EXTIME %H:%M }}]", "[05:06 ]"},
        {"[{{EXTIME %Q}}] [{{EXTIME %}}]", "[" + invalid + "] [" + invalid + "]"},
        {"{{EXTIME 100%}}", "100"},
        {"{{EXTIME %#x}}", "Wednesday, March 04, 2026"},
        {"{{EXTIME %#c}}", "Wednesday, March 04, 2026 05:06:07"},
        {"{{EXTIME %#d.%#m.%Y %#H:%M %#j}}", "4.3.2026 5:06 63"},
        {"a{{REMARK see {{DATE}} }}b", "ab"},
        {"{{REMARK a {{OTHER}} b}}", " b}}"},
        {"{{REMARK open {{REMARK x}}", "{{REMARK open {{REMARK x}}"},
        {"{{RANDOM}} {{RANDOM 5}} {{RANDOM 7, 7}} {{RANDOM -5, 5}}", "1 1 7 -5"},
        {"{{RANDOM 10, 5}} {{RANDOM abc}}", "ERROR_RANDOM_PARAMETERS ERROR_RANDOM_PARAMETERS"},
        {"[{{CLIPTEXT 1}}] [{{CLIPTEXT 2}}] [{{CLIPTEXT 9}}] [{{CLIPTEXT -3}}]", "[newest] [older] [] [newest]"},
        {"[{{CLIPTEXT 0}}] [{{CLIPTEXT x}}]", "[] []"},
        {"[{{CLIPTEXT = 12}}] [{{CLIPTEXT =13}}] [{{CLIPTEXT =0}}]", "[twelve] [] []"},
        {"<{{CLIPTEXT}}> <{{cliptext  }}>", "<AB> <AB>"},
        {"{{ENVVAR  NAME }}/{{ENVVAR UNSET}}", "value/"},
        {"{{RANDOM 1, {{ENVVAR FIVE}}}}", "1"},
        {"[{{CLIPTEXT {{RANDOM 1, 5}}}}]", "[]"},
        {"{{OTHER}} {{DATE}}", "{{OTHER}} " + date},
        {"{{{DATE}}}", "{" + date + "}"},
        {"{{DATE\t}}{{TIME\n}}", date + time},
    };
    // Every case runs twice, first through the plain buffer and then through the RTF buffer, with
    // the same expectations.
    for (int inRtf = 0; inRtf < 2; ++inRtf) {
        for (const auto& c : cases) {
            Sources sources;
            // The clipboard value contains `CLIPTEXT` macros of its own. The table expects "<AB>"
            // for it.
            sources.clipboard = "A{{CLIPTEXT}}B{{cliptext}}";
            // Newest first. The table expects `{{CLIPTEXT 1}}` to give "newest" and `{{CLIPTEXT
            // 2}}` to give "older".
            sources.history = {"newest", "older"};
            // Only id 12 is known, so `{{CLIPTEXT =13}}` expands to nothing.
            sources.historyById[12] = "twelve";
            sources.environment["NAME"] = "value";
            // Used inside `{{RANDOM 1, {{ENVVAR FIVE}}}}`, so the inner macro must be expanded
            // before `RANDOM` reads its range. With `draw` 0 that yields "1".
            sources.environment["FIVE"] = "5";
            wxString got = inRtf ? ExpandInRtf(c.text, sources) : ExpandPlain(c.text, sources);
            // The prefix tells which of the two paths failed.
            EXPECT_EQ(got, c.expected) << (inRtf ? "RTF: " : "plain: ") << c.text;
            EXPECT_EQ(sources.nowCalls, 1) << c.text;
        }
    }
}

TEST(SnippetMacros, ValuesThatBringTheirMacroBackStopAtTheLimits) {
    Sources sources;
    sources.clipboard = "x{{ClipText}}";
    // A value that reproduces its own macro keeps expanding only up to a bound. Here that is 303
    // copies of "x", after which the macro is left as literal text, in its original case.
    EXPECT_EQ(ExpandPlain("{{CLIPTEXT}}", sources), Repeat("x", 303) + "{{ClipText}}");

    sources.environment["SAME"] = "y{{ENVVAR SAME}}";
    EXPECT_EQ(ExpandPlain("{{ENVVAR SAME}}", sources), Repeat("y", 303) + "{{ENVVAR SAME}}");

    // A macro brought in by a later kind's value waits for the next pass; an earlier kind's value is expanded in
    // the same pass.
    sources.environment["D"] = "{{DATE}}";
    sources.environment["C"] = "{{CLIPTEXT}}";
    sources.clipboard = "{{ENVVAR D}}";
    // Trace: `{{ENVVAR C}}` gives `{{CLIPTEXT}}`, which gives `{{ENVVAR D}}`, which gives
    // `{{DATE}}`, which ends as the date.
    EXPECT_EQ(ExpandPlain("{{ENVVAR C}}", sources), "03/04/26");
}

TEST(SnippetMacros, RandomStaysInItsRange) {
    Sources sources;
    // Built once. Changing `sources.draw` below still takes effect, because the `Random` callback
    // reads the field through the captured pointer.
    MacroContext context = sources.Context();
    struct Case {
        const char* argument;
        long long min;
        long long max;
    } cases[] = {
        {"", 1, 99},
        {"5", 1, 5},
        {"1, 5", 1, 5},
        {"-5, 5", -5, 5},
        {"0, 32767", 0, 32767},
        {"0, 32768", 0, 32768},
        {"-2147483648, 2147483647", INT_MIN, INT_MAX},
        {"99999999999, 99999999999", INT_MAX, INT_MAX},
    };
    // Zero, negative, mid-range and extreme draws must each still map into every range in the
    // table.
    for (int draw : {0, 1, 16383, 32767, 32768, -1, INT_MAX}) {
        sources.draw = draw;
        for (const auto& c : cases) {
            long long value = 0;
            wxString result = qm::GetRandomValue(c.argument, context);
            // A non-numeric result stops the test at once, since the range checks below would be
            // meaningless.
            ASSERT_TRUE(result.ToLongLong(&value)) << result;
            EXPECT_GE(value, c.min) << c.argument << " draw " << draw;
            EXPECT_LE(value, c.max) << c.argument << " draw " << draw;
        }
    }
    // The real generator: many draws of {{RANDOM 1, 5}} stay within 1..5 and reach both ends.
    MacroContext real;
    std::set<wxString> seen;
    for (int i = 0; i < 2000; ++i) {
        wxString v = qm::GetRandomValue("1, 5", real);
        ASSERT_TRUE(v == "1" || v == "2" || v == "3" || v == "4" || v == "5") << v;
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST(SnippetMacros, FindMacroAndCountNestedMacros) {
    struct Case {
        const char* text;
        const char* name;
        bool found;
        long start;
        long end;
        const char* argument;
    } cases[] = {
        {"ab{{EXTIME %H }}c", "ExTime", true, 2, 16, "%H "},
        {"{{DATE}}", "date", true, 0, 8, ""},
        {"{{REMARK {{DATE}} {{TIME x}} }}!", "Remark", true, 0, 31, "{{DATE}} {{TIME x}} "},
        {"{{REMARK {{DATE}}", "Remark", false, 0, 0, ""},
        {"{{REMARK {{DATES}} x}}", "Remark", true, 0, 18, "{{DATES"},
        {"{{DATE", "Date", false, 0, 0, ""},
        {"{{DATE ", "Date", false, 0, 0, ""},
        {"x{{{DATE}}", "Date", true, 2, 10, ""},
    };
    for (const auto& c : cases) {
        long start = -1;
        long end = -1;
        wxString argument;
        bool found = qm::FindMacro(c.text, c.name, start, end, argument);
        EXPECT_EQ(found, c.found) << c.text;
        // Positions and argument are compared only when both sides agree a macro was found.
        if (found && c.found) {
            EXPECT_EQ(start, c.start) << c.text;
            EXPECT_EQ(end, c.end) << c.text;
            EXPECT_EQ(argument, c.argument) << c.text;
        }
    }
    // Per these cases, openings of known names count even when unclosed, in any case, and followed
    // by "}}", a space, a tab or the end of the text: four here.
    EXPECT_EQ(qm::CountNestedMacros("{{DATE}} {{time x {{ClipText\t{{EXTIME"), 4u);
    // A misspelt name, a space after the braces, an unknown name and a single closing brace all
    // count as zero.
    EXPECT_EQ(qm::CountNestedMacros("{{DATES}} {{ DATE}} {{OTHER}} {{DATE}"), 0u);
}

TEST(SnippetMacros, RichTextKeepsTheFormatOfTheMacro) {
    Sources sources;
    qm::RtfTextBuffer buffer;
    // The escaped braces are literal text inside the bold group, so the macro text sits in one
    // bold run.
    ASSERT_TRUE(buffer.LoadRtfBytes(std::string(R"({\rtf1 Today: {\b \{\{DATE\}\}} end})")));
    ExpandSnippetMacros(buffer, sources.Context());
    const auto& runs = buffer.GetDocument().paragraphs.at(0).runs;
    // The expanded date replaces the bold run's text. The runs before and after keep their own
    // formats.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Today: ");
    EXPECT_EQ(runs[1].text, "03/04/26");
    EXPECT_TRUE(runs[1].format.bold);
    EXPECT_FALSE(runs[2].format.bold);

    // A macro whose text is split across groups still expands.
    ASSERT_TRUE(buffer.LoadRtfBytes(std::string(R"({\rtf1 x\{\{{\i DA}T{\ul E}\}\}y})")));
    ExpandSnippetMacros(buffer, sources.Context());
    EXPECT_EQ(buffer.GetText(), "x03/04/26y");
}

TEST(SnippetMacros, ClipTextWithLineBreaksBracesAndUmlautsIsWrittenAsRtf) {
    Sources sources;
    // A CR LF pair, braces, a backslash and a non-ASCII letter, each of which needs special
    // handling when written as RTF.
    sources.clipboard = wxString::FromUTF8("l1\r\n{b}\\ ü");
    qm::RtfTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadRtfBytes(std::string(R"({\rtf1\qc A{\b \{\{CLIPTEXT\}\}}Z})")));
    ExpandSnippetMacros(buffer, sources.Context());
    std::string rtf = buffer.SaveRtf();
    // The line break in the value becomes a paragraph break.
    EXPECT_NE(rtf.find("\\par"), std::string::npos) << rtf;
    // Braces and backslash are escaped, and the letter is written as a Unicode escape (code point
    // 252) so the output stays 7-bit.
    EXPECT_NE(rtf.find("\\{b\\}\\\\ \\u252?"), std::string::npos) << rtf;

    qm::RtfDocument back;
    ASSERT_TRUE(qm::ReadRtfBytes(rtf, back));
    // The CR LF pair reads back as a single "\n".
    EXPECT_EQ(back.GetText(), wxString::FromUTF8("Al1\n{b}\\ üZ"));
    ASSERT_EQ(back.paragraphs.size(), 2u);
    // The paragraph created by the break keeps the `\qc` alignment of the paragraph it was split
    // from.
    EXPECT_EQ(back.paragraphs[1].alignment, qm::RtfAlignment::Centre);
    // The value's text after the break is still bold like the macro, while the trailing "Z" keeps
    // its non-bold format.
    EXPECT_TRUE(back.paragraphs[1].runs.at(0).format.bold);
    EXPECT_FALSE(back.paragraphs[1].runs.back().format.bold);
}
