/*
 * Writes a snapshot of the selected history clips to disk, either all into one text file or one
 * file per clip. The constructor copies the source's selection and provider, and both export
 * methods then step `current` through that selection, calling ProcessClip for each clip.
 * ProcessClip skips types the settings leave out, then sends the clip to AppendToSingleFile or to
 * WriteClipFile, which hands pictures to SaveImageToFile. Every file goes through wxTempFile, so a
 * target is replaced only on Commit. Each failure passes through Fail, which counts it and keeps
 * only the first message.
 */
#include "ui/wizards/ClipExportJob.h"

#include "core/clip/MCContentDataBase.h"
#include "core/export/ClipExportFormat.h"
#include "core/history/MyDataProvider.h"
#include "core/macros/ExTimeFormat.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/ClipDragData.h"
#include "utility/ClipBitmap.h"
#include "utility/Utilities.h"

#include <wx/debug.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

using namespace qm::exporting;

namespace {

// Each handler is added only when none of its type is registered, so repeated saves never add
// duplicates.
void EnsureImageHandlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM))
        wxImage::AddHandler(new wxXPMHandler);
}

wxString CantWrite(const wxString& path) {
    return wxString::Format(_("Can't write the file %s."), path);
}

} // namespace

// Each selected item becomes an ExportClip of its id, its type and the text the list shows, in the
// order the selection returns them.
std::vector<ExportClip> TreeExportSource::GetSelectedExportClips() const {
    std::vector<ExportClip> clips;
    for (const wxTreeItemId& item : tree.GetSelectedItemsInOrder())
        clips.push_back({tree.GetMyItemId(item), tree.GetMyItemType(item), tree.GetItemText(item)});
    return clips;
}

MyDataProvider* TreeExportSource::GetExportProvider() const {
    return tree.provider;
}

ClipExportJob::ClipExportJob(const ClipExportSource& source)
    : selections(source.GetSelectedExportClips()), provider(source.GetExportProvider()) {}

ClipExportJob::~ClipExportJob() = default;

void ClipExportJob::Fail(const wxString& error) {
    ++failedCount;
    if (firstError.empty())
        firstError = error;
}

void ClipExportJob::ProcessClip(const wxString& folderPath) {
    // An index outside the selection asserts and returns, so nothing is exported and nothing is
    // counted.
    wxCHECK_RET(current >= 0 && current < GetSelectionCount(), "selCount > selCurrent");
    const ExportClip& clip = selections[static_cast<size_t>(current)];
    // In single-file mode pictures are always left out, whatever exportImages says, and a skipped
    // clip counts neither as exported nor as failed.
    if (!IsExportedType(clip.type, exportTexts, singleFile ? false : exportImages, exportFileLists))
        return;
    if (singleFile) {
        if (AppendToSingleFile(clip))
            ++exportedCount;
        return;
    }
    // Clips of type 5 are saved through SaveImageToFile in the format imageExtension names; every
    // other type becomes a .txt file.
    const wxString extension = clip.type == 5 ? imageExtension : wxString(".txt");
    if (WriteClipFile(clip, folderPath + PerClipFileName(clip.id, clip.title, extension)))
        ++exportedCount;
}

bool ClipExportJob::AppendToSingleFile(const ExportClip& clip) {
    wxString text;
    if (!provider) {
        Fail(wxString::Format(_("Can't read clip %i."), static_cast<int>(clip.id)));
        return false;
    }
    // Type 4 clips contribute their description instead of clipboard content.
    if (clip.type == 4) {
        text = provider->GetDescriptionById(clip.id) + "\n\n";
    } else {
        const auto content = provider->GetClipboardContentDataBase(clip.id, false);
        if (!content) {
            Fail(wxString::Format(_("Can't read clip %i."), static_cast<int>(clip.id)));
            return false;
        }
        // A clip without text counts but adds nothing.
        if (auto unicode = qm::GetClipUnicodeText(*content))
            text = *unicode + "\n\n";
    }
    // Written clip by clip: a large export never holds the whole file in memory.
    // The buffer points into the string it came from: the string must outlive it.
    const wxString lines = ToCrLf(text);
    const wxScopedCharBuffer utf8 = lines.utf8_str();
    // After the first failed write, no later clip is written, but clips still return true;
    // WriteSingleFile then discards the file and turns those counts into failures.
    if (singleOut && !singleWriteFailed && !singleOut->Write(utf8.data(), utf8.length()))
        singleWriteFailed = true;
    return true;
}

bool ClipExportJob::WriteBytesAtomically(const wxString& path, const void* data, size_t size) {
    // wxLogNull keeps wx's own error messages from showing; the failure is reported once through
    // Fail, and a failed step leaves any existing file at `path` unchanged.
    wxLogNull quiet;
    wxTempFile file;
    if (!file.Open(path) || !file.Write(data, size) || !file.Commit()) {
        Fail(CantWrite(path));
        return false;
    }
    return true;
}

