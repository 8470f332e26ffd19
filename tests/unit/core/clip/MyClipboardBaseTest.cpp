/*
 * Drives MyClipboardBase against the fake platform clipboard, which can play another program's
 * content, refuse formats and fail opens or writes. While the object holds the clipboard open, it
 * keeps its own writes and reads them back through its own calls. It hands them to the fake as a
 * single change when it closes, either explicitly or in its destructor. The tests also cover the
 * per-format size limit from the live options, the marker formats PutToClipboard can add,
 * assertions on misuse, the text helpers and the separate primary selection.
 */
#include "core/clip/MyClipboardBase.h"
#include "common/LogCapture.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

using qm::platform::Bytes;
using qm::platform::ClipFormat;
using qm::platform::FakeClipboard;

namespace {

class MyClipboardBaseTest : public testing::Test {
protected:
    // The fake platform is reset so its counters and content start empty. The big-clip limit is
    // set to 40 (40 MiB per format), and TearDown restores it because one test lowers it to 0.
    void SetUp() override {
        fake = &qm::platform::ResetFakePlatform().clipboard;
        qm::GetLiveOptions().optFilterOutBigClips = 40;
    }
    void TearDown() override { qm::GetLiveOptions().optFilterOutBigClips = 40; }

    // Builds a clip from name and byte pairs, resolving each name through GetFormatIdByName and
    // adding the formats in list order.
    static std::shared_ptr<MCContentDataBase> Clip(std::initializer_list<std::pair<const char*, Bytes>> formats) {
        auto clip = std::make_shared<MCContentDataBase>();
        for (const auto& [name, bytes] : formats) {
            auto f = std::make_shared<MCFormatData>();
            f->data.AppendData(bytes.data(), bytes.size());
            f->SetFormat(GetFormatIdByName(name));
            clip->AddFormat(f);
        }
        return clip;
    }

    // Formats the fake flags as announced get " (announced)" appended, so a single expected list
    // checks both the names and that flag.
    static std::vector<std::string> Names(const std::vector<ClipFormat>& formats) {
        std::vector<std::string> names;
        for (const auto& f : formats)
            names.push_back(f.name + (f.announced ? " (announced)" : ""));
        return names;
    }

    FakeClipboard* fake = nullptr;
};

} // namespace

TEST_F(MyClipboardBaseTest, ReadsFormatsUpToThePerFormatLimit) {
    // 40 * 1048576 = 41943040 bytes. CF_DIB is exactly this size and HTML Format is one byte more,
    // so a size equal to the limit must pass.
    const std::size_t limit = 40u * 1048576;
    fake->PushFromOtherProgram({{"CF_DIB", Bytes(limit, 1)}, {"HTML Format", Bytes(limit + 1, 2)}, {"CF_LOCALE", {}}});
    MyClipboardBase cb(nullptr, true);
    ASSERT_TRUE(cb.opened);
    // The ids come back in the order the other program offered them, including CF_LOCALE, whose
    // data is empty.
    EXPECT_EQ(cb.EnumFormats(), (std::vector<std::uint32_t>{CF_DIB, GetFormatIdByName("HTML Format"), CF_LOCALE}));
    auto dib = cb.GetClipboardFormatData(CF_DIB);
    ASSERT_TRUE(dib) << "a size equal to the limit is accepted";
    EXPECT_EQ(dib->Size(), limit);
    EXPECT_EQ(dib->name, "CF_DIB");
    EXPECT_EQ(dib->id, CF_DIB);
    EXPECT_FALSE(cb.GetClipboardFormatData(GetFormatIdByName("HTML Format"))) << "one byte above the limit";
    EXPECT_FALSE(cb.GetClipboardFormatData(CF_LOCALE)) << "no data";
    EXPECT_FALSE(cb.GetClipboardFormatData(CF_UNICODETEXT)) << "not on offer";

    // The object is already open, yet the new limit takes effect at once, so the option is read on
    // every GetClipboardFormatData call.
    qm::GetLiveOptions().optFilterOutBigClips = 0;
    EXPECT_FALSE(cb.GetClipboardFormatData(CF_DIB)) << "a limit of 0 refuses every format";
}

