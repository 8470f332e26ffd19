// The setup and tutorial wizard: theme, the main hotkeys, how a clip is retrieved, sample clips to practise with,
// the Quick Copy hotkeys and two links. Modeless and without a parent: the main window, its hotkeys and its
// clipboard listener keep working while it is open (the practice pages rely on that). Every setting it changes is
// written at once; its destructor flushes the configuration and refreshes the ".bak" copy.
#pragma once

#include <wx/timer.h>
#include <wx/wizard.h>

#include <memory>

class CHotkeList;
class CMyHotKeyCtrl;
class wxCheckBox;
class wxChoice;
class wxButton;
class wxTextCtrl;

enum {
    ID_SETUP_WIZARD = 10000,
    COMBO_ID_THEME = 10050,
    BUTTON_ID_EDIT_MAIN_HOTKEY = 10011,
    BUTTON_ID_EDIT_PASTE_MENU_HOTKEY = 10012,
    TIMER_ID_FOCUS_NEXT = 10500,
    BUTTON_ID_COPY_SAMPLES = 10003,
    TEXT_ID_PRACTICE = 10004,
    CHECKBOX_ID_UNDERSTOOD = 10005,
    TIMER_ID_SAMPLE_CLIPS = 10006,
    BUTTON_ID_EDIT_PREVIOUS_CLIP_HOTKEY = 10012,
    BUTTON_ID_EDIT_NEXT_CLIP_HOTKEY = 10013,
};

class WPWelcome;

class MyWizard : public wxWizard {
public:
    MyWizard();
    MyWizard(wxWindow* parent, wxWindowID id = ID_SETUP_WIZARD, const wxPoint& pos = wxDefaultPosition);
    ~MyWizard() override;

    wxWizardPage* GetFirstPage() const;

    std::shared_ptr<CHotkeList> hotkeyList;
    WPWelcome* firstPage = nullptr;

private:
    void CreatePages();
    void PlaceBesideMainWindow();
    void OnWizardCancel(wxWizardEvent& event);
    void OnWizardFinished(wxWizardEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);

    wxDECLARE_DYNAMIC_CLASS(MyWizard);
    wxDECLARE_EVENT_TABLE();
};

class WPWelcome : public wxWizardPageSimple {
public:
    WPWelcome() = default;
    explicit WPWelcome(wxWizard* parent);
    void CreateControls();

    wxChoice* themeCombo = nullptr; // a read-only list: GTK draws a read-only combo box as an entry
    long initialTheme = 0;

private:
    void OnPageChanging(wxWizardEvent& event);
    wxDECLARE_DYNAMIC_CLASS(WPWelcome);
    wxDECLARE_EVENT_TABLE();
};

class WPHotKey1 : public wxWizardPageSimple {
public:
    WPHotKey1() = default;
    explicit WPHotKey1(wxWizard* parent);
    void CreateControls();

    wxTimer focusTimer;
    CMyHotKeyCtrl* mainHotkey = nullptr;
    CMyHotKeyCtrl* pasteMenuHotkey = nullptr;

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnEditMainHotkeyClick(wxCommandEvent& event);
    void OnEditPasteMenuHotkeyClick(wxCommandEvent& event);
    void OnFocusNextTimer(wxTimerEvent& event);
    wxDECLARE_DYNAMIC_CLASS(WPHotKey1);
    wxDECLARE_EVENT_TABLE();
};

class WPHowItWorks : public wxWizardPageSimple {
public:
    WPHowItWorks() = default;
    explicit WPHowItWorks(wxWizard* parent);
    void CreateControls();

private:
    wxDECLARE_DYNAMIC_CLASS(WPHowItWorks);
    wxDECLARE_EVENT_TABLE();
};

class WPPractice1 : public wxWizardPageSimple {
public:
    WPPractice1() = default;
    explicit WPPractice1(wxWizard* parent);
    void CreateControls();

    wxCheckBox* understoodCheck = nullptr;
    wxTimer sampleTimer;
    int sampleCounter = 0;
    wxButton* copyButton = nullptr;
    wxTextCtrl* practiceText = nullptr;

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void OnCopySamplesClick(wxCommandEvent& event);
    void OnUnderstoodClick(wxCommandEvent& event);
    void OnSampleTimer(wxTimerEvent& event);
    void EnableNext(bool enable);
    void FinishSamples();
    wxDECLARE_DYNAMIC_CLASS(WPPractice1);
    wxDECLARE_EVENT_TABLE();
};

class WPHotKey2 : public wxWizardPageSimple {
public:
    WPHotKey2() = default;
    explicit WPHotKey2(wxWizard* parent);
    void CreateControls();

    wxCheckBox* autoPasteCheck = nullptr;
    wxTimer focusTimer;
    CMyHotKeyCtrl* previousHotkey = nullptr;
    CMyHotKeyCtrl* nextHotkey = nullptr;

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void OnEditPreviousClipHotkeyClick(wxCommandEvent& event);
    void OnEditNextClipHotkeyClick(wxCommandEvent& event);
    void OnFocusNextTimer(wxTimerEvent& event);
    wxDECLARE_DYNAMIC_CLASS(WPHotKey2);
    wxDECLARE_EVENT_TABLE();
};

class WPPractice2 : public wxWizardPageSimple {
public:
    WPPractice2() = default;
    explicit WPPractice2(wxWizard* parent);
    void CreateControls();

private:
    wxDECLARE_DYNAMIC_CLASS(WPPractice2);
    wxDECLARE_EVENT_TABLE();
};

class WPFinish : public wxWizardPageSimple {
public:
    WPFinish() = default;
    explicit WPFinish(wxWizard* parent);
    void CreateControls();

private:
    wxDECLARE_DYNAMIC_CLASS(WPFinish);
    wxDECLARE_EVENT_TABLE();
};

// The web pages behind the finish page's links.
inline constexpr const char* kWizardFaqLink = "https://quillmere.example.org/faq/";
inline constexpr const char* kWizardScrivletLink = "https://quillmere.example.org/scrivlet/";

// "Run Tutorial" and the first start: a new wizard with no parent, its first page shown, modeless.
MyWizard* OpenSetupWizard();
// Makes the main window open the wizard, the share dialog and the snippets restore dialog.
void RegisterMyWizardServices();
