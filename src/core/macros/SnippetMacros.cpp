#include "core/macros/SnippetMacros.h"

#include "core/LiveOptions.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/MyClipboardBase.h"
#include "core/history/MyDataProvider.h"
#include "core/clip/Utf16Text.h"
#include "core/macros/ExTimeFormat.h"

#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>

namespace qm {

namespace {

struct DefaultReaders {
    std::function<wxString()> clipboard;
    std::function<wxString(int)> atOffset;
    std::function<wxString(int)> byId;
};

DefaultReaders& Readers() {
    static DefaultReaders readers;
    return readers;
}

// The known names, in the order of the expansion passes.
constexpr const wchar_t* kMacroNames[] = {L"Remark", L"ClipText", L"EnvVar", L"Random", L"ExTime", L"Date", L"Time"};
constexpr size_t kLongestName = 8;

// White space as a regular expression's \s knows it.
bool IsSpace(wchar_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool IsTrimSpace(wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

wxString TrimBoth(const wxString& s) {
    size_t begin = 0;
    size_t end = s.length();
    while (begin < end && IsTrimSpace(s[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimSpace(s[end - 1])) {
        --end;
    }
    return s.Mid(begin, end - begin);
}

wxString TrimRight(const wxString& s) {
    size_t end = s.length();
    while (end > 0 && IsTrimSpace(s[end - 1])) {
        --end;
    }
    return s.Left(end);
}

// Leading white space skipped, an optional sign and the digits up to the first other character; no digits read
// as 0, and values beyond the int range stop at its ends.
int ReadNumber(const wxString& s) {
    size_t i = 0;
    while (i < s.length() && IsTrimSpace(s[i])) {
        ++i;
    }
    bool negative = false;
    if (i < s.length() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < s.length() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = std::min(value * 10 + (s[i].GetValue() - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    value = negative ? -value : std::min(value, static_cast<long long>(INT_MAX));
    return static_cast<int>(value);
}

wchar_t AsciiLower(wchar_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<wchar_t>(c + ('a' - 'A')) : c;
}

// "{{" and the name at pos, followed by white space or "}}" inside [0, end), or by end itself when endCounts.
bool OpeningAt(const wchar_t* s, size_t end, size_t pos, const wchar_t* name, size_t length, bool endCounts) {
    if (pos + 2 + length > end || s[pos] != '{' || s[pos + 1] != '{') {
        return false;
    }
    for (size_t k = 0; k < length; ++k) {
        if (AsciiLower(s[pos + 2 + k]) != AsciiLower(name[k])) {
            return false;
        }
    }
    size_t after = pos + 2 + length;
    if (after == end) {
        return endCounts;
    }
    return IsSpace(s[after]) || (s[after] == '}' && after + 1 < end && s[after + 1] == '}');
}

// Counts the known openings in s[begin, end), left to right without overlap; end counts as the end of the text.
size_t CountOpenings(const wchar_t* s, size_t begin, size_t end) {
    size_t count = 0;
    size_t i = begin;
    while (i + 2 <= end) {
        bool matched = false;
        if (s[i] == '{' && s[i + 1] == '{') {
            for (const wchar_t* name : kMacroNames) {
                size_t length = std::wcslen(name);
                if (OpeningAt(s, end, i, name, length, true)) {
                    ++count;
                    i += 2 + length;
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) {
            ++i;
        }
    }
    return count;
}

// FindMacro with the search for the opening started at searchFrom; the caller knows no opening of the name
// starts before it.
bool FindMacroFrom(const wxString& text, const wxString& name, size_t searchFrom, long& start, long& end,
                   wxString& argument) {
    const wxStringCharType* s = text.wx_str();
    const size_t n = text.length();
    const wchar_t* nm = name.wc_str();
    const size_t length = name.length();

    size_t pos = searchFrom;
    while (pos + 2 + length <= n && !OpeningAt(s, n, pos, nm, length, false)) {
        ++pos;
    }
    if (pos + 2 + length > n) {
        return false;
    }
    const size_t nameEnd = pos + 2 + length;
    const size_t argBegin = nameEnd + 1;
    size_t from = nameEnd;
    size_t level = 0;
    size_t nested = 0;
    size_t countedUpTo = argBegin;
    for (;;) {
        if (n < 2 || from > n - 2) {
            return false;
        }
        size_t close = from;
        while (close + 1 < n && !(s[close] == '}' && s[close + 1] == '}')) {
            ++close;
        }
        if (close + 1 >= n) {
            return false;
        }
        if (close == nameEnd) {
            start = static_cast<long>(pos);
            end = static_cast<long>(close + 2);
            argument.clear();
            return true;
        }
        ++level;
        // Extending the argument to a later "}}" only adds openings behind the part already counted.
        nested += CountOpenings(s, countedUpTo, close);
        countedUpTo = close;
        if (nested >= level) {
            from = close + 2;
            continue;
        }
        start = static_cast<long>(pos);
        end = static_cast<long>(close + 2);
        argument = text.Mid(argBegin, close - argBegin);
        return true;
    }
}

} // namespace

MacroContext::MacroContext()
    : ClipboardText([] { return Readers().clipboard ? Readers().clipboard() : ::GetClipboardText(); }),
      HistoryTextAtOffset([](int offset) { return Readers().atOffset ? Readers().atOffset(offset) : wxString(); }),
      HistoryTextById([](int id) { return Readers().byId ? Readers().byId(id) : wxString(); }),
      EnvironmentVariable([](const wxString& name) -> std::optional<wxString> {
          wxString value;
          if (!name.empty() && wxGetEnv(name, &value)) {
              return value;
          }
          return std::nullopt;
      }),
      // 15 bits whatever the runtime's RAND_MAX: the Random formula is made for a generator of 0..32767.
      Random([] { return static_cast<int>(static_cast<long long>(std::rand()) * 32768 / (RAND_MAX + 1LL)); }),
      Now([] { return wxDateTime::Now(); }), LocaleName([] { return GetLiveOptions().LocateForExTime; }) {}

void SetMacroClipboardReader(std::function<wxString()> reader) {
    Readers().clipboard = std::move(reader);
}

void SetMacroHistoryReaders(std::function<wxString(int offset)> atOffset, std::function<wxString(int id)> byId) {
    Readers().atOffset = std::move(atOffset);
    Readers().byId = std::move(byId);
}

void SetMacroHistoryProvider(std::function<MyDataProvider*()> provider) {
    constexpr std::uint32_t kUnicodeText = 13;
    auto textOf = [](const std::shared_ptr<MCContentDataBase>& clip) {
        std::shared_ptr<MCFormatData> format = clip ? clip->GetFormat(kUnicodeText) : nullptr;
        return format ? DecodeUtf16Le(format->Bytes(), format->Size()) : wxString();
    };
    SetMacroHistoryReaders(
        [provider, textOf](int offset) {
            MyDataProvider* history = provider ? provider() : nullptr;
            return history ? textOf(history->GetClipboardContentDataForLastMinusNClip(offset)) : wxString();
        },
        [provider, textOf](int id) {
            MyDataProvider* history = provider ? provider() : nullptr;
            return history ? textOf(history->GetClipboardContentDataBase(id, true)) : wxString();
        });
}

bool FindMacro(const wxString& text, const wxString& name, long& start, long& end, wxString& argument) {
    return FindMacroFrom(text, name, 0, start, end, argument);
}

size_t CountNestedMacros(const wxString& text) {
    return CountOpenings(text.wx_str(), 0, text.length());
}

wxString GetClipTextValue(const wxString& argument, const MacroContext& context) {
    wxString arg = TrimBoth(argument);
    if (arg.empty()) {
        wxString text = context.ClipboardText ? context.ClipboardText() : wxString();
        text.Replace("{{CLIPTEXT}}", wxString());
        text.Replace("{{cliptext}}", wxString());
        return text;
    }
    if (arg[0] == '=') {
        int id = ReadNumber(arg.Mid(1));
        if (id == 0 || !context.HistoryTextById) {
            return wxString();
        }
        return context.HistoryTextById(id);
    }
    int n = ReadNumber(arg);
    if (n == 0 || !context.HistoryTextAtOffset) {
        return wxString();
    }
    // A negative n names an offset before the newest clip, which the history reads as the newest.
    return context.HistoryTextAtOffset(n > 0 ? n - 1 : 0);
}

wxString GetRandomValue(const wxString& argument, const MacroContext& context) {
    long long min = 1;
    long long max = 99;
    wxString arg = TrimBoth(argument);
    if (!arg.empty()) {
        int comma = arg.Find(',');
        if (comma == wxNOT_FOUND) {
            max = ReadNumber(TrimRight(arg));
        } else {
            min = ReadNumber(TrimRight(arg.Left(static_cast<size_t>(comma))));
            max = ReadNumber(TrimRight(arg.Mid(static_cast<size_t>(comma) + 1)));
        }
    }
    if (min > max) {
        return "ERROR_RANDOM_PARAMETERS";
    }
    // The draw is folded into 0..32767 and the arithmetic done in 64 bits, so that every range, the full int
    // span included, gives a value between min and max.
    long long r = context.Random ? context.Random() : 0;
    r = ((r % 32768) + 32768) % 32768;
    const long long width = max - min + 1;
    const long long d = 32767 / width + 1;
    const long long value = min + static_cast<long long>(static_cast<double>(r) / static_cast<double>(d));
    return wxString::Format("%lld", std::clamp(value, min, max));
}

void ExpandSnippetMacros(TextBuffer& buffer, const MacroContext& context) {
    wxDateTime now = context.Now ? context.Now() : wxDateTime::Now();
    if (now.IsValid()) {
        now.SetMillisecond(0);
    }
    const wxString locale = context.LocaleName ? context.LocaleName() : wxString();

    struct Kind {
        const wchar_t* name;
        int limit; // replacements per pass; 0 for none
        std::function<wxString(const wxString&)> value;
    };
    const Kind kinds[] = {
        {L"Remark", 0, [](const wxString&) { return wxString(); }},
        {L"ClipText", 101, [&](const wxString& arg) { return GetClipTextValue(arg, context); }},
        {L"EnvVar", 101,
         [&](const wxString& arg) {
             std::optional<wxString> value =
                 context.EnvironmentVariable ? context.EnvironmentVariable(TrimBoth(arg)) : std::nullopt;
             return value.value_or(wxString());
         }},
        {L"Random", 0, [&](const wxString& arg) { return GetRandomValue(arg, context); }},
        {L"ExTime", 201, [&](const wxString& arg) { return FormatExTime(arg, locale, now); }},
        {L"Date", 201, [&](const wxString&) { return FormatExTime("%x", locale, now); }},
        {L"Time", 201, [&](const wxString&) { return FormatExTime("%X", locale, now); }},
    };

    wxString text = buffer.GetText();
    for (int pass = 0; pass < 3; ++pass) {
        for (const Kind& kind : kinds) {
            size_t searchFrom = 0;
            for (int count = 0; kind.limit == 0 || count < kind.limit; ++count) {
                long start = 0;
                long end = 0;
                wxString argument;
                if (!FindMacroFrom(text, kind.name, searchFrom, start, end, argument)) {
                    break;
                }
                // Two steps, so that the value takes the format of the macro's own text.
                buffer.Replace(start + 1, end, kind.value(argument));
                buffer.Replace(start, start + 1, wxString());
                text = buffer.GetText();
                // The text before start is unchanged, so no opening of this name can begin much before it: the
                // next search starts there instead of at the beginning, which gives the same first match.
                searchFrom = static_cast<size_t>(std::max(0L, start - static_cast<long>(kLongestName + 4)));
            }
        }
    }
}

} // namespace qm
