// Capture policies: which source applications and which clipboard formats a reading of the clipboard keeps.
// The base policy serves restoring the clipboard and clip snippets, the user policy the history capture, the
// plain-text policy pasting the clipboard as plain text.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

class MCContentDataBase;
class MyClipboardBase;
class wxConfigBase;

class MyClipboardBaseFormatFilter {
public:
    MCContentDataBase* content = nullptr;       // the clip being filled (BeginCapture to EndCapture)
    MyClipboardBase* clipboard = nullptr;       // the open clipboard (BeginCapture to EndCapture)
    std::vector<std::uint32_t> excludedFormats; // never stored
    wxString excludedApplications;              // "*name*name*", lower case, without ".exe"
    bool oneBitmapOnly = true;                  // keep only the best bitmap format
    bool bitmapSkipped = false;                 // a bitmap format was refused in this capture

    MyClipboardBaseFormatFilter() = default;
    MyClipboardBaseFormatFilter(const MyClipboardBaseFormatFilter&) = delete;
    MyClipboardBaseFormatFilter& operator=(const MyClipboardBaseFormatFilter&) = delete;
    // Leaves no dangling CurrentFormatFilter behind.
    virtual ~MyClipboardBaseFormatFilter();

    virtual bool IsApplicationAccepted(const wxString& appName);
    virtual bool RespectExclusionMarkers();
    virtual bool NeedsApplicationInfo();
    virtual void BeginCapture(MCContentDataBase* clip, MyClipboardBase* clipboardObject);
    virtual void EndCapture(const wxString& appName);
    virtual bool IsFormatAccepted(std::uint32_t formatId, const wxString& appName);

    // Rebuilds the exclusion lists from their stored forms: applications each followed by "*" (file names or
    // full paths), format names each followed by a line feed.
    void SetExclusionLists(const wxString& applications, const wxString& formatNames);
    // Reads both lists from "/Options/Filters/ProblemApps" and "/Options/Filters/ProblemFormats" (with its
    // default) of `config`, or of the program's configuration when null.
    void LoadExclusionLists(wxConfigBase* config = nullptr);

    bool IsApplicationExcluded(const wxString& appName) const;

    // Appends the first readable of CF_DIB, CF_DIBV5, CF_BITMAP (not excluded) to `content`.
    void AddPreferredBitmapFormat();

protected:
    bool IsFormatExcluded(std::uint32_t formatId) const;
    // Steps shared by the base and the user policy: an excluded format, or rich text from a spreadsheet.
    bool IsExcludedOrExcelRichFormat(std::uint32_t formatId, const wxString& appName) const;
    // The one-bitmap rule: refuses a bitmap format (remembering it) when only one is kept.
    bool IsBitmapRefused(std::uint32_t formatId);
};

// The history tab's policy: honours the exclusion markers, stores no empty text and no legacy text formats.
class MyUserFormatFilter : public MyClipboardBaseFormatFilter {
public:
    bool honourExclusionMarkers = true; // "/Options/DontCatchDataWithCVIF"
    bool keepTextOemLocale = false;     // "/Options/optSaveTEXTOEMLOCALE"

    bool IsApplicationAccepted(const wxString& appName) override;
    bool RespectExclusionMarkers() override;
    bool IsFormatAccepted(std::uint32_t formatId, const wxString& appName) override;

    // Reads the exclusion lists and both flags from `config` (the program's configuration when null).
    void LoadSettings(wxConfigBase* config = nullptr);
};

// Text only, from any application.
class MyPlaintTextFormatFilter : public MyClipboardBaseFormatFilter {
public:
    bool keepTextOemLocale = false; // "/Options/optSaveTEXTOEMLOCALE"

    bool IsApplicationAccepted(const wxString& appName) override;
    bool RespectExclusionMarkers() override;
    bool NeedsApplicationInfo() override;
    void BeginCapture(MCContentDataBase* clip, MyClipboardBase* clipboardObject) override;
    void EndCapture(const wxString& appName) override;
    bool IsFormatAccepted(std::uint32_t formatId, const wxString& appName) override;

    // Reads the flag from `config` (the program's configuration when null).
    void LoadSettings(wxConfigBase* config = nullptr);
};

// The policy the next reading of the clipboard consults; set by every reader right before it reads, null for
// none (everything is kept).
extern MyClipboardBaseFormatFilter* CurrentFormatFilter;

// The stored default of "/Options/Filters/ProblemFormats": formats that only make sense inside the program
// that wrote them, or duplicate another format.
extern const char* const DefaultProblemFormats;

// Clipboard formats whose presence marks content that clipboard tools must not keep (Windows' viewer-ignore
// and exclude-from-monitor markers, and the password managers' hint of the Linux desktops).
const std::vector<wxString>& GetExclusionMarkerFormatNames();
