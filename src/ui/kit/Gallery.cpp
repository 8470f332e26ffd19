#include "ui/kit/Gallery.h"

#ifdef QM_TEST_HOOKS

#include "app/AppGlobals.h"
#include "core/history/MyDataProvider.h"
#include "platform/api/Platform.h"
#include "ui/kit/CAddApplicationButton.h"
#include "ui/kit/FluentComboBox.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/kit/FluentSearchBox.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/MyRTFCtrl.h"
#include "ui/kit/PasswordFrame.h"
#include "ui/kit/PopupHelpers.h"
#include "ui/kit/PreviewTip.h"
#include "ui/kit/ThemePalette.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// What a control family gets to add its samples: the panel to create them in, and Add to place and report them.
// Families go side by side in columns, so the frame stays within a screen at GDK_SCALE=2.
class GalleryPage {
public:
    GalleryPage(wxWindow* parent, wxSizer* columns) : m_parent(parent), m_columns(columns) {}
    wxWindow* GetParent() const { return m_parent; }
    // Following controls go into a new column.
    void StartColumn() {
        m_sizer = new wxBoxSizer(wxVERTICAL);
        m_columns->Add(m_sizer);
    }
    // Places a control at its best size and lists it in the printed report, as its class name followed by
    // "/<variant>" when one is given (else "/disabled" for a disabled control).
    void Add(wxWindow* control, const std::string& variant = {}) {
        if (!m_sizer)
            StartColumn();
        m_sizer->Add(control, 0, wxALL, m_parent->FromDIP(8));
        m_controls.push_back({control, variant});
    }
    struct Entry {
        wxWindow* control;
        std::string variant;
    };
    const std::vector<Entry>& GetControls() const { return m_controls; }

private:
    wxWindow* m_parent;
    wxSizer* m_columns;
    wxSizer* m_sizer = nullptr;
    std::vector<Entry> m_controls;
};

void PrintLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// X11 screen pixels of a rectangle the toolkit gives in its logical pixels.
std::string PhysicalRect(const wxRect& r, double scale) {
    auto px = [scale](int v) { return std::to_string(static_cast<long>(std::lround(v * scale))); };
    return px(r.x) + " " + px(r.y) + " " + px(r.width) + " " + px(r.height);
}

// One function per control family; a new family adds its function to kFamilies below.

void AddIconButtons(GalleryPage& page) {
    const wxBitmapBundle icon = FluentIcons::Get(FLUENT_DISMISS_16_REGULAR, GetThemePalette().textColour, {16, 16});
    auto* button = new FluentIconButton(page.GetParent(), wxID_ANY, icon, "Clear the filter");
    page.Add(button);
    auto* disabled = new FluentIconButton(page.GetParent(), wxID_ANY, icon, "Locate");
    disabled->Enable(false);
    page.Add(disabled);
}

