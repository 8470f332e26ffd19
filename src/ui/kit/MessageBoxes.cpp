#include "ui/kit/MessageBoxes.h"

#include <wx/msgdlg.h>

namespace {
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) {
    if (const MessageBoxHandler& handler = Handler())
        return handler(message, caption, style, parent);
    return wxMessageBox(message, caption, style, parent);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}
