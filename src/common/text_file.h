// Text files for people to open: UTF-8 with a byte-order mark, so every editor and Notepad opens them right.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

// Replaces the file atomically, like every save of the program; `error` receives why it could not.
bool WriteTextFile(std::string_view path, std::string_view text, std::string* error = nullptr);

}  // namespace plemora
