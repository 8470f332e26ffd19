/*
 * Decides, for each reading of the clipboard, whether the source application is accepted and which
 * formats are kept. The fields content and clipboard hold the clip and the open clipboard from
 * BeginCapture to EndCapture; IsFormatAccepted is asked per format in between. With one bitmap
 * kept, the base and user policies refuse every bitmap format during the capture and add back the
 * preferred one in EndCapture. SetExclusionLists turns stored settings into a lowercase
 * "*"-delimited application string, matched by whole entry, and a list of format ids. The user
 * policy adds the marker check, the empty-text rule and the legacy-text switch; the plain-text
 * policy keeps only text and ignores both lists.
 */
#include "core/clip/MyClipboardBaseFormatFilter.h"

#include "core/clip/MCContentDataBase.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/StandardClipboardFormats.h"

#include <wx/config.h>
#include <wx/tokenzr.h>

#include <algorithm>

// Not owned; a policy's destructor clears it when that policy is the one pointed to.
MyClipboardBaseFormatFilter* CurrentFormatFilter = nullptr;

// Each name ends with a line feed, the separator SetExclusionLists splits on; names without a
// format id are dropped there.
const char* const DefaultProblemFormats =
    "AsyncFlag\nBIFF\nBIFF12\nBIFF5\nBIFF8\nCF_ENHMETAFILE\nCF_METAFILEPICT\nCF_SYLK\nChromium Source tag Format\n"
    "DataObject\nDataObjectAttributes\nDataObjectAttributesRequiringElevation\nDropDescription\nEmbed Source\n"
    "FileName\nFileNameW\nGDIMetaFile\nHTML (HyperText Markup Language)\nHyperlinkWordBkmk\nimage/jpeg\n"
    "image/png\nimage/tiff\nimage/x-bmp\nimage/x-bmp\nimage/x-ico\nimage/x-icon\nimage/x-MS-bmp\n"
    "image/x-win-bitmap\nLink\nLink Source\nLink Source Descriptor\nNative\nObject Descriptor\nObjectLink\n"
    "Ole Private Data\nOwnerLink\nPreferred DropEffect\nShell IDList Array\nShell Object Offsets\n"
    "Star Embed Source (XML)\nStar Object Descriptor (XML)\ntext/_moz_htmlcontext\ntext/_moz_htmlinfo\n"
    "text/x-moz-url-priv\nUIDisplayed\nWebKit Smart Paste Format\nWindows Bitmap\n";

const std::vector<wxString>& GetExclusionMarkerFormatNames() {
    // Built once on first use and shared by every caller.
    static const std::vector<wxString> names = {
        "Clipboard Viewer Ignore", "ExcludeClipboardContentFromMonitorProcessing", "x-kde-passwordManagerHint"};
    return names;
}

namespace {

bool IsBitmapFormat(std::uint32_t id) {
    return id == CF_BITMAP || id == CF_DIB || id == CF_DIBV5;
}

bool IsLegacyTextFormat(std::uint32_t id) {
    return id == CF_TEXT || id == CF_OEMTEXT || id == CF_LOCALE;
}

// The given configuration, else the program's; null when there is none (the defaults apply).
wxConfigBase* ConfigOrDefault(wxConfigBase* config) {
    return config ? config : wxConfigBase::Get();
}

} // namespace

MyClipboardBaseFormatFilter::~MyClipboardBaseFormatFilter() {
    // Clears the pointer only when it still points here, so destroying a policy that is not
    // current leaves the current one in place.
    if (CurrentFormatFilter == this)
        CurrentFormatFilter = nullptr;
}

bool MyClipboardBaseFormatFilter::IsApplicationAccepted(const wxString& appName) {
    // Checks only the application list; the base policy ignores exclusion markers.
    return !IsApplicationExcluded(appName);
}

bool MyClipboardBaseFormatFilter::RespectExclusionMarkers() {
    return false;
}

bool MyClipboardBaseFormatFilter::NeedsApplicationInfo() {
    return true;
}

