// The choosers and entry dialogs go through one door, as the message boxes do (MessageBoxes.h), so that tests can
// answer them: the toolkit's dialog hook cannot fill a GTK file chooser.
#pragma once

#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/string.h>

#include <functional>
#include <optional>
#include <vector>

class wxWindow;

struct FileChooserRequest {
    wxWindow* parent = nullptr;
    wxString title;
    wxString folder;
    wxString file;
    wxString wildcard;
    long style = 0; // wxFD_OPEN or wxFD_SAVE with their flags
};

// The style of a chooser for a database file that may or may not exist yet: GTK shows a field for a new name only
// when saving; without the overwrite flag an existing file is taken without a question.
inline constexpr long kDatabaseChooserStyle = wxFD_SAVE;

// The chosen path; nothing on Cancel.
std::optional<wxString> ChooseFile(const FileChooserRequest& request);
std::optional<wxString> ChooseFolder(wxWindow* parent, const wxString& title, const wxString& folder);
// The entered text; nothing on Cancel.
std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                const wxString& value = wxString());
// The indexes chosen in a multiple-choice dialog; nothing on Cancel.
std::optional<std::vector<int>> ChooseMany(wxWindow* parent, const wxString& message, const wxString& caption,
                                           const wxArrayString& choices);

// A file filter written for Windows as this desktop needs it: "All Files (*.*)|*.*" matches every name ("*"), since
// GTK would hide the names without a dot.
wxString DesktopWildcard(const wxString& wildcard);

// Answers in place of the dialogs while set (an empty member shows the dialog); returns the handlers in place.
struct PromptHandlers {
    std::function<std::optional<wxString>(const FileChooserRequest&)> chooseFile;
    std::function<std::optional<wxString>(const wxString& title, const wxString& folder)> chooseFolder;
    std::function<std::optional<wxString>(const wxString& message, const wxString& value)> askText;
    std::function<std::optional<std::vector<int>>(const wxString& message, const wxArrayString& choices)> chooseMany;
};
PromptHandlers SetPromptHandlers(PromptHandlers handlers);
