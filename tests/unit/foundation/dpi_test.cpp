#include "foundation/dpi.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace plemora {
namespace {

// Every layout of the window goes through it: the nearest pixel, halves away from zero.
TEST(ScaleToDpi, RoundsToTheNearestPixelHalvesAwayFromZero) {
    struct Case {
        int value, dpi, scaled;
    };
    const Case cases[] = {
        {286, 96, 286},    {0, 144, 0},     {100, 144, 150}, {1, 144, 2},      {3, 144, 5},      {286, 120, 358},
        {-286, 120, -358}, {-1, 144, -2},   {-3, 144, -5},   {1, 48, 1},       {-1, 48, -1},     {1, 47, 0},
        {691, 168, 1209},  {222, 192, 444}, {7, 72, 5},      {600, 240, 1500}, {481, 288, 1443}, {32767, 480, 163835},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

#ifdef _WIN32
// It stands in for the system's MulDiv, which the window's layout used before.
TEST(ScaleToDpi, AgreesWithTheSystemsMulDiv) {
    for (const int dpi : {72, 96, 110, 120, 144, 168, 192, 240, 288, 480})
        for (int value = -2000; value <= 2000; ++value)
            ASSERT_EQ(ScaleToDpi(value, dpi), MulDiv(value, dpi, kDesignDpi)) << value << " at " << dpi;
}
#endif

}  // namespace
}  // namespace plemora
