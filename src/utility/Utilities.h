// Small helpers used across the program. None keeps state; failures show only in the result.
#pragma once

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/menuitem.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include <vector>

class wxMenu;
class wxTreeCtrl;
class wxWindow;

// A picture from the resource archive ("icons\\name.png"); the null image when it cannot be read.
wxImage LoadImageFromZip(const wxString& archiveUrl, const wxString& memberPath, wxBitmapType type);
// A UTF-8 text from the resource archive without its byte-order mark; empty when it cannot be read.
wxString ReadTextFromZip(const wxString& archiveUrl, const wxString& memberPath);

// The image type to save a picture with, chosen by the file's extension (PNG when unknown).
wxBitmapType GetBitmapTypeByExtension(const wxString& path);

// Writes the text as UTF-8 without a byte-order mark, replacing the file only once it is complete.
bool WriteTextFile(const wxString& path, const wxString& text, bool removeCarriageReturns);

// Replaces every character that cannot stand in a file name, and optionally removes trailing dots.
wxString MakeValidFileName(const wxString& name, const wxString& replacement, bool stripTrailingDots);

// Copies `path` to `path`.bak (backup) or back (restore), replacing the target; the copy is private to the user.
bool CopyToBakFile(const wxString& path, bool backup);

// True when the session starts exactly this command (no letter-case folding: Linux paths keep their case).
bool IsAutorunSet(const std::vector<wxString>& expectedCommand);
// Makes the session start `command` under the name `appName`, or stops it from doing so.
void SetAutorun(bool enable, const wxString& appName, const std::vector<wxString>& command);

// True when the user has a Russian, Ukrainian, Belarusian or Uzbek keyboard layout.
bool HasCyrillicKeyboardLayout();

// 1234567 with "," gives "1,234,567".
wxString IntToString(long value, const wxString& separator);

// A stored clip date as the lists show it: the time today, "yesterday" and the time, else the short date.
wxString FormatDateForList(const wxString& storedDate);

// Depth-first search below `start` (the root when invalid) for an item with exactly this text.
wxTreeItemId FindTreeItemByText(wxTreeCtrl* tree, const wxString& text, wxTreeItemId start = wxTreeItemId());

wxMenuItem* AppendMenuItem(wxMenu* menu, int id, const wxString& text, const wxString& helpText = wxString(),
                           const wxBitmap& bitmap = wxNullBitmap, const wxBitmap& uncheckedBitmap = wxNullBitmap,
                           wxItemKind kind = wxITEM_NORMAL, wxMenu* subMenu = nullptr);

// Connects the handler to the window and every window below it. The user data (owned by the connection) is
// given to the window itself only, so that it is deleted once.
void BindToWindowTree(wxWindow* window, int id, wxEventType eventType, wxObjectEventFunction handler,
                      wxObject* userData = nullptr, wxEvtHandler* eventSink = nullptr);

// The size of the rectangle that holds every monitor.
wxSize GetVirtualScreenSize();

// What the design's pixel sizes are multiplied by: always 1 on GTK, whose sizes are logical pixels already.
double GetMainFrameScale();

void ToLowerCase(wxString& text);
