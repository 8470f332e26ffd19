// Message boxes go through one door, so that tests can answer them instead of a user.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

// Shows a message box as wxMessageBox does (same styles, same answers: wxYES, wxNO, wxOK, wxCANCEL, wxHELP).
int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);

using MessageBoxHandler =
    std::function<int(const wxString& message, const wxString& caption, long style, wxWindow* parent)>;
// Answers message boxes with `handler` instead of showing them (an empty one shows them again); returns the handler
// that was in place.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
