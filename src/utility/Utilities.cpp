/*
 * Collects helpers used across the program: reading images and text from members of a zip archive,
 * writing files through a temporary copy, cleaning file names, backup copies, autostart
 * registration through the platform layer, number and date formatting for lists, tree search, menu
 * and event helpers, and screen measures. The functions share no state; each stands alone.
 */
#include "utility/Utilities.h"

#include "platform/api/KeyboardLayouts.h"
#include "platform/api/Platform.h"

#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include <memory>

wxImage LoadImageFromZip(const wxString& archiveUrl, const wxString& memberPath, wxBitmapType type) {
    wxFileSystem fs;
    // The "#zip:" suffix makes the virtual file system open the member inside the archive rather
    // than the archive itself.
    std::unique_ptr<wxFSFile> file(fs.OpenFile(archiveUrl + "#zip:" + memberPath, wxFS_READ));
    if (!file || !file->GetStream())
        return wxNullImage;
    wxImage image;
    // Silences the toolkit's error messages while decoding; a failure just returns a null image.
    wxLogNull quiet;
    if (!image.LoadFile(*file->GetStream(), type))
        return wxNullImage;
    return image;
}

wxString ReadTextFromZip(const wxString& archiveUrl, const wxString& memberPath) {
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(archiveUrl + "#zip:" + memberPath, wxFS_READ));
    if (!file || !file->GetStream())
        return wxString();
    wxInputStream* in = file->GetStream();
    std::string bytes;
    char buffer[16384];
    // Reads in 16 KiB chunks until the stream reports no more data or a read returns nothing.
    while (in->CanRead()) {
        in->Read(buffer, sizeof buffer);
        size_t n = in->LastRead();
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // A leading byte-order mark is dropped so it never shows as a first character.
    if (!text.empty() && text[0] == wxUniChar(0xFEFF))
        text.erase(0, 1);
    return text;
}

wxBitmapType GetBitmapTypeByExtension(const wxString& path) {
    wxString ext = wxFileName(path).GetExt().Lower();
    if (ext == "jpg" || ext == "jpeg")
        return wxBITMAP_TYPE_JPEG;
    if (ext == "gif")
        return wxBITMAP_TYPE_GIF;
    if (ext == "bmp")
        return wxBITMAP_TYPE_BMP;
    if (ext == "pcx")
        return wxBITMAP_TYPE_PCX;
    if (ext == "tif" || ext == "tiff")
        return wxBITMAP_TYPE_TIFF;
    if (ext == "xpm")
        return wxBITMAP_TYPE_XPM;
    // The extension is compared case-insensitively; anything unlisted, or no extension at all, is
    // treated as PNG.
    return wxBITMAP_TYPE_PNG;
}

bool WriteTextFile(const wxString& path, const wxString& text, bool removeCarriageReturns) {
    wxString content = text;
    // With removal, CR LF line ends are written as plain LF.
    if (removeCarriageReturns)
        content.Replace("\r", "");
    wxLogNull quiet;
    // The temporary file replaces path only on Commit; returning earlier discards it, so path
    // keeps its old content.
    wxTempFile file;
    if (!file.Open(path))
        return false;
    const wxScopedCharBuffer utf8 = content.utf8_str();
    if (!file.Write(utf8.data(), utf8.length()))
        return false;
    return file.Commit();
}

wxString MakeValidFileName(const wxString& name, const wxString& replacement, bool stripTrailingDots) {
    wxString result = name;
    // The toolkit's list leaves out the separator, and a name with "/" would reach into other folders.
    wxString forbidden = wxFileName::GetForbiddenChars() + wxString(wxFILE_SEP_PATH) + wxUniChar(0);
    for (wxUniChar c : forbidden)
        result.Replace(wxString(c), replacement);
    if (stripTrailingDots) {
        // Trailing dots are removed one by one: "notes..." becomes "notes".
        while (result.EndsWith("."))
            result.RemoveLast();
    }
    // Checked after stripping, so with stripping ".." has already become empty; without it, ".."
    // with replacement "_" becomes "__".
    if (result == "." || result == "..") {
        // The names of this and the parent folder are no file names.
        result.Replace(".", replacement);
    }
    return result;
}

bool CopyToBakFile(const wxString& path, bool backup) {
    const wxString bak = path + ".bak";
    // backup true copies path to path.bak; false restores path.bak over path.
    const wxString& from = backup ? path : bak;
    const wxString& to = backup ? bak : path;
    wxLogNull quiet;
    wxFile in;
    if (!wxFileName::FileExists(from) || !in.Open(from, wxFile::read))
        return false;
    // Written beside the target and renamed over it, so a failed copy never leaves a half file.
    wxString temp = wxFileName::CreateTempFileName(to + ".tmp");
    if (temp.empty())
        return false;
    bool ok = false;
    {
        wxFile out;
        // The copy is readable and writable by its owner only.
        if (out.Open(temp, wxFile::write, wxS_IRUSR | wxS_IWUSR)) {
            ok = true;
            char buffer[65536];
            for (;;) {
                ssize_t n = in.Read(buffer, sizeof buffer);
                if (n < 0) {
                    ok = false;
                    break;
                }
                if (n == 0)
                    break;
                if (out.Write(buffer, n) != static_cast<size_t>(n)) {
                    ok = false;
                    break;
                }
            }
            // A failed flush or close fails the whole copy even when every write succeeded.
            ok = out.Flush() && out.Close() && ok;
        }
    }
    if (ok)
        ok = wxRenameFile(temp, to, true);
    if (!ok)
        wxRemoveFile(temp);
    return ok;
}

