// A small modal box that shows one HTML page in a coloured frame and lets its links act as buttons: "close" closes
// it, a target starting with "_" closes it with OK for the caller to act on, any other link opens in the browser.
// Made with the default size, it fits itself to the page before it is shown.
#pragma once

#include <wx/dialog.h>

class wxHtmlLinkEvent;
class wxHtmlWindow;
class wxKeyEvent;

class ShowHtmlBox : public wxDialog {
public:
    ShowHtmlBox() = default;
    ShowHtmlBox(wxWindow* parent, const wxString& page, const wxSize& size, int border, const wxColour& borderColour,
                const wxString& title, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                long style = wxBORDER_NONE);

    // wxID_OK for a "_" link (read clickedLink), wxID_CANCEL for "close", Enter, Esc and the close box.
    int ShowModal() override;

    bool created = false;
    wxHtmlWindow* htmlWindow = nullptr;
    wxString clickedLink;
    int border = 0;
    bool fitToPage = false;

private:
    void CreateControls(const wxString& page, const wxColour& borderColour);
    // Sizes the box to the page plus the frame and centres it.
    void FitToPage();
    void OnLinkClicked(wxHtmlLinkEvent& event);
    void OnHtmlChar(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS(ShowHtmlBox);
    wxDECLARE_EVENT_TABLE();
};
