// The settling after a seen state, against the model editor on its virtual clock: it ends once the editor's
// window has looked the same for 0.5 s, never later than its fixed time, and at the steady pace only then.
#include <gtest/gtest.h>

#include "fake_main_view.h"
#include "model_editor.h"
#include "temp_folder.h"
#include "ui_driver/editor_scripts.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::ModelEditor;
using testing::TempFolder;

TEST(Settle, EndsOnceTheWindowHasLookedTheSameForHalfASecondAndNeverLater) {
    struct Case {
        const char* name;
        Pace pace;
        int64_t settleTakes;
        bool neverStill, noPictures;
        int64_t least, most;  // ms the settling lasts
    } cases[] = {
        {"still at once", Pace::Auto, 0, false, false, 500, 600},
        {"still after 0.7 s", Pace::Auto, 700, false, false, 1200, 1300},
        {"still only after the fixed time", Pace::Auto, 2800, false, false, 3000, 3000},
        {"never still", Pace::Auto, 0, true, false, 3000, 3000},
        {"no picture to be had", Pace::Auto, 0, false, true, 3000, 3000},
        {"steady, still at once", Pace::Steady, 0, false, false, 3000, 3000},
        {"steady, still after 0.7 s", Pace::Steady, 700, false, false, 3000, 3000},
    };
    TempFolder drafts, output;
    const std::string draft = drafts.Write("草稿/draft_content.json", R"({"duration":5000000})");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ModelEditor model{draft, "草稿", output.Path()};
        model.settleTakes = k.settleTakes;
        model.neverStill = k.neverStill;
        model.noClientPictures = k.noPictures;
        // The editing window comes up now, and changes for settleTakes.
        model.SetCursorPoint(ClientToScreen(model.ClientOrigin(model.FindEditorWindow()), 288, 286));
        model.MouseClick(1);
        model.Sleep(0, {});
        ASSERT_EQ(model.Count("editing"), 1);
        FakeMainView view;
        InputFence input{{}};
        std::vector<std::string> notes;
        ScriptContext c{view, model, input, {}, Control::超级列表框_单视频, 0, {60, 60, 60, 60, k.pace}};
        c.note = [&](std::string_view text) { notes.emplace_back(text); };
        const int64_t start = model.clock;
        ASSERT_TRUE(Settle(c, 3));
        const int64_t took = model.clock - start;
        EXPECT_GE(took, k.least);
        EXPECT_LE(took, k.most);
        if (k.pace == Pace::Steady) {
            EXPECT_EQ(model.digests, 0);
            EXPECT_TRUE(notes.empty());
        } else {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].starts_with("画面静止："), took < 3000) << notes[0];
        }
    }
}

// A stop ends the settling at once, and nothing is said of it.
TEST(Settle, AStopEndsIt) {
    TempFolder drafts, output;
    ModelEditor model{drafts.Write("草稿/draft_content.json", "{}"), "草稿", output.Path()};
    model.neverStill = true;
    std::stop_source stop;
    int sleeps = 0;
    model.onSleep = [&] {
        if (++sleeps == 5) stop.request_stop();
    };
    FakeMainView view;
    InputFence input{stop.get_token()};
    ScriptContext c{view, model, input, stop.get_token(), Control::超级列表框_单视频, 0, {60, 60, 60, 60}};
    EXPECT_FALSE(Settle(c, 3));
    EXPECT_LT(model.clock, 1000);
}

TEST(PixelDigest, EqualPicturesOnlyGiveEqualDigests) {
    const std::vector<uint32_t> a(12, 0x00102030);
    std::vector<uint32_t> b = a;
    EXPECT_EQ(PixelDigest(4, 3, a), PixelDigest(4, 3, b));
    b[7] = 0x00102031;
    EXPECT_NE(PixelDigest(4, 3, a), PixelDigest(4, 3, b));
    // The same pixels in another shape are another picture; the unused top byte is none of it.
    EXPECT_NE(PixelDigest(4, 3, a), PixelDigest(3, 4, a));
    b = a;
    b[0] |= 0xFF000000;
    EXPECT_EQ(PixelDigest(4, 3, a), PixelDigest(4, 3, b));
}

}  // namespace
}  // namespace plemora
