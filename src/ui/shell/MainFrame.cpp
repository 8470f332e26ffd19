#include "ui/shell/MainFrame.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"

#include <wx/config.h>
#include <wx/frame.h>

void StartMainFrame() {
    if (auto* config = wxConfigBase::Get(false))
        qm::GetLiveOptions().Load(*config);
    // Stands in for the main window until it exists: same id, title, size and style.
    auto* frame = new wxFrame(nullptr, 10000, "Quillmere", wxDefaultPosition, wxSize(450, 730),
                              (wxDEFAULT_FRAME_STYLE & ~wxMAXIMIZE_BOX) | wxWANTS_CHARS);
    pMainFrame = frame;
    frame->Bind(wxEVT_DESTROY, [frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame && pMainFrame == frame)
            pMainFrame = nullptr;
        event.Skip();
    });
    frame->Show();
}
