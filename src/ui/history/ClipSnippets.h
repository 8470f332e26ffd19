// Snippets made of history clips: the "Create snippet" commands as plain functions over the two providers.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class MyDataProvider;
class SNDataBase;
class SNDataProvider;

namespace qm::history {

// A snippet of the clip for command 11338 (clip), 11339 (text) or 11340 (rich text), named `name`; a picture is
// always a clip snippet. Rich text is the clip's RTF, else its text written as RTF; a clip with neither gives an
// empty rich-text snippet. Not stored: id, parent and position are left to the caller.
std::shared_ptr<SNDataBase> MakeSnippetFromClip(MyDataProvider& history, std::int32_t clipId, int clipType,
                                                int commandId, const wxString& name);

// Stores the snippets in a new top-level folder named `folderName`, placed after the top-level items, at positions
// 1, 2, ... (one that cannot be stored is skipped). The folder's id, or -1 when the folder itself cannot be stored.
std::int32_t SaveSnippetsInNewFolder(SNDataProvider& snippets, const std::vector<std::shared_ptr<SNDataBase>>& items,
                                     const wxString& folderName);

} // namespace qm::history
