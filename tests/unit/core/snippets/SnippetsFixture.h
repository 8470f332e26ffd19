// Test doubles around the snippets provider: a clock that moves by hand, a recording owner tab, a tree and a
// paste menu in memory, and small file helpers.
#pragma once

#include "common/TempHome.h"
#include "core/EventSources.h"
#include "core/snippets/SNDataProvider.h"

#include <gtest/gtest.h>
#include <wx/wxsqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qm::test {

inline wxString Path(const std::filesystem::path& p) {
    // Converting through UTF-8 keeps non-ASCII path characters intact on both sides.
    return wxString::FromUTF8(p.string());
}

inline std::string U8(const wxString& s) {
    return std::string(s.utf8_str());
}

inline std::string ReadFileBytes(const std::filesystem::path& file) {
    // The file is read in binary, so line ends are not changed; a file that cannot be opened gives
    // an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Timers on a clock that only moves when the test says so. Watching can be real (the toolkit's) or none.
class ManualClock : public EventSources {
public:
    // When realWatcher is true, folder watches go to the toolkit; otherwise the last receiver is
    // only stored for the test to call.
    explicit ManualClock(bool realWatcher = false) : m_realWatcher(realWatcher) {}

    class Timer : public OneShotTimer {
    public:
        // A timer registers itself with the clock on construction and removes itself when
        // destroyed, so Advance only ever sees live timers. A timer must not outlive its clock.
        Timer(ManualClock& clock, std::function<void()> onFire) : m_clock(clock), m_onFire(std::move(onFire)) {
            m_clock.m_timers.push_back(this);
        }
        ~Timer() override { std::erase(m_clock.m_timers, this); }
        // The due time is measured from the clock's current time, and starting again replaces any
        // earlier due time.
        void StartOnce(int milliseconds) override {
            m_running = true;
            m_due = m_clock.m_now + milliseconds;
        }
        void Stop() override { m_running = false; }
        bool IsRunning() const override { return m_running; }

        ManualClock& m_clock;
        std::function<void()> m_onFire;
        bool m_running = false;
        long long m_due = 0;
    };

    std::unique_ptr<OneShotTimer> MakeTimer(std::function<void()> onFire) override {
        return std::make_unique<Timer>(*this, std::move(onFire));
    }

    std::unique_ptr<FolderWatch> WatchFolder(const wxString& folder,
                                             std::function<void(const FolderChange&)> onChange) override {
        // Each request is counted, even when a real watcher serves it. The fake keeps only the
        // most recent receiver and returns a bare FolderWatch.
        ++watchRequests;
        if (m_realWatcher)
            return GetToolkitEventSources().WatchFolder(folder, std::move(onChange));
        onFolderChange = std::move(onChange);
        return std::make_unique<FolderWatch>();
    }

    // Moves the clock, firing due timers in order of their time (a timer may restart itself or others).
    void Advance(long long milliseconds) {
        // The end is fixed once, so a timer started by a callback with a due time before it still
        // fires in this call. For example, starting at 0, Advance(100) with a timer due at 30 that
        // restarts itself for 50 fires at 30 and 80, then the clock stands at 100.
        const long long end = m_now + milliseconds;
        for (;;) {
            Timer* next = nullptr;
            for (Timer* t : m_timers)
                if (t->m_running && t->m_due <= end && (!next || t->m_due < next->m_due))
                    next = t;
            if (!next)
                break;
            // The clock moves to the due time before the callback, so a callback that restarts a
            // timer counts from its own firing time.
            m_now = next->m_due;
            // Cleared before the call so a callback that starts its own timer again leaves it
            // running.
            next->m_running = false;
            next->m_onFire();
        }
        // The clock reaches the full end even when no timer was due.
        m_now = end;
    }

    long long Now() const { return m_now; }

    int watchRequests = 0;
    std::function<void(const FolderChange&)> onFolderChange; // the fake watcher's receiver

private:
    friend class Timer;
    bool m_realWatcher;
    long long m_now = 0;
    std::vector<Timer*> m_timers;
};

// Records each change of the tree-filling state in order and counts reload requests, so tests can
// check what the provider asked of its tab.
class FakeOwnerTab : public SnippetsOwnerTab {
public:
    wxString tabPath = "/Tab/2";
    bool editorsOpen = false;
    int reloadRequests = 0;
    std::vector<bool> fillingChanges;

    wxString GetTabPath() const override { return tabPath; }
    bool HasOpenEditors() const override { return editorsOpen; }
    void SetTreeFilling(bool filling) override { fillingChanges.push_back(filling); }
    void PostReloadDatabaseAfterFileChange() override { ++reloadRequests; }
};

// A tree in memory; items are numbered from 1.
class FakeTree : public SnippetTreeSink {
public:
    struct Node {
        wxString text;
        int image = -1;
        SnippetItemData data;
        std::vector<int> children;
        int parent = 0;
    };
    std::map<int, Node> nodes;
    // 0 means no root; item numbers start at 1 because Add increments the counter first.
    int root = 0;
    int selected = 0;
    // Counts nesting, so balanced FreezeParent and ThawParent calls bring it back to 0.
    int frozen = 0;

    static SnippetTreeItem Item(int n) { return {reinterpret_cast<void*>(static_cast<intptr_t>(n))}; }
    static int Number(SnippetTreeItem item) { return static_cast<int>(reinterpret_cast<intptr_t>(item.id)); }

    void FreezeParent() override { ++frozen; }
    void ThawParent() override { --frozen; }
    // The numbering counter is not reset, so items added after clearing get new, higher numbers.
    void DeleteAllItems() override {
        nodes.clear();
        root = 0;
        selected = 0;
    }
    SnippetTreeItem AddRoot(const wxString& text, const SnippetItemData& data) override {
        // The root has parent 0 and is not added to any child list.
        root = Add(0, text, -1, data, -1);
        return Item(root);
    }
    SnippetTreeItem AppendItem(SnippetTreeItem parent, const wxString& text, int image,
                               const SnippetItemData& data) override {
        return Item(Add(Number(parent), text, image, data, -1));
    }
    SnippetTreeItem InsertItem(SnippetTreeItem parent, SnippetTreeItem previous, const wxString& text, int image,
                               const SnippetItemData& data) override {
        auto& siblings = nodes[Number(parent)].children;
        auto at = std::find(siblings.begin(), siblings.end(), Number(previous));
        // The new item goes right after `previous` among the parent's children.
        return Item(Add(Number(parent), text, image, data, static_cast<int>(at - siblings.begin()) + 1));
    }
    void Delete(SnippetTreeItem item) override {
        const int n = Number(item);
        // Iterates over a copy, because each recursive Delete removes the child from the list
        // being walked.
        for (int child : std::vector<int>(nodes[n].children))
            Delete(Item(child));
        std::erase(nodes[nodes[n].parent].children, n);
        nodes.erase(n);
    }
    bool HasChildren(SnippetTreeItem item) override { return !nodes[Number(item)].children.empty(); }
    // Selects the first top-level item; with no root or an empty top level, the selection is left
    // as it was.
    void SelectFirstVisible() override {
        if (root && !nodes[root].children.empty())
            selected = nodes[root].children.front();
    }
    std::vector<SnippetTreeItem> GetChildren(SnippetTreeItem item) override {
        std::vector<SnippetTreeItem> items;
        for (int child : nodes[Number(item)].children)
            items.push_back(Item(child));
        return items;
    }
    std::optional<SnippetItemData> GetMyItemData(SnippetTreeItem item) override {
        auto it = nodes.find(Number(item));
        if (it == nodes.end())
            return std::nullopt;
        return it->second.data;
    }

    // The tree as indented names, one line per item below the root.
    std::string Outline() const {
        // The root itself is not printed: top-level items start unindented, and each level below
        // adds two spaces.
        std::string out;
        if (root)
            Print(root, 0, out);
        return out;
    }

private:
    int Add(int parent, const wxString& text, int image, const SnippetItemData& data, int index) {
        const int n = ++m_next;
        nodes[n] = Node{text, image, data, {}, parent};
        if (parent) {
            auto& siblings = nodes[parent].children;
            // An index of -1 appends; any other index inserts at that position.
            siblings.insert(index < 0 ? siblings.end() : siblings.begin() + index, n);
        }
        return n;
    }
    void Print(int n, int depth, std::string& out) const {
        for (int child : nodes.at(n).children) {
            out += std::string(depth * 2, ' ') + U8(nodes.at(child).text) + "\n";
            Print(child, depth + 1, out);
        }
    }
    int m_next = 0;
};

// Rows of `common` in a file or a provider, as "id pid pos type name" lines ordered by id.
inline std::string Rows(wxSQLite3Database& db) {
    std::string out;
    // Ordering by id keeps the output stable, so the text can be compared with a fixed string.
    wxSQLite3ResultSet rows = db.ExecuteQuery("SELECT id, pid, pos, type, name FROM common ORDER BY id");
    while (rows.NextRow())
        out += std::to_string(rows.GetInt(0)) + " " + std::to_string(rows.GetInt(1)) + " " +
               std::to_string(rows.GetInt(2)) + " " + std::to_string(rows.GetInt(3)) + " " + U8(rows.GetString(4)) +
               "\n";
    return out;
}

} // namespace qm::test
