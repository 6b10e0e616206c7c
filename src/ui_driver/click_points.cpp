/*
 * Turns clicks recorded in pixels into 96-DPI points, and later works out where such a point lies
 * in a window and whether it may be clicked. RecordAt converts the pointer's position and its
 * window's size together, and PointValue and ParsePointValue carry the result to and from settings
 * text. TargetIn puts the window's present size through the same conversion, so the two sizes
 * compare in one unit whatever the display's scale. The functions keep no state between calls.
 */
#include "ui_driver/click_points.h"

#include <charconv>
#include <cstdlib>

#include "common/row_statuses.h"
#include "foundation/dpi.h"

namespace plemora {
namespace {

// Pixels at `dpi` as 96-DPI points, halves away from zero (MulDiv's rounding).
int ToDesignDpi(int pixels, int dpi) {
    if (dpi <= 0) return pixels;
    // Widened first so that the product cannot overflow an int. Division truncates toward zero, so
    // half the divisor is added with the value's own sign: at 192 DPI, 1 pixel gives (96 + 96) /
    // 192 = 1, and -1 gives -1.
    const int64_t scaled = static_cast<int64_t>(pixels) * kDesignDpi;
    return static_cast<int>((scaled >= 0 ? scaled + dpi / 2 : scaled - dpi / 2) / dpi);
}

// A size measured at a scaled display may be a point off the one recorded at another, either way.
bool SameSize(ClientSize a, ClientSize b) {
    return std::abs(a.width - b.width) <= 1 && std::abs(a.height - b.height) <= 1;
}

std::string SizeText(ClientSize size) { return std::to_string(size.width) + "×" + std::to_string(size.height); }

}  // namespace

bool AnyPointRecorded(const ClickPoints& points) {
    for (const auto& point : points.recorded) {
        if (point) return true;
    }
    return false;
}

ClientSize SizeAtDesignDpi(ClientSize pixels, int dpi) {
    return {ToDesignDpi(pixels.width, dpi), ToDesignDpi(pixels.height, dpi)};
}

ClickTarget TargetIn(const ClickPoints* points, ClickPointId id, ClientSize pixels, int dpi) {
    ClickTarget target;
    target.at = EntryOf(id).fallback;
    target.now = SizeAtDesignDpi(pixels, dpi);
    if (!points || !(*points)[id]) return target;
    const RecordedPoint& recorded = *(*points)[id];
    target.recorded = recorded.window;
    target.at = {recorded.x, recorded.y};
    // Against a recorded width of 1280, a window now 1281 wide passes and one of 1282 sets the
    // flag. The point is filled in either way, so the flag must be read before clicking.
    target.sizeDiffers = !SameSize(target.now, recorded.window);
    return target;
}

RecordedPoint RecordAt(int pixelX, int pixelY, ClientSize pixels, int dpi) {
    return {ToDesignDpi(pixelX, dpi), ToDesignDpi(pixelY, dpi), SizeAtDesignDpi(pixels, dpi)};
}

std::string SizeDiffersStatus(ClientSize now, ClientSize recorded) {
    return std::string(status::kSizeDiffersStart) + SizeText(now) + std::string(status::kSizeDiffersMiddle) +
           SizeText(recorded) + std::string(status::kSizeDiffersEnd);
}

std::string PointValue(const RecordedPoint& point) {
    return std::to_string(point.x) + "," + std::to_string(point.y) + "," + std::to_string(point.window.width) + "," +
           std::to_string(point.window.height);
}

std::optional<RecordedPoint> ParsePointValue(std::string_view value) {
    int numbers[4]{};
    const char* at = value.data();
    const char* end = value.data() + value.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        // from_chars skips no spaces, takes no plus sign and reports a number too large for int as
        // an error, so "10, 20,1280,720" is refused at its second number.
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc() || next == at) return std::nullopt;
        at = next;
    }
    // A point outside its window, or a window of no size, was never clicked.
    if (at != end || numbers[0] < 0 || numbers[1] < 0 || numbers[2] <= numbers[0] || numbers[3] <= numbers[1])
        return std::nullopt;
    return RecordedPoint{numbers[0], numbers[1], {numbers[2], numbers[3]}};
}

std::string DescribePoint(const ClickPoints& points, ClickPointId id) {
    if (const auto& recorded = points[id]) {
        return std::to_string(recorded->x) + "," + std::to_string(recorded->y) + "（本机录制，窗口 " +
               SizeText(recorded->window) + "）";
    }
    const editor_layout::ClientPoint fallback = EntryOf(id).fallback;
    return std::to_string(fallback.x) + "," + std::to_string(fallback.y) + "（2.3.0 默认）";
}

}  // namespace plemora
