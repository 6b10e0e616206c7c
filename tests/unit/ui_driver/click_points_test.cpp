/*
 * Checks the arithmetic that carries a user's click between a display's real pixels and 96-DPI
 * design coordinates. RecordAt scales a click and its window down to a RecordedPoint, and TargetIn
 * scales a live window the same way, compares it with the recorded size and says where to click.
 * The remaining tests cover the text form a point is stored in, the status message for a changed
 * window, and the table of built-in points used when nothing was recorded. Each test builds its
 * own ClickPoints, so none depends on another.
 */
#include "ui_driver/click_points.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace plemora {
namespace {

// A user's click in pixels at a display's DPI, recorded as the 96-DPI point and size.
TEST(ClickPoints, ARecordingIsTakenAtDesignDpi) {
    // Point and window are both multiplied by 96/dpi and rounded to the nearest whole number. At
    // 144 DPI, 465 becomes 310, and a height of 1022 becomes 681.33, kept as 681.
    struct Case {
        int x, y;
        ClientSize pixels;
        int dpi;
        RecordedPoint recorded;
    } const cases[] = {
        {300, 310, {1264, 681}, 96, {300, 310, {1264, 681}}},
        {450, 465, {1896, 1022}, 144, {300, 310, {1264, 681}}},
        {375, 388, {1580, 851}, 120, {300, 310, {1264, 681}}},   // 387.5 and 1580 * 0.8 rounded
        {601, 621, {2528, 1362}, 192, {301, 311, {1264, 681}}},  // a half point away from zero
        {0, 0, {864, 543}, 96, {0, 0, {864, 543}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " @" + std::to_string(c.dpi));
        EXPECT_EQ(RecordAt(c.x, c.y, c.pixels, c.dpi), c.recorded);
    }
}

// Where the scripts click: the recorded point in a window of its size (a point off at a scaled display), the 2.3.0
// point when nothing was recorded, and no click in a window of another size.
TEST(ClickPoints, TheTargetInAWindowOfAGivenSizeAndDpi) {
    // Only the export button is recorded, so FirstDraft and Style3 fall back to their defaults,
    // where the window's size is not compared: even 100×100 does not count as different.
    ClickPoints points;
    points[ClickPointId::ExportButton] = RecordedPoint{580, 436, {584, 461}};
    // One point of difference on an axis is tolerated, because rounding at a scaled display can
    // cause it: 731×577 at 120 DPI comes to 585×462 against the recorded 584×461 and still
    // matches. 586 at 96 DPI is two off and differs. The target keeps the recorded point even
    // then, so a caller has to look at sizeDiffers before clicking.
    struct Case {
        const ClickPoints* points;
        ClickPointId id;
        ClientSize pixels;
        int dpi;
        editor_layout::ClientPoint at;
        bool differs;
        ClientSize now;
    } const cases[] = {
        {nullptr, ClickPointId::ExportButton, {584, 461}, 96, {540, 406}, false, {584, 461}},
        {&points, ClickPointId::FirstDraft, {100, 100}, 96, {288, 286}, false, {100, 100}},
        {&points, ClickPointId::Style3, {1264, 681}, 96, {856, 45}, false, {1264, 681}},
        {&points, ClickPointId::ExportButton, {584, 461}, 96, {580, 436}, false, {584, 461}},
        {&points, ClickPointId::ExportButton, {876, 692}, 144, {580, 436}, false, {584, 461}},
        {&points, ClickPointId::ExportButton, {731, 577}, 120, {580, 436}, false, {585, 462}},
        {&points, ClickPointId::ExportButton, {586, 461}, 96, {580, 436}, true, {586, 461}},
        {&points, ClickPointId::ExportButton, {584, 461}, 144, {580, 436}, true, {389, 307}},
        {&points, ClickPointId::ExportButton, {1280, 720}, 96, {580, 436}, true, {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EntryOf(c.id).key) + " " + std::to_string(c.pixels.width) + "x" +
                     std::to_string(c.pixels.height) + " @" + std::to_string(c.dpi));
        const ClickTarget target = TargetIn(c.points, c.id, c.pixels, c.dpi);
        EXPECT_EQ(target.at.x, c.at.x);
        EXPECT_EQ(target.at.y, c.at.y);
        EXPECT_EQ(target.sizeDiffers, c.differs);
        EXPECT_EQ(target.now, c.now);
    }
}

TEST(ClickPoints, TheMessageGivesTheSizeNowThenTheRecordings) {
    // Both arguments have the same form, so the differing numbers are what would reveal a swap.
    EXPECT_EQ(SizeDiffersStatus({1280, 720}, {1366, 768}),
              "剪映窗口大小 1280×720 与校准时 1366×768 不同：请恢复窗口大小或重新校准");
}

TEST(ClickPoints, TheStoredValueReadsBackAndNothingElseReads) {
    const RecordedPoint point{580, 436, {584, 461}};
    EXPECT_EQ(PointValue(point), "580,436,584,461");
    EXPECT_EQ(ParsePointValue(PointValue(point)), point);
    // Exactly four comma-separated whole numbers are accepted, with nothing after them. The point
    // must also lie inside its window: x 580 in a width of 580 is refused, since the last column
    // is 579.
    for (const char* bad : {"", "580,436", "580,436,584", "580,436,584,461,1", "a,436,584,461", "580;436;584;461",
                            "-1,436,584,461", "580,436,580,461", "580,436,584,0", "580,436,584,461 "}) {
        EXPECT_EQ(ParsePointValue(bad), std::nullopt) << bad;
    }
}

TEST(ClickPoints, AnyRecordedPoint) {
    ClickPoints points;
    EXPECT_FALSE(AnyPointRecorded(points));
    points[ClickPointId::Lyrics2] = RecordedPoint{1, 2, {3, 4}};
    EXPECT_TRUE(AnyPointRecorded(points));
}

// Each point has its own key and name, and its 2.3.0 point is the layout's.
TEST(ClickPoints, EveryPointOnceWithTheLayoutsDefault) {
    std::set<std::string_view> keys, names;
    for (const ClickPointEntry& entry : kClickPointEntries) {
        // insert reports false for a value already in the set, so a duplicated key or name fails
        // here and is printed.
        EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    // Samples from single points and from arrays. The names count from 1 and the arrays from 0, so
    // Lyrics3 is index 2 and Style6 is index 5.
    EXPECT_EQ(EntryOf(ClickPointId::FirstDraft).fallback.x, editor_layout::kFirstDraft.x);
    EXPECT_EQ(EntryOf(ClickPointId::Lyrics3).fallback.y, editor_layout::kLyricsRecognition[2].y);
    EXPECT_EQ(EntryOf(ClickPointId::Style6).fallback.x, editor_layout::kSubtitleStyleXs[5]);
    EXPECT_EQ(EntryOf(ClickPointId::ExportButton).fallback.y, editor_layout::kExportButton.y);
    EXPECT_EQ(DescribePoint(ClickPoints{}, ClickPointId::ExportButton), "540,406（2.3.0 默认）");
}

}  // namespace
}  // namespace plemora
