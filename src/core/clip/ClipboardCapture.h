// Reading the clipboard into a clip through the current capture policy, and what is known of the clip's source.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <wx/string.h>

#include <cstddef>

class MCContentDataBase;
class MyClipboardBase;

// Fills `clip` with the formats that CurrentFormatFilter accepts, in the clipboard's order; true when at least one
// was taken. The places for the source application, its window title and the HTML source URL may be null. Opens
// `clipboard` when it is not open and leaves it open.
bool GetClipboardContent(MyClipboardBase& clipboard, MCContentDataBase& clip, wxString* appName = nullptr,
                         wxString* appTitle = nullptr, wxString* url = nullptr);

// The application (executable name without ".exe") and top-level window title of `window`; both empty when
// unknown.
void GetClipboardOwnerInfo(qm::platform::WindowId window, wxString& appName, wxString& appTitle);

// The same steps with titles cut at the given lengths, and the title only when `appTitle` is given; a window without
// a title takes the title of the foreground window when that belongs to the same program.
void GetWindowSourceInfo(qm::platform::WindowId window, wxString& appName, wxString* appTitle,
                         std::size_t maxTitleChars, std::size_t maxForegroundTitleChars);

// The URL of the "SourceURL:" line of "HTML Format" data (read up to its first NUL), or an empty string.
wxString ExtractSourceUrl(const void* data, std::size_t size);