void MyClipboardBaseFormatFilter::BeginCapture(MCContentDataBase* clip, MyClipboardBase* clipboardObject) {
    content = clip;
    clipboard = clipboardObject;
    // Reset per capture so a bitmap refused in an earlier reading does not make this capture's
    // EndCapture add one.
    bitmapSkipped = false;
}

void MyClipboardBaseFormatFilter::EndCapture(const wxString& appName) {
    // Example: a source offering CF_BITMAP and CF_DIB has both refused during the capture; here
    // CF_DIB is read and appended after the other formats. A source whose name contains "excel",
    // in any case, gets no bitmap at all.
    if (oneBitmapOnly && bitmapSkipped && !appName.Upper().Matches("*EXCEL*"))
        AddPreferredBitmapFormat();
}

bool MyClipboardBaseFormatFilter::IsFormatAccepted(std::uint32_t formatId, const wxString& appName) {
    // The exclusion test comes first, so an excluded bitmap format returns here without setting
    // bitmapSkipped.
    if (IsExcludedOrExcelRichFormat(formatId, appName))
        return false;
    return !IsBitmapRefused(formatId);
}

bool MyClipboardBaseFormatFilter::IsFormatExcluded(std::uint32_t formatId) const {
    // Linear search over the ids resolved when the lists were last loaded.
    return std::find(excludedFormats.begin(), excludedFormats.end(), formatId) != excludedFormats.end();
}

// Both rich format names are resolved on each call.
bool MyClipboardBaseFormatFilter::IsExcludedOrExcelRichFormat(std::uint32_t formatId, const wxString& appName) const {
    if (IsFormatExcluded(formatId))
        return true;
    // The spreadsheet's rich formats are huge renderings of the cells; its plain text is what users paste.
    return appName.Upper().Matches("*EXCEL*") &&
           (formatId == GetFormatIdByName("Rich Text Format") || formatId == GetFormatIdByName("HTML Format"));
}

bool MyClipboardBaseFormatFilter::IsBitmapRefused(std::uint32_t formatId) {
    // With oneBitmapOnly off every bitmap format passes; with it on all three are refused and
    // EndCapture supplies one.
    if (!IsBitmapFormat(formatId) || !oneBitmapOnly)
        return false;
    bitmapSkipped = true;
    return true;
}

void MyClipboardBaseFormatFilter::SetExclusionLists(const wxString& applications, const wxString& formatNames) {
    // Rebuilt from scratch, starting with the delimiter so every entry sits between two "*"
    // characters.
    excludedApplications = "*";
    if (!applications.empty()) {
        // wxTOKEN_STRTOK skips empty tokens, so doubled or trailing "*" add nothing.
        wxStringTokenizer entries(applications, "*", wxTOKEN_STRTOK);
        while (entries.HasMoreTokens()) {
            wxString entry = entries.GetNextToken();
            // Entries may be full paths, written on this system or on Windows.
            size_t separator = entry.find_last_of("/\\");
            // Keeps only the file name: "C:\Tools\Viewer.exe" becomes "Viewer.exe".
            if (separator != wxString::npos)
                entry = entry.Mid(separator + 1);
            if (!entry.empty())
                excludedApplications << entry << "*";
        }
    }
    excludedApplications.MakeLower();
    // Dropping ".exe" before a delimiter lets a Windows file name match a bare process name:
    // "Viewer.exe*" becomes "viewer*", and IsApplicationExcluded("Viewer") finds "*viewer*".
    excludedApplications.Replace(".exe*", "*");

    // The format list is replaced, not merged; names without an id are skipped.
    excludedFormats.clear();
    wxStringTokenizer names(formatNames, "\n", wxTOKEN_STRTOK);
    while (names.HasMoreTokens()) {
        if (std::uint32_t id = GetFormatIdByName(names.GetNextToken()))
            excludedFormats.push_back(id);
    }
}

void MyClipboardBaseFormatFilter::LoadExclusionLists(wxConfigBase* config) {
    wxConfigBase* cfg = ConfigOrDefault(config);
    const wxString defaultFormats = wxString::FromAscii(DefaultProblemFormats);
    // Without any configuration no application is excluded and the default format list applies.
    if (!cfg) {
        SetExclusionLists(wxString(), defaultFormats);
        return;
    }
    SetExclusionLists(cfg->Read("/Options/Filters/ProblemApps", wxString()),
                      cfg->Read("/Options/Filters/ProblemFormats", defaultFormats));
}

