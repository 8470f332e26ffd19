// The program's own tooltips: a rounded popup in the palette's colours that never takes the focus and lets the
// pointer through, shown after the pointer has rested on a registered window, toolbar tool or shortened notebook tab
// for a second, and hidden by any input.
#pragma once

#include "ui/kit/ToolTipHover.h"

#include <wx/event.h>
#include <wx/popupwin.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

class wxAuiNotebook;
class wxToolBar;

// Registers (or, with an empty text, removes) the fluent tip of a window; null does nothing.
void SetFluentToolTip(wxWindow* window, const wxString& text);
// The tools of this toolbar show their short help as fluent tips; the toolkit's own tips are switched off.
void EnableFluentToolTipsForToolBar(wxToolBar* toolBar);
// Tools showing only a picture are announced by screen readers with their short help (the toolkit's tips, which gave
// them a name, are off); call it after Realize.
void NameToolBarToolsForScreenReaders(wxToolBar* toolBar);
// The tabs of this notebook show their full caption as a fluent tip when it is shortened.
void EnableFluentToolTipsForNotebook(wxAuiNotebook* notebook);

// The full caption of the tab at `point` (notebook client coordinates) when its caption is drawn shortened, else an
// empty text; `item` gets the page index under the point (-1 for none).
wxString GetNotebookTabToolTip(wxAuiNotebook* notebook, const wxPoint& point, int& item);

class FluentToolTip : public wxPopupWindow {
public:
    explicit FluentToolTip(wxWindow* parent);

    // Shows and raises without activating; false when the shown state does not change.
    bool Show(bool show = true) override;

    // Lays out `text` in the font of `window` near the pointer and shows it.
    void ShowFor(wxWindow* window, const wxString& text);

    const std::vector<wxString>& GetLines() const { return lines; }

private:
    void OnPaint(wxPaintEvent& event);

    std::vector<wxString> lines;
    int lineHeight = 0;
};

class ToolTipManager : public wxEvtHandler, public wxEventFilter {
public:
    using Clock = ToolTipHover::Clock;

    // The process's manager, created on first use.
    static ToolTipManager& Get();
    // Shutdown of the manager when one was created (the program's exit, while the toolkit still exists).
    static void ShutdownIfCreated();

    ToolTipManager(const ToolTipManager&) = delete;
    ToolTipManager& operator=(const ToolTipManager&) = delete;
    ~ToolTipManager() override;

    int FilterEvent(wxEvent& event) override;

    // Stops watching: the timer stops, the event filter goes and the popup is destroyed. Called when the program
    // ends, while the toolkit still exists.
    void Shutdown();

    // Replaces the steady clock (tests); an empty function restores it.
    void SetClock(std::function<Clock::time_point()> clock);

    // The popup when one exists (tests and the gallery).
    FluentToolTip* GetPopup() const { return popup.get(); }
    const ToolTipTarget& GetTarget() const { return hover.GetTarget(); }
    bool IsPolling() const { return timer.IsRunning(); }

    // Looks at what is under the pointer now; a new target restarts the delay.
    void UpdateHover();
    // One tick of the 40 ms poll: updates the target and shows the tip once it is due.
    void OnTimer(wxTimerEvent& event);

private:
    friend void SetFluentToolTip(wxWindow*, const wxString&);
    friend void EnableFluentToolTipsForToolBar(wxToolBar*);
    friend void EnableFluentToolTipsForNotebook(wxAuiNotebook*);

    ToolTipManager();

    // The window, item and text under the pointer; a null window for none.
    ToolTipTarget FindTarget();
    wxWindow* FindRegisteredAncestor(wxWindow* window) const;
    void Attach();
    void HidePopup();
    void HideAndSuppress();
    // Hides and suppresses when `window` is the current target.
    void Forget(wxWindow* window);
    Clock::time_point Now() const;

    std::map<wxWindow*, wxString> tips;
    std::set<wxWindow*> toolBars;
    std::set<wxWindow*> notebooks;
    wxWeakRef<wxWindow> hovered;
    wxWeakRef<FluentToolTip> popup;
    wxTimer timer;
    ToolTipHover hover;
    std::function<Clock::time_point()> clock;
    bool attached = false;
};
