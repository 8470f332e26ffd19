// Entry point. Until the application object exists this opens an empty main frame.
#include <wx/wx.h>

#include "platform/api/Platform.h"

#include <csignal>

namespace {

class QuillmereApp : public wxApp {
public:
    bool OnInit() override {
        if (!wxApp::OnInit())
            return false;
        SetAppName("Quillmere");
        qm::platform::GetPlatform();
        // wxGTK sends no session-end events: a polite kill closes the program like the window's close box.
        SetSignalHandler(SIGTERM, &QuillmereApp::OnSignal);
        SetSignalHandler(SIGHUP, &QuillmereApp::OnSignal);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Quillmere", wxDefaultPosition, wxSize(640, 480));
        frame->Show();
        return true;
    }

private:
    static void OnSignal(int) {
        if (auto* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
            top->Close(true);
        else if (wxTheApp)
            wxTheApp->ExitMainLoop();
    }
};

} // namespace

wxIMPLEMENT_APP(QuillmereApp);
