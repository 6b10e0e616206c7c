// Name parts of a path text, with the system's path functions' meaning.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

// The last component ("\", "/" or ":" separate); empty when the path ends in a backslash.
std::string FileNameOf(std::string_view path, bool keepExtension = false);

// From the last "." of the path on, when no blank or backslash follows it (".mp4"); else empty.
std::string FileExtensionOf(std::string_view path);

}  // namespace plemora
