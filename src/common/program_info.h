// The program's name and version, as the caption, the version notice and the feedback show them.
#pragma once
#include <string_view>

#include "plemora_version.h"

namespace plemora {

inline constexpr std::string_view kProgramTitle = "Plemora";
inline constexpr std::string_view kVersionText = PLEMORA_VERSION_TEXT;

}  // namespace plemora