bool IsAutorunSet(const std::vector<wxString>& expectedCommand) {
    auto* autostart = qm::platform::GetPlatform().GetAutostart();
    // No autostart support, or an empty expected command, counts as not set.
    if (!autostart || expectedCommand.empty())
        return false;
    const auto command = autostart->GetCommand();
    // Must match argument for argument, in order: the stored command, read as UTF-8, against the
    // expected one.
    if (command.size() != expectedCommand.size())
        return false;
    for (size_t i = 0; i < command.size(); ++i) {
        if (wxString::FromUTF8(command[i]) != expectedCommand[i])
            return false;
    }
    return true;
}

void SetAutorun(bool enable, const wxString& appName, const std::vector<wxString>& command) {
    auto* autostart = qm::platform::GetPlatform().GetAutostart();
    if (!autostart)
        return;
    // Disabling ignores appName and command.
    if (!enable) {
        autostart->Disable();
        return;
    }
    // Arguments are handed to the platform layer as UTF-8.
    std::vector<std::string> argv;
    for (const auto& arg : command)
        argv.push_back(arg.utf8_string());
    autostart->Enable(appName.utf8_string(), argv);
}

bool HasCyrillicKeyboardLayout() {
    for (const auto& layout : qm::platform::GetKeyboardLayouts()) {
        if (qm::platform::IsCyrillicLayout(layout))
            return true;
    }
    return false;
}

wxString IntToString(long value, const wxString& separator) {
    wxString digits = wxString::Format("%ld", value);
    wxString result;
    const size_t length = digits.length();
    for (size_t i = 0; i < length; ++i) {
        size_t remaining = length - i;
        // A separator goes before each group of three from the right: "1234567" becomes "1 234
        // 567"; in "-123456" none follows the sign, since the character before is not a digit.
        if (i > 0 && remaining % 3 == 0 && wxIsdigit(digits[i - 1]))
            result += separator;
        result += digits[i];
    }
    return result;
}

namespace {
bool ParseStoredDate(const wxString& text, wxDateTime& date) {
    wxString::const_iterator end;
    // Tries the stored "YYYY-MM-DD HH:MM:SS" layout first, then free-form parsing, then ISO 8601
    // with a T.
    if (date.ParseFormat(text, "%Y-%m-%d %H:%M:%S", &end))
        return true;
    if (date.ParseDateTime(text, &end))
        return true;
    return date.ParseISOCombined(text, 'T');
}
} // namespace

wxString FormatDateForList(const wxString& storedDate) {
    if (storedDate.empty())
        return wxString();
    wxDateTime date;
    // Text that cannot be read as a date is shown as stored.
    if (!ParseStoredDate(storedDate, date) || !date.IsValid())
        return storedDate;
    const wxDateTime today = wxDateTime::Today();
    const wxDateTime day = date.GetDateOnly();
    const wxString time = date.Format("%H:%M");
    // Today shows only the time, "14:05"; yesterday shows "yesterday" plus the time; older dates
    // show the locale's short date, three spaces and the time.
    if (day == today)
        return time;
    if (day == today - wxDateSpan::Day())
        return _("yesterday") + "   " + time;
    wxString format = wxLocale::GetInfo(wxLOCALE_SHORT_DATE_FMT, wxLOCALE_CAT_DATE);
    // Day.month.year when the locale gives no short date format.
    if (format.empty())
        format = "%d.%m.%Y";
    return date.Format(format) + "   " + time;
}

wxTreeItemId FindTreeItemByText(wxTreeCtrl* tree, const wxString& text, wxTreeItemId start) {
    if (!tree)
        return wxTreeItemId();
    if (!start.IsOk())
        start = tree->GetRootItem();
    if (!start.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    // Depth first, in child order: each child is compared before its own children, and start
    // itself is never compared; the first match wins.
    for (wxTreeItemId child = tree->GetFirstChild(start, cookie); child.IsOk();
         child = tree->GetNextChild(start, cookie)) {
        if (tree->GetItemText(child) == text)
            return child;
        if (tree->ItemHasChildren(child)) {
            wxTreeItemId found = FindTreeItemByText(tree, text, child);
            if (found.IsOk())
                return found;
        }
    }
    return wxTreeItemId();
}

wxMenuItem* AppendMenuItem(wxMenu* menu, int id, const wxString& text, const wxString& helpText, const wxBitmap& bitmap,
                           const wxBitmap& uncheckedBitmap, wxItemKind kind, wxMenu* subMenu) {
    auto* item = new wxMenuItem(menu, id, text, helpText, kind, subMenu);
    // GTK menus have no separate picture for the unchecked state: the first valid picture serves.
    if (bitmap.IsOk())
        item->SetBitmap(bitmap);
    else if (uncheckedBitmap.IsOk())
        item->SetBitmap(uncheckedBitmap);
    menu->Append(item);
    return item;
}

void BindToWindowTree(wxWindow* window, int id, wxEventType eventType, wxObjectEventFunction handler,
                      wxObject* userData, wxEvtHandler* eventSink) {
    if (!window)
        return;
    // Children first, then the window itself; only the window passed in gets userData, its
    // descendants get none.
    const wxWindowList children = window->GetChildren();
    for (wxWindow* child : children)
        BindToWindowTree(child, id, eventType, handler, nullptr, eventSink);
    window->Connect(id, wxID_ANY, eventType, handler, userData, eventSink);
}

wxSize GetVirtualScreenSize() {
    wxRect all;
    // The bounding box of all displays, gaps between them included.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        all.Union(wxDisplay(i).GetGeometry());
    return all.GetSize();
}

double GetMainFrameScale() {
    // wx sizes on GTK are already logical pixels (the DPI factor is 2 under GDK_SCALE=2 while FromDIP(36) is 36):
    // multiplying design sizes by the factor would double them.
    return 1.0;
}

void ToLowerCase(wxString& text) {
    text.MakeLower();
}
