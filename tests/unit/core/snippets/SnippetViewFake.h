// A snippets tree in memory for the drop and numbering rules: folders and snippets added by hand, items numbered
// from 1 (the hidden root is item 1).
#pragma once

#include "core/snippets/SNDataBase.h"
#include "core/snippets/SnippetTreeView.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qm::test {

// A fake tree view whose nodes are kept in a map by number. Tests read and change `nodes`
// directly, for example to expand a folder.
class ViewFake : public snippets::SnippetTreeView {
public:
    struct Node {
        std::string name;
        int type = SNT_FOLDER;
        int parent = 0;
        bool expanded = false;
        bool hasData = true;
        std::vector<int> children;
    };

    // Node 1 is the expanded root. Its parent 0 means none, a number never given to a node.
    ViewFake() { nodes[1] = Node{"root", SNT_FOLDER, 0, true, true, {}}; }

    // The node number is carried in the item's pointer. A default item reads back as 0, so Name
    // reports it as "(none)".
    static SnippetTreeItem Item(int n) { return {reinterpret_cast<void*>(static_cast<std::intptr_t>(n))}; }
    static int Number(SnippetTreeItem item) { return static_cast<int>(reinterpret_cast<std::intptr_t>(item.id)); }

    int Folder(int parent, const std::string& name, bool expanded = false) {
        const int n = Add(parent, name, SNT_FOLDER);
        nodes[n].expanded = expanded;
        return n;
    }
    int Snippet(int parent, const std::string& name) { return Add(parent, name, SNT_TEXT); }
    // Returns the lowest-numbered node with that name, or 0 when none has it.
    int ByName(const std::string& name) const {
        for (const auto& [n, node] : nodes)
            if (node.name == name)
                return n;
        return 0;
    }
    std::string Name(SnippetTreeItem item) const {
        auto it = nodes.find(Number(item));
        return it == nodes.end() ? std::string("(none)") : it->second.name;
    }

    SnippetTreeItem GetRoot() override { return Item(1); }
    // The root's parent comes back as item 0, an item with no node.
    SnippetTreeItem GetParent(SnippetTreeItem item) override { return Item(Get(item).parent); }
    SnippetTreeItem GetFirstChild(SnippetTreeItem item) override {
        const auto& c = Get(item).children;
        return c.empty() ? SnippetTreeItem{} : Item(c.front());
    }
    SnippetTreeItem GetLastChild(SnippetTreeItem item) override {
        const auto& c = Get(item).children;
        return c.empty() ? SnippetTreeItem{} : Item(c.back());
    }
    // The root, unknown items and the last child of a parent have no next sibling.
    SnippetTreeItem GetNextSibling(SnippetTreeItem item) override {
        const int n = Number(item);
        if (!n || !nodes.count(n) || !nodes[n].parent)
            return {};
        const auto& s = nodes[nodes[n].parent].children;
        for (size_t i = 0; i + 1 < s.size(); ++i)
            if (s[i] == n)
                return Item(s[i + 1]);
        return {};
    }
    bool HasChildren(SnippetTreeItem item) override { return !Get(item).children.empty(); }
    bool IsExpanded(SnippetTreeItem item) override { return Get(item).expanded; }
    // Each item's id is its node number times 10, and the root's is 0. Clearing hasData stands for
    // a tree item that carries no snippet data.
    std::optional<SnippetItemData> GetData(SnippetTreeItem item) override {
        const int n = Number(item);
        if (!n || !nodes.count(n) || !nodes[n].hasData)
            return std::nullopt;
        return SnippetItemData{n == 1 ? 0 : n * 10, nodes[n].type};
    }

    std::map<int, Node> nodes;

private:
    // Numbers are handed out from `next` and appended to the parent's children, so siblings keep
    // the order they were added in.
    int Add(int parent, const std::string& name, int type) {
        const int n = next++;
        nodes[n] = Node{name, type, parent, false, true, {}};
        nodes[parent].children.push_back(n);
        return n;
    }
    // Unknown items share one static empty node, reset on each call, so a caller sees no children
    // and no leftover state.
    Node& Get(SnippetTreeItem item) {
        static Node none;
        none = Node{};
        auto it = nodes.find(Number(item));
        return it == nodes.end() ? none : it->second;
    }

    // Numbering starts at 2 because the constructor takes 1 for the root.
    int next = 2;
};

} // namespace qm::test
