#include "ui/kit/ShowHtmlBox.h"
#include "ui/kit/DesktopOpen.h"

#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace {
constexpr int kHtmlWindowId = 0;
}

wxIMPLEMENT_DYNAMIC_CLASS(ShowHtmlBox, wxDialog);

wxBEGIN_EVENT_TABLE(ShowHtmlBox, wxDialog) EVT_HTML_LINK_CLICKED(kHtmlWindowId, ShowHtmlBox::OnLinkClicked)
    wxEND_EVENT_TABLE()

        ShowHtmlBox::ShowHtmlBox(wxWindow* parent, const wxString& page, const wxSize& size, int border,
                                 const wxColour& borderColour, const wxString& title, wxWindowID id, const wxPoint& pos,
                                 long style)
    : border(border), fitToPage(size == wxDefaultSize) {
    // Fitting happens before the box is shown (the page's size is known while it is hidden), so the box needs no
    // place out of sight to be made in.
    created = Create(parent, id, title, pos, size, style, "dialog");
    if (!created)
        return;
    CreateControls(page, borderColour);
    if (!fitToPage)
        Centre(wxBOTH);
    // A busy window manager may put the box where it likes once it maps it; a move after that is honoured.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown())
            CallAfter([this] { Centre(wxBOTH); });
        event.Skip();
    });
}

void ShowHtmlBox::CreateControls(const wxString& page, const wxColour& borderColour) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    htmlWindow = new wxHtmlWindow(this, kHtmlWindowId, wxDefaultPosition, wxDefaultSize,
                                  wxHW_NO_SELECTION | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE, "htmlWindow");
    htmlWindow->SetBorders(0);
    sizer->Add(htmlWindow, 1, wxEXPAND | wxALL, border);
    if (border > 0)
        SetBackgroundColour(borderColour);
    htmlWindow->SetPage(page);
    htmlWindow->SetBorders(0);
    SetSizer(sizer);
    htmlWindow->Bind(wxEVT_CHAR, &ShowHtmlBox::OnHtmlChar, this);
}

void ShowHtmlBox::FitToPage() {
    Layout();
    // The page is laid out at the window's width when the window is sized; its cells then give the page's size.
    wxSizeEvent resized(htmlWindow->GetSize(), htmlWindow->GetId());
    resized.SetEventObject(htmlWindow);
    htmlWindow->GetEventHandler()->ProcessEvent(resized);
    const wxHtmlContainerCell* cells = htmlWindow->GetInternalRepresentation();
    const wxSize page = cells ? wxSize(cells->GetWidth(), cells->GetHeight()) : htmlWindow->GetVirtualSize();
    const wxSize size(page.x + 2 * border, page.y + 2 * border);
    // wx hands GTK a size only when it changes, and GTK shows a dialog made with the default size at its natural
    // size (1 x 1 here) unless it was given one.
    if (GetClientSize() == size)
        SetClientSize(size + wxSize(1, 1));
    SetClientSize(size);
    Centre(wxBOTH);
}

int ShowHtmlBox::ShowModal() {
    if (fitToPage)
        FitToPage();
    htmlWindow->SetFocus();
    return wxDialog::ShowModal();
}

void ShowHtmlBox::OnLinkClicked(wxHtmlLinkEvent& event) {
    clickedLink = event.GetLinkInfo().GetHref();
    if (clickedLink == "close")
        EndDialog(wxID_CANCEL);
    else if (clickedLink.StartsWith("_"))
        EndDialog(wxID_OK);
    else
        qm::kit::OpenWithDesktop(clickedLink);
    // Not skipped: the page never follows a link itself.
}

void ShowHtmlBox::OnHtmlChar(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        Close();
        break;
    default:
        event.Skip();
    }
}