TEST_F(MyClipboardBaseTest, PutToClipboardAddsBothMarkersWithoutData) {
    auto clip = Clip({{"CF_UNICODETEXT", {'a', 0, 0, 0}}, {"Rich Text Format", {'{', '}'}}});
    {
        MyClipboardBase cb(nullptr, true);
        // Passing true writes the two data-less marker formats after the clip's own formats. The
        // call below passes false and leaves only the clip's two formats.
        EXPECT_TRUE(clip->PutToClipboard(cb, true));
        EXPECT_EQ(fake->GetWriteCount(), 0) << "the clip is handed over when the clipboard is closed";
    }
    EXPECT_EQ(fake->GetWriteCount(), 1) << "one change for the whole clip";
    EXPECT_EQ(Names(fake->GetContent()),
              (std::vector<std::string>{"CF_UNICODETEXT", "Rich Text Format", "Clipboard Viewer Ignore (announced)",
                                        "ExcludeClipboardContentFromMonitorProcessing (announced)"}));
    EXPECT_EQ(fake->GetContent()[0].data, (Bytes{'a', 0, 0, 0}));
    EXPECT_TRUE(fake->IsOwnedByUs());

    MyClipboardBase cb(nullptr, true);
    EXPECT_TRUE(clip->PutToClipboard(cb, false));
    cb.Close();
    EXPECT_EQ(fake->GetContent().size(), 2u);
}

TEST_F(MyClipboardBaseTest, SetClipboardContentFailsOnlyWhenNothingCouldBeSet) {
    fake->SetRefusedFormats({"CF_DIB", "Rich Text Format"});
    qm::test::AssertCapture asserts;
    MyClipboardBase cb(nullptr, true);
    // The one refused format raises one assertion naming its id and name. The call still succeeds
    // because CF_UNICODETEXT was stored.
    EXPECT_TRUE(cb.SetClipboardContent(Clip({{"CF_DIB", {1}}, {"CF_UNICODETEXT", {'b', 0, 0, 0}}}).get()));
    ASSERT_EQ(asserts.Entries().size(), 1u);
    EXPECT_EQ(asserts.Entries()[0].message, "Failed to set clipboard data for 8 - CF_DIB, error - 0");

    EXPECT_FALSE(cb.SetClipboardContent(Clip({{"CF_DIB", {1}}, {"Rich Text Format", {2}}}).get()))
        << "every format refused";
    EXPECT_FALSE(cb.SetClipboardContent(Clip({}).get())) << "an empty clip sets nothing";
    EXPECT_FALSE(cb.SetClipboardContent(nullptr));
    EXPECT_EQ(asserts.Entries().back().message, "Clipboard Content Data is empty");
}

TEST_F(MyClipboardBaseTest, WritesOfOneOpeningReadBackBeforeTheyAreHandedOver) {
    fake->PushFromOtherProgram({{"CF_DIB", {9}}});
    MyClipboardBase cb(nullptr, true);
    // Empty discards what the other program offered, so until the close this object sees only its
    // own writes.
    ASSERT_TRUE(cb.Empty());
    EXPECT_TRUE(cb.EnumFormats().empty());
    EXPECT_FALSE(cb.GetClipboardFormatData(CF_DIB));
    // The length 4 covers 'x', the literal's two explicit NULs and its implicit one: one UTF-16
    // unit plus a zero terminator unit.
    ASSERT_TRUE(cb.SetClipboardData(CF_UNICODETEXT, "x\0\0", 4));
    ASSERT_TRUE(cb.SetClipboardData(CF_UNICODETEXT, "y\0\0", 4)) << "replaces the first";
    // A marker with no data and length 0 is accepted and counts as a format, which makes two
    // formats together with the text.
    ASSERT_TRUE(cb.SetClipboardData(GetFormatIdByName("Clipboard Viewer Ignore"), nullptr, 0));
    auto text = cb.GetClipboardFormatData(CF_UNICODETEXT);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->data[0], 'y');
    EXPECT_EQ(cb.EnumFormats().size(), 2u);
    EXPECT_TRUE(cb.Close());
    EXPECT_EQ(Names(fake->GetContent()),
              (std::vector<std::string>{"CF_UNICODETEXT", "Clipboard Viewer Ignore (announced)"}));
}

TEST_F(MyClipboardBaseTest, BrokenPreconditionsAssertAndFail) {
    qm::test::AssertCapture asserts;
    {
        // Default construction does not open the clipboard, so every call below breaks its
        // precondition. Each call asserts once, in the order listed, and returns false.
        MyClipboardBase cb;
        EXPECT_FALSE(cb.Close());
        EXPECT_FALSE(cb.Empty());
        EXPECT_FALSE(cb.GetClipboardFormatData(CF_UNICODETEXT));
        EXPECT_FALSE(cb.SetClipboardData(CF_UNICODETEXT, "a", 1));
        EXPECT_FALSE(cb.SetClipboardContent(Clip({}).get()));
    }
    std::vector<std::string> messages;
    for (const auto& e : asserts.Entries())
        messages.push_back(e.message);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"clipboard is not opened", "clipboard must be open", "Clipboard must be open",
                                        "Clipboard must be open", "Clipboard must be open"}));
    EXPECT_EQ(fake->GetOpenCount(), 0) << "an object never opened does not touch the clipboard";
    EXPECT_EQ(fake->GetWriteCount(), 0);

    MyClipboardBase cb(nullptr, true);
    // Calling Open on an object that is already open asserts yet reports success, and the fake is
    // not opened a second time.
    EXPECT_TRUE(cb.Open()) << "already open";
    EXPECT_EQ(asserts.Entries().back().message, "clipboard already opened");
    EXPECT_EQ(fake->GetOpenCount(), 1);
}

