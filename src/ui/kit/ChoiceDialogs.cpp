#include "ui/kit/ChoiceDialogs.h"

// Made in two steps: the base class's constructor would create its own list, not the one below.
SingleChoiceDialog::SingleChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                                       const wxArrayString& choices) {
    Create(parent, message, caption, choices);
}

wxListBoxBase* SingleChoiceDialog::CreateList(int n, const wxString* choices, long styleLbox) {
    return wxSingleChoiceDialog::CreateList(n, choices, styleLbox & ~wxLB_ALWAYS_SB);
}

MultiChoiceDialog::MultiChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                                     const wxArrayString& choices) {
    Create(parent, message, caption, choices);
}

wxListBoxBase* MultiChoiceDialog::CreateList(int n, const wxString* choices, long styleLbox) {
    return wxMultiChoiceDialog::CreateList(n, choices, styleLbox & ~wxLB_ALWAYS_SB);
}
