// Behaviour every clipboard backend shares; run against the fake (unit) and the X11 backend (under Xvfb).
#pragma once

#include "platform/api/ClipConvert.h"
#include "platform/api/Clipboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm::test {

// `settle` lets the backend deliver what is pending (events of the desktop); a no-op for the fake.
inline void CheckClipboardContract(platform::Clipboard& cb, const std::function<void()>& settle) {
    using platform::Bytes;
    using platform::ClipFormat;
    std::vector<platform::ClipboardChange> changes;
    cb.SetChangeListener([&](const platform::ClipboardChange& c) { changes.push_back(c); });
    // Settling before the clear drops any notifications still pending from earlier work, so the
    // counts below (one after the write, two after Empty) come only from this check's own changes.
    settle();
    changes.clear();

    const Bytes text = platform::Utf8ToUnicodeText("Gr\xC3\xBC\xC3\x9F"
                                                   "e\r\nzwei");
    const Bytes html = platform::WrapCfHtml("<i>x</i>");
    const Bytes custom = {1, 2, 3, 0, 4};
    // The last two formats have no bytes and their third field set; the checks below expect them
    // listed by GetFormatNames and found by HasFormat, yet ReadFormat returns nothing for them.
    const std::vector<ClipFormat> clip = {{"CF_UNICODETEXT", text},
                                          {"HTML Format", html},
                                          {"application/x-quillmere-test", custom},
                                          {"Clipboard Viewer Ignore", {}, true},
                                          {"ExcludeClipboardContentFromMonitorProcessing", {}, true}};
    ASSERT_TRUE(cb.Write(clip));
    settle();
    EXPECT_TRUE(cb.IsOwnedByUs());
    EXPECT_TRUE(cb.HoldsOwnWrite());
    ASSERT_EQ(changes.size(), 1u) << "one notification per write";
    EXPECT_TRUE(changes[0].ours);

    ASSERT_TRUE(cb.Open());
    EXPECT_EQ(cb.GetFormatNames(),
              (std::vector<std::string>{"CF_UNICODETEXT", "HTML Format", "application/x-quillmere-test",
                                        "Clipboard Viewer Ignore", "ExcludeClipboardContentFromMonitorProcessing"}));
    EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 1000), text);
    EXPECT_EQ(cb.ReadFormat("HTML Format", 1000), html);
    // The second argument caps the size read: the custom format holds 5 bytes, so a cap of 5
    // returns them and a cap of 4 returns nothing.
    EXPECT_EQ(cb.ReadFormat("application/x-quillmere-test", 5), custom);
    EXPECT_EQ(cb.ReadFormat("application/x-quillmere-test", 4), std::nullopt) << "over the cap";
    EXPECT_EQ(cb.ReadFormat("Clipboard Viewer Ignore", 1000), std::nullopt) << "announced without data";
    EXPECT_EQ(cb.ReadFormat("CF_DIB", 1000), std::nullopt);
    EXPECT_TRUE(cb.HasFormat("ExcludeClipboardContentFromMonitorProcessing"));
    EXPECT_FALSE(cb.HasFormat("CF_DIB"));
    cb.Close();
    EXPECT_TRUE(cb.HasFormat("Clipboard Viewer Ignore")) << "availability needs no open clipboard";

    // Openings nest: two Opens need two Closes, and the format names stay readable after the first
    // Close.
    ASSERT_TRUE(cb.Open());
    ASSERT_TRUE(cb.Open());
    cb.Close();
    EXPECT_EQ(cb.GetFormatNames().size(), 5u) << "closing a nested opening leaves the outer one";
    cb.Close();

    // A format with an empty name cannot be offered, so a write made only of such formats fails
    // and the earlier content, HTML included, stays.
    EXPECT_FALSE(cb.CanOffer(ClipFormat{"", {1}}));
    EXPECT_FALSE(cb.Write({ClipFormat{"", {1}}})) << "nothing could be set";
    EXPECT_TRUE(cb.HasFormat("HTML Format")) << "a refused write leaves the content alone";

    // Emptying still leaves the clipboard ours, with no formats, and it is the second change the
    // listener sees.
    ASSERT_TRUE(cb.Empty());
    settle();
    EXPECT_TRUE(cb.IsOwnedByUs());
    ASSERT_TRUE(cb.Open());
    EXPECT_TRUE(cb.GetFormatNames().empty());
    cb.Close();
    EXPECT_EQ(changes.size(), 2u);
    // Removed before returning, since the listener captures the local `changes` by reference.
    cb.SetChangeListener(nullptr);
}

} // namespace qm::test