bool MyClipboardBaseFormatFilter::IsApplicationExcluded(const wxString& appName) const {
    // Wrapping the name in "*" makes this a whole-entry match: "pad" does not match "*notepad*",
    // and an empty name ("**") never matches.
    return excludedApplications.Contains("*" + appName.Lower() + "*");
}

void MyClipboardBaseFormatFilter::AddPreferredBitmapFormat() {
    // Both are set by BeginCapture; outside a capture this does nothing.
    if (!content || !clipboard)
        return;
    // Preference order: the first format the open clipboard returns non-empty and within the size
    // limit wins, and the rest are not read.
    for (std::uint32_t id : {CF_DIB, CF_DIBV5, CF_BITMAP}) {
        if (IsFormatExcluded(id))
            continue;
        if (auto format = clipboard->GetClipboardFormatData(id)) {
            content->AddFormat(format);
            return;
        }
    }
}

// --- The history tab's policy

bool MyUserFormatFilter::IsApplicationAccepted(const wxString& appName) {
    if (honourExclusionMarkers) {
        // Asking whether a format is offered needs no open clipboard.
        MyClipboardBase system;
        for (const wxString& marker : GetExclusionMarkerFormatNames()) {
            // Any one marker refuses the whole clip, whatever the application.
            if (system.IsFormatAvailable(GetFormatIdByName(marker)))
                return false;
        }
    }
    return !IsApplicationExcluded(appName);
}

bool MyUserFormatFilter::RespectExclusionMarkers() {
    return honourExclusionMarkers;
}

bool MyUserFormatFilter::IsFormatAccepted(std::uint32_t formatId, const wxString& appName) {
    if (IsExcludedOrExcelRichFormat(formatId, appName))
        return false;
    if (formatId == CF_UNICODETEXT) {
        // An empty text is its NUL alone.
        auto text = clipboard ? clipboard->GetClipboardFormatData(CF_UNICODETEXT) : nullptr;
        return text && text->Size() > 2;
    }
    // Decided by the setting alone, before the bitmap rule.
    if (IsLegacyTextFormat(formatId))
        return keepTextOemLocale;
    return !IsBitmapRefused(formatId);
}

void MyUserFormatFilter::LoadSettings(wxConfigBase* config) {
    wxConfigBase* cfg = ConfigOrDefault(config);
    LoadExclusionLists(cfg);
    // Without configuration, markers are honoured and legacy text is dropped.
    honourExclusionMarkers = cfg ? cfg->ReadBool("/Options/DontCatchDataWithCVIF", true) : true;
    keepTextOemLocale = cfg ? cfg->ReadBool("/Options/optSaveTEXTOEMLOCALE", false) : false;
}

// --- Text only

bool MyPlaintTextFormatFilter::IsApplicationAccepted(const wxString&) {
    return true;
}

bool MyPlaintTextFormatFilter::RespectExclusionMarkers() {
    return false;
}

bool MyPlaintTextFormatFilter::NeedsApplicationInfo() {
    return false;
}

// Does nothing, so content and clipboard keep their earlier values.
void MyPlaintTextFormatFilter::BeginCapture(MCContentDataBase*, MyClipboardBase*) {}

void MyPlaintTextFormatFilter::EndCapture(const wxString&) {}

bool MyPlaintTextFormatFilter::IsFormatAccepted(std::uint32_t formatId, const wxString&) {
    // The exclusion lists are not consulted: text is kept from any application, whatever the
    // format list holds.
    if (formatId == CF_UNICODETEXT)
        return true;
    return IsLegacyTextFormat(formatId) && keepTextOemLocale;
}

void MyPlaintTextFormatFilter::LoadSettings(wxConfigBase* config) {
    wxConfigBase* cfg = ConfigOrDefault(config);
    // Only the flag; this policy never loads the exclusion lists.
    keepTextOemLocale = cfg ? cfg->ReadBool("/Options/optSaveTEXTOEMLOCALE", false) : false;
}
