// What the snippets provider needs of the windows around it: the snippets tree, the paste menu and the snippets
// tab that owns the provider. The windows implement these; the provider and its tests need nothing more of them.
#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

class wxMenu;

// A tree item as the provider sees it: the tree's own item id, opaque here. The null item is "none".
struct SnippetTreeItem {
    void* id = nullptr;
    bool IsOk() const { return id != nullptr; }
};

// The data every item of the snippets tree carries.
struct SnippetItemData {
    int id = 0;
    int type = 0;
};

// The snippets tree.
class SnippetTreeSink {
public:
    virtual ~SnippetTreeSink() = default;

    // Freezing and thawing the tree's parent window around a complete refill.
    virtual void FreezeParent() = 0;
    virtual void ThawParent() = 0;

    virtual void DeleteAllItems() = 0;
    // The hidden root; no images.
    virtual SnippetTreeItem AddRoot(const wxString& text, const SnippetItemData& data) = 0;
    // A new last child of `parent` with the image index and no selected image.
    virtual SnippetTreeItem AppendItem(SnippetTreeItem parent, const wxString& text, int image,
                                       const SnippetItemData& data) = 0;
    // A new child of `parent` right after its child `previous`.
    virtual SnippetTreeItem InsertItem(SnippetTreeItem parent, SnippetTreeItem previous, const wxString& text,
                                       int image, const SnippetItemData& data) = 0;
    virtual void Delete(SnippetTreeItem item) = 0;
    virtual bool HasChildren(SnippetTreeItem item) = 0;
    // Selects the first visible item, when there is one.
    virtual void SelectFirstVisible() = 0;

    // The children of `item` in tree order.
    virtual std::vector<SnippetTreeItem> GetChildren(SnippetTreeItem item) = 0;
    // The item's data; none for an invalid item or one without data.
    virtual std::optional<SnippetItemData> GetMyItemData(SnippetTreeItem item) = 0;
};

// The owner of the paste menu.
class SnippetMenuSink {
public:
    virtual ~SnippetMenuSink() = default;

    // Adds one snippet to `menu`; for a folder returns the submenu its children go into.
    virtual wxMenu* AddSnippetMenuItem(wxMenu* menu, int id, int type, const wxString& name,
                                       const wxString& tabPath) = 0;
};

// The snippets tab that owns a provider.
class SnippetsOwnerTab {
public:
    virtual ~SnippetsOwnerTab() = default;

    // The tab's configuration path ("/Tab/3").
    virtual wxString GetTabPath() const = 0;

    // True while a snippet editor window of the tab is open.
    virtual bool HasOpenEditors() const = 0;

    // Set while the provider refills the tab's tree.
    virtual void SetTreeFilling(bool filling) = 0;

    // Asks the tab to reload its database after an outside change of the file. The tab replaces the provider
    // when it reloads, so it must only queue the reload here (CallAfter) and run it from the event loop.
    virtual void PostReloadDatabaseAfterFileChange() = 0;
};
