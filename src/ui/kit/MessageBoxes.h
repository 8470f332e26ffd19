// Message boxes go through one door, so that tests can answer them instead of a user.
#pragma once

#include <wx/string.h>

#include <functional>

class wxLog;
class wxWindow;

// Shows a message box as wxMessageBox does (same styles, same answers: wxYES, wxNO, wxOK, wxCANCEL, wxHELP).
int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);

// The answer of a box closed without a choice (Escape, its close button, or ended from outside when the session
// ends): Cancel when it has one, else No, else OK.
int CancelledAnswer(long style);

using MessageBoxHandler =
    std::function<int(const wxString& message, const wxString& caption, long style, wxWindow* parent)>;
// Answers message boxes with `handler` instead of showing them (an empty one shows them again); returns the handler
// that was in place.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// A log target for the toolkit's error log that shows its messages in these boxes: its own single-message box on GTK
// is a native one that nothing can end from outside, not even the end of the session.
wxLog* MakeMessageBoxLog();
