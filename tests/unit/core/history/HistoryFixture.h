// A fresh history database in a private folder, text clips to store, and recording tree and menu sinks.
#pragma once

#include "common/LogCapture.h"
#include "common/TempHome.h"
#include "core/history/ClipSinks.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/FilterHelper.h"
#include "core/clip/MCContentData.h"
#include "core/history/MyDataProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qm::test {

// Records each tree callback so tests can check what the provider sent and in which order; the
// provider is given it in place of a real tree.
struct RecordingTree : ClipTreeSink {
    struct Item {
        wxString title;
        int id;
        int type;
        int starred;
        wxString url;
    };
    // Counts AddRootClipItem calls: tests expect one from FillTree and none from
    // FillTreeWithFewItem or from FillTree on a closed database.
    int roots = 0;
    wxString rootText;
    int rootId = -1;
    std::vector<Item> items;

    void AddRootClipItem(const wxString& text, int clipId) override {
        ++roots;
        rootText = text;
        rootId = clipId;
    }
    void AppendClipItem(const wxString& title, int clipId, int type, int starred, const wxString& url) override {
        items.push_back({title, clipId, type, starred, url});
    }
    // Returns the clip ids in the order they were appended, which is the order tests compare
    // against.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Item& i : items)
            ids.push_back(i.id);
        return ids;
    }
};

struct RecordingMenu : ClipMenuSink {
    struct Item {
        int id;
        int type;
        wxString title;
    };
    std::vector<Item> items;
    void AddClipMenuItem(int clipId, int type, const wxString& title) override {
        items.push_back({clipId, type, title});
    }
};

// The text also becomes the title and the description, so a test can recognise the clip by any of
// them; the appname defaults to "editor".
inline MCContentData TextClip(const wxString& text, const wxString& appname = "editor") {
    MCContentData clip;
    clip.AddTextFormat(text, 13);
    clip.type = ClipTypeText;
    clip.description = text;
    clip.title = text;
    clip.appname = appname;
    return clip;
}

// The filter has one condition and no parameters; callers add or overwrite parameters afterwards.
inline std::shared_ptr<FilterHelper> MakeFilter(const wxString& condition) {
    auto filter = std::make_shared<FilterHelper>();
    filter->AddCondition(condition, false);
    return filter;
}

class HistoryFixture : public ::testing::Test {
protected:
    // Each test gets a new folder, so ids start at 1 and the labels list holds its seeded value;
    // the empty string opens the file without a key.
    void SetUp() override {
        path = wxString::FromUTF8((MakeTempDir("history") / "vorbel.db").string());
        ASSERT_TRUE(provider.Open(path, ""));
    }

    // Stores a clip without the duplicate check; the new id.
    int Store(const MCContentData& clip) { return provider.AddNewLogEntry(clip, &noCheck, false); }
    int Store(const wxString& text, const wxString& appname = "editor") { return Store(TextClip(text, appname)); }

    // Runs SQL straight on the connection, so tests can set columns such as starred, tags or
    // created directly.
    void Exec(const wxString& sql) { provider.GetDatabase()->ExecuteUpdate(sql); }
    // Reads the first column of the first row as an int, for count and single-value queries.
    int Count(const wxString& sql) { return provider.GetDatabase()->ExecuteScalar(sql); }

    wxString path;
    MyDataProvider provider;
    // A window of 0 with no provider remembers nothing, so no clip stored through Store is turned
    // away as a repeat.
    DuplicateCheckList noCheck{0, nullptr};
};

} // namespace qm::test
