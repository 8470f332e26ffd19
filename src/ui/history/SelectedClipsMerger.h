// Joining several clips of the history list: the settings of a multiple paste, which list items take part, and the
// merger that makes one text of the selected clips.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

class CHTreeCtrl;
class MyDataProvider;

// The settings of a multiple paste, made by the multiple-pasting dialog.
struct MultiplePastingContolData {
    bool asPlainText = true;        // one plain-text clip of all; false: the clips one by one
    bool isTexts = true;            // text, rich text and HTML clips take part
    bool isImages = false;          // pictures take part
    bool isFiles = false;           // lists of files take part
    bool isReverse = false;         // from the last selected item to the first
    std::int32_t separatorType = 0; // 0 Enter, 1 two Enters, 2 TAB, 3 the separator text
    wxString separator;             // the text of type 3, line breaks as CR LF
};

// A list item as the paste commands see it.
struct ClipItemRef {
    std::int32_t id = 0;
    std::int32_t type = 0;
};

// Whether an item of this content type takes part: text, rich text and HTML with `isTexts`, files with `isFiles`,
// pictures with `isImages`.
bool IsAcceptedClipType(std::int32_t type, bool isTexts, bool isImages, bool isFiles);

// The selected items of the list in list order (top to bottom).
std::vector<ClipItemRef> GetSelectedClipItems(const CHTreeCtrl& list);

// Joins the texts of the selected clips into one string.
class SelectedClipsMerger {
public:
    // The list's selection as it is now; the clips are read from the list's provider.
    explicit SelectedClipsMerger(const CHTreeCtrl* list);
    SelectedClipsMerger(std::vector<ClipItemRef> items, MyDataProvider* provider);

    void SetSeparator(const wxString& text) { separator = text; }

    // Each accepted clip's text and the separator: a list of files gives its description (LF made CR LF), any
    // other clip its text up to the first NUL (nothing without text). The separator after the last text goes.
    wxString Merge();

    bool isTexts = true;
    bool isImages = false;
    bool isFiles = false;
    bool isReverse = false;

private:
    std::vector<ClipItemRef> items;
    MyDataProvider* provider = nullptr;
    wxString separator;
};
