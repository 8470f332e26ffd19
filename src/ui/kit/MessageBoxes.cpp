#include "ui/kit/MessageBoxes.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/generic/logg.h>
#include <wx/log.h>
#include <wx/msgdlg.h> // with the generic box
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

// How wide a line of a message grows, in average characters.
constexpr int kWrapCharacters = 60;

// What the window manager draws beside a title: the window's icon and its buttons, with some room to spare.
constexpr int kTitleBarExtrasDip = 150;

// The toolkit's own box on GTK leaves the title out when it is "Message", gets so narrow that the window manager cuts
// a short title, and stretches a single button over its whole width. The generic box keeps its title, leaves room
// for it, and puts its buttons at the right.
class TitledMessageDialog : public wxGenericMessageDialog {
public:
    TitledMessageDialog(wxWindow* parent, const wxString& message, const wxString& caption, long style)
        : wxGenericMessageDialog(parent, message, caption, style) {
        // Yes and No without Cancel: Escape and the close button answer No.
        if ((style & wxYES_NO) && !(style & wxCANCEL))
            SetEscapeId(wxID_NO);
        // As GTK's own box: the default button has the keyboard focus. The generic box makes OK the default and
        // gives it the focus whatever the style says. Moved at once, not later from the loop: a key pressed as soon
        // as the box is up, on a machine too busy to get to idle work, must already answer as the default button.
        Bind(wxEVT_SHOW, [this, style](wxShowEvent& event) {
            event.Skip();
            if (!event.IsShown())
                return;
            auto* cancel = wxDynamicCast(FindWindow(wxID_CANCEL), wxButton);
            if (cancel && (style & wxCANCEL_DEFAULT))
                cancel->SetDefault();
            if (auto* button = wxDynamicCast(GetDefaultItem(), wxButton))
                button->SetFocus();
        });
    }

protected:
    void AddMessageDialogDetails(wxSizer* sizer) override {
        // The generic box keeps each line of the message whole: a long one, a path in it, say, would make the box
        // as wide as the screen. Wrapped as GTK's own box wraps.
        const int wrapWidth = GetCharWidth() * kWrapCharacters;
        for (wxWindow* child : GetChildren())
            if (auto* text = wxDynamicCast(child, wxStaticText))
                text->Wrap(wrapWidth);
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.MakeBold(); // as title bars mostly draw it
        int width = 0;
        GetTextExtent(GetTitle(), &width, nullptr, nullptr, nullptr, &font);
        sizer->Add(width + FromDIP(kTitleBarExtrasDip), 0);
    }
};

int ToAnswer(int id, long style) {
    switch (id) {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_HELP:
        return wxHELP;
    case wxID_OK:
        return wxOK;
    case wxID_CANCEL:
        return wxCANCEL;
    default: // ended from outside: as if the user had cancelled it
        return CancelledAnswer(style);
    }
}

class MessageBoxLog : public wxLogGui {
protected:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override {
        ShowMessageBox(message, title, wxOK | style);
    }
    // The toolkit's own dialog for several pending messages would not go when the session ends: one box lists them,
    // in the order they came.
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt&, const wxArrayLong&,
                                   const wxString& title, int style) override {
        ShowMessageBox(wxJoin(messages, '\n', '\0'), title, wxOK | style);
    }
};

} // namespace

int CancelledAnswer(long style) {
    if (style & wxCANCEL)
        return wxCANCEL;
    return (style & wxNO) ? wxNO : wxOK;
}

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) {
    if (const MessageBoxHandler& handler = Handler())
        return handler(message, caption, style, parent);
    // As wxMessageBox: a question mark with Yes, else the information sign, unless an icon is named or refused.
    if (!(style & (wxICON_MASK | wxICON_NONE)))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    TitledMessageDialog dialog(parent, message, caption, style);
    return ToAnswer(dialog.ShowModal(), style);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

wxLog* MakeMessageBoxLog() {
    return new MessageBoxLog;
}
