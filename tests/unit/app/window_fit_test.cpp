#include "app/window_fit.h"

#include <gtest/gtest.h>

#include "foundation/dpi.h"

namespace plemora {
namespace {

TEST(WindowFit, TheLayoutScalesDownToWhatFitsTheWorkArea) {
    const Rect client = ClientSizeAt(kDesignDpi);
    EXPECT_EQ(client.width, 1349);                  // the settings page's right edge, and a margin
    EXPECT_EQ(client.height, 691);                  // the status bar's bottom
    EXPECT_EQ(ClientSizeAt(113).height, 790 + 24);  // 671 and 20 rounded each, as the status bar is placed
    struct Case {
        const char* name;
        int monitorDpi;
        Rect work, frame;
        int expected;
    };
    const Case cases[] = {
        {"1920 x 1080 at 100 %", 96, {0, 0, 1920, 1040}, {0, 0, 6, 52}, 96},
        {"1920 x 1080 at 150 %, taskbar 48 px", 144, {0, 0, 1920, 1032}, {0, 0, 10, 80}, 132},
        {"2560 x 1440 at 150 %", 144, {0, 0, 2560, 1392}, {0, 0, 10, 80}, 144},
        {"3840 x 2160 at 200 %", 192, {0, 0, 3840, 2064}, {0, 0, 12, 104}, 192},
        {"1366 x 768 at 125 %: never below 96", 120, {0, 0, 1366, 728}, {0, 0, 8, 66}, 96},
        {"a monitor below 96 DPI", 72, {0, 0, 1024, 700}, {0, 0, 6, 40}, 96},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int dpi = FittingDpi(k.monitorDpi, k.work, k.frame);
        EXPECT_EQ(dpi, k.expected);
        if (dpi > kDesignDpi) {
            // The largest that fits: one more and it would not.
            EXPECT_LE(ClientSizeAt(dpi).width + k.frame.width, k.work.width);
            EXPECT_LE(ClientSizeAt(dpi).height + k.frame.height, k.work.height);
            if (dpi < k.monitorDpi)
                EXPECT_TRUE(ClientSizeAt(dpi + 1).width + k.frame.width > k.work.width ||
                            ClientSizeAt(dpi + 1).height + k.frame.height > k.work.height);
        }
    }
}

TEST(WindowFit, TheWindowIsMovedIntoTheWorkArea) {
    const Rect work{-1920, 0, 1920, 1040};  // a monitor left of the main one
    const std::pair<Rect, Rect> cases[] = {
        {{-1800, 50, 1355, 743}, {-1800, 50, 1355, 743}},   // inside: unchanged
        {{-900, 600, 1355, 743}, {-1355, 297, 1355, 743}},  // off the right and the bottom
        {{-2500, -40, 1355, 743}, {-1920, 0, 1355, 743}},   // off the left and the top
        {{100, 100, 2032, 1102}, {-1920, 0, 2032, 1102}},   // larger than the work area: its corner inside
    };
    for (const auto& [window, expected] : cases) {
        const Rect moved = KeepInside(window, work);
        EXPECT_EQ(moved.x, expected.x);
        EXPECT_EQ(moved.y, expected.y);
        EXPECT_EQ(moved.width, window.width);
        EXPECT_EQ(moved.height, window.height);
    }
}

}  // namespace
}  // namespace plemora
