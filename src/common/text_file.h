// Text files for people to open: UTF-8 with a byte-order mark, so every editor and Notepad opens them right.
#pragma once
#include <string_view>

namespace plemora {

// Replaces the file atomically, like every save of the program.
bool WriteTextFile(std::string_view path, std::string_view text);

}  // namespace plemora
