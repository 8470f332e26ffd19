#include "ui/shell/MainFrame.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "ui/kit/WindowManagerHelper.h"
#include "utility/Utilities.h"

#include <wx/config.h>
#include <wx/frame.h>

#include <cmath>

namespace {
// Stands in for the main window until it exists: same id, title, size and style, and the same remembered place.
class PlaceholderMainFrame : public wxFrame {
public:
    PlaceholderMainFrame() {
        const double scale = GetMainFrameScale();
        wxPoint position = wxDefaultPosition;
        wxSize size(static_cast<int>(std::lround(450 * scale)), static_cast<int>(std::lround(730 * scale)));
        m_layout = new WindowManagerHelper(this, "SelDlg");
        m_layout->RestoreLayout(position, size);
        Create(nullptr, 10000, "Quillmere", position, size,
               (wxDEFAULT_FRAME_STYLE & ~wxMAXIMIZE_BOX) | wxWANTS_CHARS, "frame");
        m_layout->RestorePositionAfterShow(position);
        PushEventHandler(m_layout);
    }

    ~PlaceholderMainFrame() override { PopEventHandler(true); }

    // The place is saved when the window goes for good (closed, or the session ends), while the configuration
    // still exists.
    bool Destroy() override {
        if (!m_saved) {
            m_saved = true;
            m_layout->SaveLayout();
        }
        return wxFrame::Destroy();
    }

private:
    WindowManagerHelper* m_layout = nullptr;
    bool m_saved = false;
};
} // namespace

void StartMainFrame() {
    if (auto* config = wxConfigBase::Get(false))
        qm::GetLiveOptions().Load(*config);
    auto* frame = new PlaceholderMainFrame;
    pMainFrame = frame;
    frame->Bind(wxEVT_DESTROY, [frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame && pMainFrame == frame)
            pMainFrame = nullptr;
        event.Skip();
    });
    frame->Show();
}
