/*
 * Turns history clips into snippets and stores a batch of them. MakeSnippetFromClip reads the clip
 * through the history provider and picks the snippet kind from the command.
 * SaveSnippetsInNewFolder stores a folder first, so its id can become the parent of each item.
 */
#include "ui/history/ClipSnippets.h"

#include "core/clip/MCContentData.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/history/MyDataProvider.h"
#include "core/rtf/RtfDocument.h"
#include "core/rtf/RtfWriter.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "ui/history/ClipDragData.h"

#include <wx/log.h>

namespace qm::history {

std::shared_ptr<SNDataBase> MakeSnippetFromClip(MyDataProvider& history, std::int32_t clipId, int clipType,
                                                int commandId, const wxString& name) {
    // Pictures have no text form, so any command is treated as the clip command for them.
    if (clipType == ClipTypeImage)
        commandId = 11338;
    std::shared_ptr<SNDataBase> snippet;
    if (commandId == 11339) {
        snippet = CreateSnippetItem(SNT_TEXT);
        snippet->data = history.GetDescriptionById(clipId);
    } else if (commandId == 11340) {
        snippet = CreateSnippetItem(SNT_RTF);
        const auto clip = history.GetClipboardContentDataBase(clipId, false);
        if (clip) {
            if (const auto rtf = clip->GetFormat(GetFormatIdByName("Rich Text Format"))) {
                // The RTF bytes are taken as one character per byte and cut at the first NUL; the
                // clip's stored description becomes the snippet's description.
                snippet->data = wxString::From8BitData(reinterpret_cast<const char*>(rtf->Bytes()), rtf->Size());
                const size_t nul = snippet->data.find(wxUniChar(0));
                if (nul != wxString::npos)
                    snippet->data.Truncate(nul);
                snippet->description = history.GetDescriptionById(clipId);
            } else if (const auto text = GetClipUnicodeText(*clip)) {
                snippet->description = *text;
                snippet->data = wxString::FromUTF8(WriteRtf(RtfDocument::FromPlainText(*text)));
            }
        }
    } else {
        snippet = CreateSnippetItem(SNT_CLIP);
        snippet->description = history.GetDescriptionById(clipId);
        if (auto clip = history.GetClipboardContentDataBase(clipId, false))
            static_cast<SNDataClip&>(*snippet).content = clip;
    }
    snippet->name = name;
    return snippet;
}

std::int32_t SaveSnippetsInNewFolder(SNDataProvider& snippets, const std::vector<std::shared_ptr<SNDataBase>>& items,
                                     const wxString& folderName) {
    auto folder = CreateSnippetItem(SNT_FOLDER);
    folder->name = folderName;
    folder->pid = 0;
    // A position one past the current count of top-level children puts the folder last.
    folder->pos = snippets.GetCountChildForId(0) + 1;
    // The items need the folder's id as their parent, so a failed save or a non-positive id stops
    // before any item is touched.
    if (!snippets.SaveSnippetData(folder) || folder->id <= 0)
        return -1;
    std::int32_t pos = 1;
    for (const auto& item : items) {
        item->pid = folder->id;
        item->pos = pos++;
        if (!snippets.SaveSnippetData(item))
            wxLogDebug("A snippet of the new folder could not be stored");
    }
    return folder->id;
}

} // namespace qm::history
