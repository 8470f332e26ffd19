// Desktop entry files (freedesktop.org): the text of an autostart entry and its Exec command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm::platform {

// The Exec value for an argument vector: arguments quoted where the format requires it and field-code percent
// signs doubled; nullopt when an argument holds a character an Exec line cannot carry (control characters).
std::optional<std::string> BuildDesktopExec(const std::vector<std::string>& argv);

// The argument vector of an Exec value as it stands in the file (before or after the file's string escapes,
// see `unescape`); nullopt when the quoting is broken.
std::optional<std::vector<std::string>> ParseDesktopExec(const std::string& value, bool unescape = true);

// A complete autostart entry for the program `appName` started by `argv`.
std::optional<std::string> BuildAutostartEntry(const std::string& appName, const std::vector<std::string>& argv);

// The value of `key` in the [Desktop Entry] group of a file's text, as written (escapes kept).
std::optional<std::string> FindDesktopEntryValue(const std::string& text, const std::string& key);

} // namespace qm::platform
