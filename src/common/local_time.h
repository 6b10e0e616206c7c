// Times as the user's clock shows them: names of reports and pages, the lines of the day's log.
#pragma once
#include <chrono>
#include <string>

namespace plemora {

// strftime's `format` of `when` in local time.
std::string FormatLocalTime(std::chrono::system_clock::time_point when, const char* format);

}  // namespace plemora