void AddToolBars(GalleryPage& page) {
    auto* toolBar = new wxToolBar(page.GetParent(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    const int size = 24;
    toolBar->SetToolBitmapSize(toolBar->FromDIP(wxSize(size, size)));
    toolBar->AddTool(wxID_PASTE, "Paste", ToolbarIcons::Get("paste_clipboard", size, false), "Paste");
    toolBar->AddSeparator();
    toolBar->AddTool(wxID_COPY, "", ToolbarIcons::Get("copy_clipboard", size, false), wxString());
    StyleToolBar(toolBar, size);
    toolBar->Realize();
    EnableFluentToolTipsForToolBar(toolBar);
    page.Add(toolBar);
}

void AddTextFields(GalleryPage& page) {
    auto* text = new wxTextCtrl(page.GetParent(), wxID_ANY, wxString(), wxDefaultPosition,
                                page.GetParent()->FromDIP(wxSize(200, -1)));
    page.Add(text);
}

void AddNotebooks(GalleryPage& page) {
    page.StartColumn();
    auto* notebook = new FluentNotebook(page.GetParent(), wxID_ANY);
    for (const char* caption : {"Clipboard history", "Snippets of the second database with a long name", "Work"}) {
        auto* tab = new wxPanel(notebook);
        tab->SetBackgroundColour(GetThemePalette().controlBackground);
        notebook->AddPage(tab, caption, notebook->GetPageCount() == 0);
    }
    notebook->SetMinSize(page.GetParent()->FromDIP(wxSize(400, 120)));
    page.Add(notebook);
}

void AddComboBoxes(GalleryPage& page) {
    wxArrayString choices;
    for (const char* choice : {"All formats", "Text", "Rich Text Format and HTML Format", "Pictures"})
        choices.Add(choice);
    page.Add(new FluentComboBox(page.GetParent(), wxID_ANY, choices));
    auto* disabled = new FluentComboBox(page.GetParent(), wxID_ANY, choices);
    disabled->Enable(false);
    page.Add(disabled);
    page.Add(new FluentComboBox(page.GetParent(), wxID_ANY, wxArrayString()), "empty");
}

void AddTextBoxes(GalleryPage& page) {
    const wxSize width = page.GetParent()->FromDIP(wxSize(200, -1));
    auto* text = new FluentTextCtrl(page.GetParent(), wxID_ANY, "Title");
    text->SetMinSize(width);
    page.Add(text);
    auto* search = new FluentSearchBox(page.GetParent(), wxID_ANY, "Search", true);
    search->SetMinSize(width);
    page.Add(search);
    auto* noIcon = new FluentSearchBox(page.GetParent(), wxID_ANY, "Search in snippets", false);
    noIcon->SetMinSize(width);
    page.Add(noIcon, "noicon");
}

// A tab over an encrypted history, locked: it shows the password panel until the password is given (a random one,
// made for this run; nobody is meant to unlock it).
class GalleryLockedTab : public MyTabFrameBase {
public:
    explicit GalleryLockedTab(wxWindow* parent) : MyTabFrameBase("/Tab/1") {
        ftype = MFB_CH;
        const wxString folder = DataFolder.empty() ? wxFileName::GetTempDir() + wxFILE_SEP_PATH : DataFolder;
        dbPath = folder + "gallery-locked.db";
        if (wxFileExists(dbPath))
            wxRemoveFile(dbPath);
        std::random_device random;
        MyDataProvider create;
        if (create.Open(dbPath, std::to_string(random()) + std::to_string(random())))
            create.CloseDatabase();
        Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "GalleryLockedTab");
        auto* panel = new PasswordFrame(this, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxTAB_TRAVERSAL);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        SetSizer(sizer);
        SetMinSize(FromDIP(wxSize(300, 230)));
    }
    MyDataProviderBase* GetDataProvider() override { return &provider; }
    void LoadDatabase(const wxString&) override {}

private:
    MyDataProvider provider;
};

// The add-application button, the rich-text editor with a short formatted text, and a locked tab's password panel.
void AddPanels(GalleryPage& page) {
    page.StartColumn();
    page.Add(new CAddApplicationButton(page.GetParent(), wxID_ANY, "&Add"));
    auto* editor = new MyRTFCtrl();
    const wxSize editorSize = page.GetParent()->FromDIP(wxSize(300, 140));
    editor->Create(true, page.GetParent(), wxID_ANY, wxDefaultPosition, editorSize);
    editor->SetMinSize(editorSize);
    LoadRTF(editor->pText, "{\\rtf1{\\colortbl ;\\red0\\green95\\blue184;}\\pard Plain, \\b bold\\b0 , \\i italic"
                           "\\i0 , \\cf1 blue\\cf0\\par\\pard\\qc centred\\par}");
    editor->UpdateToolbarButtons();
    page.Add(editor);
    page.StartColumn();
    page.Add(new GalleryLockedTab(page.GetParent()), "password");
}

ClipPreviewData SamplePreview() {
    ClipPreviewData data;
    data.appname = "firefox-esr";
    data.apptitle = "Release notes";
    data.url = "https://example.org/notes";
    data.labels = "Work, Reading";
    data.created = wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S");
    data.description = "Quillmere keeps what you copy.\nSearch it, star it,\npaste it again.";
    return data;
}

using GalleryFamily = void (*)(GalleryPage&);
const GalleryFamily kFamilies[] = {AddIconButtons, AddToolBars,   AddTextFields, AddTextBoxes,
                                   AddNotebooks,   AddComboBoxes, AddPanels};

class GalleryFrame : public wxFrame {
public:
    GalleryFrame() : wxFrame(nullptr, wxID_ANY, "Quillmere gallery") {
        auto* panel = new wxPanel(this);
        panel->SetBackgroundColour(GetThemePalette().windowBackground);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        m_page = std::make_unique<GalleryPage>(panel, sizer);
        for (GalleryFamily family : kFamilies)
            family(*m_page);
        panel->SetSizer(sizer);
        auto* frameSizer = new wxBoxSizer(wxVERTICAL);
        frameSizer->Add(panel, 1, wxEXPAND);
        SetSizerAndFit(frameSizer);

        Bind(wxEVT_BUTTON, [](wxCommandEvent& event) {
            if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
                PrintLine("click " + window->GetName().utf8_string());
            event.Skip();
        });
        m_poll.SetOwner(this);
        Bind(wxEVT_TIMER, &GalleryFrame::OnPoll, this);
        m_poll.Start(50);
    }

    ~GalleryFrame() override { m_poll.Stop(); }

private:
    // Reports the controls once the frame is active and the window manager has placed it (its position stays put
    // between two polls), then follows the tooltip.
    void OnPoll(wxTimerEvent&) {
        if (!m_reported) {
            // The main window may come up after us and take the focus: the gallery must be the active window for
            // tooltips and keys.
            if (!IsActive()) {
                if (m_inactiveTicks++ % 10 == 0)
                    Raise();
                return;
            }
            const wxPoint position = GetScreenPosition();
            if (!IsShownOnScreen() || position != m_lastPosition) {
                m_lastPosition = position;
                return;
            }
            m_reported = true;
            Report();
            ShowPreview();
        }
        FluentToolTip* tip = ToolTipManager::Get().GetPopup();
        const bool shown = tip && tip->IsShown();
        if (shown != m_tipShown) {
            m_tipShown = shown;
            PrintLine(shown ? "tip shown " + PhysicalRect(tip->GetScreenRect(), GetContentScaleFactor())
                            : std::string("tip hidden"));
        }
    }

    void Report() {
        const double scale = GetContentScaleFactor();
        for (const auto& [control, variant] : m_page->GetControls()) {
            std::string name = wxString(control->GetClassInfo()->GetClassName()).utf8_string();
            if (!variant.empty())
                name += "/" + variant;
            else if (!control->IsThisEnabled())
                name += "/disabled";
            PrintLine("control " + name + " " + PhysicalRect(control->GetScreenRect(), scale));
        }
        // Toolbar items by the same rectangles the tooltips hit-test.
        for (const auto& entry : m_page->GetControls()) {
            auto* toolBar = wxDynamicCast(entry.control, wxToolBar);
            auto* toolkit = toolBar ? qm::platform::GetPlatform().GetUiToolkit() : nullptr;
            if (!toolkit)
                continue;
            const auto rects = toolkit->GetToolbarItemRects(toolBar->GetHandle());
            for (size_t i = 0; i < rects.size() && i < toolBar->GetToolsCount(); ++i) {
                const wxToolBarToolBase* tool = toolBar->GetToolByPos(i);
                const char* kind = tool->IsSeparator() ? "separator" : tool->IsButton() ? "button" : "control";
                PrintLine("tool " + std::to_string(i) + " " + kind + " " +
                          PhysicalRect({rects[i].x, rects[i].y, rects[i].width, rects[i].height}, scale));
            }
        }
    }

    // The clip preview beside the frame, where the tabs put it; it goes as soon as the pointer moves over the frame,
    // as the tabs hide it when the user does something else, and lets the pointer through meanwhile. On a screen
    // too small to hold it beside the frame or over the panels' own columns it is not shown, so that no other
    // control is covered.
    void ShowPreview() {
        auto* preview = new PreviewTip(this);
        preview->RefreshAppearance();
        preview->SetContent(SamplePreview());
        MakePopupTransparentToMouse(preview);
        const wxRect r = GetRect();
        preview->ShowAt(r.x + r.width + 1, r.y, r.x - 2);
        for (const auto& entry : m_page->GetControls()) {
            const bool ours = wxDynamicCast(entry.control, CAddApplicationButton) ||
                              wxDynamicCast(entry.control, MyRTFCtrl) || wxDynamicCast(entry.control, MyTabFrameBase);
            if (!ours && entry.control->GetScreenRect().Intersects(preview->GetScreenRect())) {
                preview->Destroy();
                return;
            }
        }
        PrintLine("popup PreviewTip " + PhysicalRect(preview->GetScreenRect(), GetContentScaleFactor()));
        m_preview = preview;
        m_motionFilter = std::make_unique<MotionFilter>(this);
    }

    void HidePreview() {
        if (!m_preview)
            return;
        m_preview->Hide();
        m_preview = nullptr;
        m_motionFilter.reset();
        PrintLine("popup PreviewTip hidden");
    }

    // Sees the pointer move over any window of the frame.
    class MotionFilter : public wxEventFilter {
    public:
        explicit MotionFilter(GalleryFrame* frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
        ~MotionFilter() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override {
            if (event.GetEventType() == wxEVT_MOTION) {
                auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
                if (window && wxGetTopLevelParent(window) == m_frame)
                    m_frame->CallAfter([frame = m_frame] { frame->HidePreview(); });
            }
            return Event_Skip;
        }

    private:
        GalleryFrame* m_frame;
    };

    std::unique_ptr<GalleryPage> m_page;
    wxTimer m_poll;
    PreviewTip* m_preview = nullptr;
    std::unique_ptr<MotionFilter> m_motionFilter;
    wxPoint m_lastPosition = wxDefaultPosition;
    bool m_reported = false;
    int m_inactiveTicks = 0;
    bool m_tipShown = false;
};

} // namespace

wxFrame* OpenGallery() {
    auto* frame = new GalleryFrame();
    frame->Show();
    frame->Raise();
    return frame;
}

#endif // QM_TEST_HOOKS