TEST_F(MyClipboardBaseTest, OpenGivesUpAndARefusedHandOverIsReported) {
    // When opens fail, the constructor leaves opened false. The text helpers then fail quietly:
    // false from the setter and an empty string from the getter.
    fake->SetFailOpen(true);
    MyClipboardBase cannot(nullptr, true);
    EXPECT_FALSE(cannot.opened);
    EXPECT_EQ(SetClipboardText("x"), false);
    EXPECT_EQ(GetClipboardText(), "");
    fake->SetFailOpen(false);

    fake->SetFailWrite(true);
    qm::test::LogCapture log;
    MyClipboardBase cb(nullptr, true);
    // The write is only kept by the object, so it succeeds, and the failure shows at Close. Close
    // logs it, returns false and leaves the object open, so it can be called again.
    ASSERT_TRUE(cb.SetClipboardData(CF_UNICODETEXT, "a\0\0", 4));
    EXPECT_FALSE(cb.Close());
    EXPECT_TRUE(log.Contains("Failed to close the clipboard."));
    EXPECT_TRUE(cb.opened);
    fake->SetFailWrite(false);
    EXPECT_TRUE(cb.Close()) << "nothing is left to hand over";
}

TEST_F(MyClipboardBaseTest, TextFunctionsRoundTripAndStopAtTheFirstNul) {
    // Multi-byte UTF-8 text with a CR LF pair in it must come back unchanged after being stored as
    // CF_UNICODETEXT.
    const wxString text = wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                                             "e\r\n\xF0\x9F\x98\x80");
    EXPECT_TRUE(SetClipboardText(text));
    ASSERT_EQ(fake->GetContent().size(), 1u);
    EXPECT_EQ(fake->GetContent()[0].name, "CF_UNICODETEXT");
    EXPECT_EQ(GetClipboardText(), text);

    // The units are 'a', 'b', a zero unit, then 'c'. Reading stops at the first zero unit, so 'c'
    // is never seen.
    fake->PushFromOtherProgram({{"CF_UNICODETEXT", {'a', 0, 'b', 0, 0, 0, 'c', 0}}});
    EXPECT_EQ(GetClipboardText(), "ab");
    fake->PushFromOtherProgram({{"CF_DIB", {1}}});
    EXPECT_EQ(GetClipboardText(), "");
}

TEST_F(MyClipboardBaseTest, AvailabilityAndOwnerNeedNoOpenClipboard) {
    // The second argument makes 77 the owner the fake reports, and the format is pushed flagged as
    // announced.
    fake->PushFromOtherProgram({{"ExcludeClipboardContentFromMonitorProcessing", {}, true}}, 77);
    MyClipboardBase cb;
    EXPECT_TRUE(cb.IsFormatAvailable(GetFormatIdByName("ExcludeClipboardContentFromMonitorProcessing")));
    EXPECT_FALSE(cb.IsFormatAvailable(GetFormatIdByName("Clipboard Viewer Ignore")));
    EXPECT_EQ(cb.GetClipboardOwner(), 77u);
    EXPECT_FALSE(cb.IsOwnedByUs());
    EXPECT_EQ(fake->GetOpenCount(), 0);
}

TEST_F(MyClipboardBaseTest, PrimarySelectionIsASeparateClipboard) {
    auto& platform = qm::platform::GetFakePlatform();
    {
        // With the Primary selection the same calls write to the fake's primary store, and the
        // regular clipboard stays empty.
        MyClipboardBase cb(nullptr, true, MyClipboardBase::Selection::Primary);
        ASSERT_TRUE(cb.SetClipboardContent(Clip({{"CF_UNICODETEXT", {'p', 0, 0, 0}}}).get()));
    }
    EXPECT_EQ(platform.primary.GetContent().size(), 1u);
    EXPECT_TRUE(platform.clipboard.GetContent().empty());
}
