// A plain text clip as a copy from an editor gives it.
#pragma once

#include "core/clip/MCContentData.h"

namespace qm::test {

// The text as CF_UNICODETEXT, with the text as its title and description and "editor" as its program.
inline MCContentData MakeTextClip(const wxString& text) {
    MCContentData clip;
    clip.AddTextFormat(text, 13);
    clip.type = ClipTypeText;
    clip.description = text;
    clip.title = text;
    clip.appname = "editor";
    return clip;
}

} // namespace qm::test
