/*
 * Builds and reads the Exec command line and the autostart text of desktop entry files.
 * BuildDesktopExec quotes and escapes each argument, doubles percent signs, then applies the
 * file's string escapes to the whole line. ParseDesktopExec undoes those string escapes when
 * asked, then splits the line on spaces and quotes. BuildAutostartEntry places that Exec value in
 * a fixed [Desktop Entry] text. FindDesktopEntryValue returns one key's value with its escapes
 * kept, the form ParseDesktopExec reads with `unescape` set.
 */
#include "platform/api/DesktopEntry.h"

#include <sstream>

namespace qm::platform {

namespace {

// Characters that make an Exec argument need quotes.
bool IsReserved(char c) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    return reserved.find(c) != std::string::npos;
}

// The file's general string escapes: a backslash is written doubled.
std::string EscapeString(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// Handles \s \n \t \r and \\; any other backslash pair is kept whole (\" stays \"), so the Exec
// quoting escapes reach the Exec parser intact. A backslash as the last character gives nullopt.
std::optional<std::string> UnescapeString(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size())
            return std::nullopt;
        switch (s[i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += '\\';
            out += s[i];
            break;
        }
    }
    return out;
}

bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

} // namespace

std::optional<std::string> BuildDesktopExec(const std::vector<std::string>& argv) {
    // With an empty program name there is no command to start, so no Exec line is made.
    if (argv.empty() || argv[0].empty())
        return std::nullopt;
    std::string exec;
    for (const auto& arg : argv) {
        std::string quoted;
        // An empty argument must still take its place, so it is written as "".
        bool needQuotes = arg.empty();
        for (char c : arg) {
            if (IsControl(c))
                return std::nullopt;
            if (IsReserved(c))
                needQuotes = true;
            // All four characters are also reserved, so any character escaped here forces quotes
            // around the argument, where the escape is valid: a$b becomes "a\$b".
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
            // A single percent sign would start a field code, and doubled it stands for itself:
            // 50% becomes 50%%.
            if (c == '%')
                quoted += '%';
        }
        if (!exec.empty())
            exec += ' ';
        if (needQuotes)
            exec += '"' + quoted + '"';
        else
            exec += quoted;
    }
    // The line's backslashes are doubled once more for the file's string escapes, so "a\$b" is
    // stored as "a\\$b".
    return EscapeString(exec);
}

std::optional<std::vector<std::string>> ParseDesktopExec(const std::string& value, bool unescape) {
    std::string exec = value;
    if (unescape) {
        auto unescaped = UnescapeString(value);
        if (!unescaped)
            return std::nullopt;
        exec = *unescaped;
    }
    std::vector<std::string> argv;
    std::string current;
    bool inArg = false;
    // Splits on single spaces, and runs of spaces give no empty arguments. A quoted "" sets inArg
    // and so still yields an empty argument.
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (c == ' ') {
            if (inArg)
                argv.push_back(current);
            current.clear();
            inArg = false;
        } else if (c == '"') {
            inArg = true;
            for (++i;; ++i) {
                if (i >= exec.size())
                    return std::nullopt;
                if (exec[i] == '"')
                    break;
                // Inside quotes a backslash takes the next character literally, and %% stands for
                // one percent sign.
                if (exec[i] == '\\' && i + 1 < exec.size())
                    ++i;
                if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
                    ++i;
                current += exec[i];
            }
        } else if (c == '%') {
            if (i + 1 < exec.size() && exec[i + 1] == '%') {
                inArg = true;
                current += '%';
                ++i;
            } else {
                // A field code (%f, %u, ...) stands for arguments the launcher supplies; not ours.
                ++i;
            }
        } else {
            inArg = true;
            current += c;
        }
    }
    if (inArg)
        argv.push_back(current);
    // An Exec line made only of spaces or field codes names no program.
    if (argv.empty())
        return std::nullopt;
    return argv;
}

std::optional<std::string> BuildAutostartEntry(const std::string& appName, const std::vector<std::string>& argv) {
    auto exec = BuildDesktopExec(argv);
    if (!exec || appName.empty())
        return std::nullopt;
    // A control character such as a line feed in the name would end the Name line and start
    // another key.
    for (char c : appName) {
        if (IsControl(c))
            return std::nullopt;
    }
    std::ostringstream out;
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << EscapeString(appName) << "\n"
        << "Comment=Clipboard history manager\n"
        << "Exec=" << *exec << "\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    return out.str();
}

std::optional<std::string> FindDesktopEntryValue(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        // Files with CR LF line ends compare the same as files with LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Only the exact [Desktop Entry] header opens the group, and any other header closes
            // it, so keys of later groups are skipped.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup)
            continue;
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Spaces before the '=' and after it are trimmed, so "Exec = foo" gives "foo" for the key
        // Exec. A localized key such as Name[de] never matches Name. The first match is returned.
        std::string name = line.substr(0, eq);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (name != key)
            continue;
        size_t start = eq + 1;
        while (start < line.size() && line[start] == ' ')
            ++start;
        return line.substr(start);
    }
    return std::nullopt;
}

} // namespace qm::platform
