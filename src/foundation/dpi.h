// Lengths of the 96-DPI layouts (Plemora's window, the editor's) at another DPI.
#pragma once
#include <cstdint>

namespace plemora {

inline constexpr int kDesignDpi = 96;

// Rounded to the nearest pixel, halves away from zero, as the system's MulDiv does.
constexpr int ScaleToDpi(int value, int dpi) {
    const int64_t scaled = static_cast<int64_t>(value) * dpi;
    return static_cast<int>((scaled >= 0 ? scaled + kDesignDpi / 2 : scaled - kDesignDpi / 2) / kDesignDpi);
}

}  // namespace plemora
