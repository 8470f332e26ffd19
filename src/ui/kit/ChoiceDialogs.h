// wx's choice dialogs with a list that shows its scroll bar only when the entries do not fit. wx keeps it shown by
// force, and GTK lays it out at the height of a list of a few entries, below the scroll bar's least height: a
// Gtk-CRITICAL on every show, and nothing to scroll.
#pragma once

#include <wx/choicdlg.h>

class SingleChoiceDialog : public wxSingleChoiceDialog {
public:
    SingleChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                       const wxArrayString& choices);

protected:
    wxListBoxBase* CreateList(int n, const wxString* choices, long styleLbox) override;
};

class MultiChoiceDialog : public wxMultiChoiceDialog {
public:
    MultiChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption, const wxArrayString& choices);

protected:
    wxListBoxBase* CreateList(int n, const wxString* choices, long styleLbox) override;
};
