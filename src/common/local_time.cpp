/*
 * Splits the time into local calendar fields, then formats them in a fixed buffer.
 */
#include "common/local_time.h"

#include <ctime>

namespace plemora {

std::string FormatLocalTime(std::chrono::system_clock::time_point when, const char* format) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char text[64];
    // strftime returns 0 when the text does not fit in 64 bytes, which gives an empty string.
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

}  // namespace plemora
