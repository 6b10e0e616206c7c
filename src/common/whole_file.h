// Reading a file whole, in one go.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plemora {

// The file's bytes; nothing when it cannot be opened or read to its end. Whether it is there at all is the
// caller's to ask (FileExists).
std::optional<std::string> ReadWholeFile(std::string_view path);

// The same into memory of the caller's: `room(size)` returns where the file's `size` bytes go.
bool ReadWholeFileInto(std::string_view path, const std::function<char*(size_t size)>& room);

}  // namespace plemora