bool ClipExportJob::WriteClipFile(const ExportClip& clip, const wxString& path) {
    if (!provider) {
        Fail(wxString::Format(_("Can't read clip %i."), static_cast<int>(clip.id)));
        return false;
    }
    wxString text;
    if (clip.type == 4) {
        text = provider->GetDescriptionById(clip.id);
    } else {
        const auto content = provider->GetClipboardContentDataBase(clip.id, false);
        if (!content) {
            Fail(wxString::Format(_("Can't read clip %i."), static_cast<int>(clip.id)));
            return false;
        }
        if (clip.type == 5)
            return SaveImageToFile(content, path);
        // A clip without Unicode text still gets a file, which is empty.
        if (auto unicode = qm::GetClipUnicodeText(*content))
            text = *unicode + "\n\n";
    }
    // The buffer points into the string it came from: the string must outlive it.
    const wxString lines = ToCrLf(text);
    const wxScopedCharBuffer utf8 = lines.utf8_str();
    return WriteBytesAtomically(path, utf8.data(), utf8.length());
}

bool ClipExportJob::SaveImageToFile(const std::shared_ptr<MCContentDataBase>& content, const wxString& path) {
    wxImage image = qm::GetImageFromClip(content);
    if (!image.IsOk()) {
        Fail(wxString::Format(_("The clip holds no picture that can be saved (%s)."), wxFileName(path).GetFullName()));
        return false;
    }
    // PNG keeps the picture's transparency; formats without one show the transparent parts on white, not black.
    const wxBitmapType type = GetBitmapTypeByExtension(path);
    // Each channel is blended over white as (c*a + 255*(255-a))/255; for example, red 200 at alpha
    // 128 gives (25600 + 32385)/255 = 227.
    if (image.HasAlpha() && type != wxBITMAP_TYPE_PNG) {
        unsigned char* rgb = image.GetData();
        const unsigned char* alpha = image.GetAlpha();
        for (size_t i = 0, n = size_t(image.GetWidth()) * image.GetHeight(); i < n; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[i * 3 + c] = static_cast<unsigned char>((rgb[i * 3 + c] * alpha[i] + 255 * (255 - alpha[i])) / 255);
        image.ClearAlpha();
    }
    EnsureImageHandlers();
    // The picture is encoded in memory first, so an encoding failure never touches the target, and
    // the bytes take the same atomic path as text.
    wxMemoryOutputStream encoded;
    {
        wxLogNull quiet;
        if (!image.SaveFile(encoded, type)) {
            Fail(CantWrite(path));
            return false;
        }
    }
    const size_t size = encoded.GetSize();
    std::vector<char> bytes(size);
    encoded.CopyTo(bytes.data(), size);
    return WriteBytesAtomically(path, bytes.data(), size);
}

bool ClipExportJob::WriteSingleFile(const wxString& path) {
    singleFile = true;
    exportImages = false;
    exportedCount = 0;
    // Only failures from this run decide the result; failures counted earlier by the job do not.
    const int failedBefore = failedCount;
    wxLogNull quiet;
    wxTempFile file;
    // When the file cannot be opened, clips are still read (read failures are still counted),
    // nothing is written, and the run ends in the discard branch.
    singleWriteFailed = !file.Open(path);
    singleOut = singleWriteFailed ? nullptr : &file;
    const wxString header = SingleFileHeader(qm::FormatExTime("%#c", wxString(), clock()));
    const wxString headerLines = ToCrLf(header);
    const wxScopedCharBuffer utf8 = headerLines.utf8_str();
    if (singleOut && !singleOut->Write(utf8.data(), utf8.length()))
        singleWriteFailed = true;
    for (current = 0; current < GetSelectionCount(); ++current)
        ProcessClip(wxString());
    // singleOut points at the local wxTempFile, so it is cleared before that object goes out of
    // scope.
    singleOut = nullptr;
    if (!singleWriteFailed && file.Commit())
        return failedCount == failedBefore;
    // All of its clips or none: the file is not there, so none of them was exported.
    file.Discard();
    // For example, if 4 of 5 clips were appended, 1 was unreadable and Commit fails, failedCount
    // grows by 1 and then by 4, exportedCount goes to 0, and the write error replaces the first
    // error.
    failedCount += exportedCount;
    exportedCount = 0;
    firstError = CantWrite(path);
    return false;
}

void ClipExportJob::WriteSeparateFiles(const wxString& folder) {
    singleFile = false;
    wxString prefix = folder;
    // ProcessClip joins prefix and file name directly, so the separator must already be there.
    if (!prefix.EndsWith(wxString(wxFILE_SEP_PATH)))
        prefix += wxFILE_SEP_PATH;
    // If the folder can't be made, each clip of an exported type counts as a failure under the
    // folder message; skipped types still count as nothing.
    bool folderOk = wxFileName::DirExists(prefix);
    if (!folderOk) {
        wxLogNull quiet;
        // Private, as every folder the program makes.
        folderOk = wxFileName::Mkdir(prefix, 0700, wxPATH_MKDIR_FULL);
    }
    for (current = 0; current < GetSelectionCount(); ++current) {
        if (folderOk) {
            ProcessClip(prefix);
            continue;
        }
        const ExportClip& clip = selections[static_cast<size_t>(current)];
        if (IsExportedType(clip.type, exportTexts, exportImages, exportFileLists))
            Fail(wxString::Format(_("Can't create the folder %s."), prefix));
    }
}
