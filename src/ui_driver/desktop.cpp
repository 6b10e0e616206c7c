/*
 * Holds the arithmetic of time, DPI, picture digests and screen points that needs no system calls,
 * and the default steady clock a Desktop can override.
 */
#include "ui_driver/desktop.h"

#include <chrono>

namespace plemora {

int64_t Desktop::Milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t DelayMilliseconds(int64_t amount, int64_t unit) {
    static constexpr int64_t kPerUnit[] = {1, 1'000, 60'000, 3'600'000};
    // An amount of 3 with unit 500 gives 1500 ms, and with unit 1 gives 3000.
    const int64_t per = unit >= 0 && unit <= 3 ? kPerUnit[unit] : unit;
    return amount * per;
}

bool Delay(Desktop& desktop, int64_t amount, int64_t unit, std::stop_token stop) {
    // Asked before the amount is looked at, so a stopped script gets false even from a zero delay.
    if (stop.stop_requested()) return false;
    const int64_t ms = DelayMilliseconds(amount, unit);
    if (ms <= 0) return true;
    return desktop.Sleep(ms, stop);
}

int ScriptDpiFor(bool threadUnaware, int systemDpi) {
    return threadUnaware || systemDpi < kDesignDpi ? kDesignDpi : systemDpi;
}

uint64_t PixelDigest(int width, int height, std::span<const uint32_t> pixels) {
    constexpr uint64_t kPrime = 0x100000001b3;
    uint64_t digest = 0xcbf29ce484222325;
    const auto mix = [&](uint64_t word) { digest = (digest ^ word) * kPrime; };
    // The size goes in first: without it, 2×3 and 3×2 pictures of one colour would give the same
    // digest.
    mix(static_cast<uint32_t>(width));
    mix(static_cast<uint32_t>(height));
    // The unused top byte of a 32-bit screen pixel is not the picture's.
    for (const uint32_t pixel : pixels) mix(pixel & 0x00FFFFFF);
    return digest;
}

Point ClientToScreen(Point clientOrigin, int x, int y, int dpi) {
    return {clientOrigin.x + ScaleToDpi(x, dpi), clientOrigin.y + ScaleToDpi(y, dpi)};
}

}  // namespace plemora
