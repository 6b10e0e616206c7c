// Path texts (UTF-8) and the few folder operations every subsystem needs.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace plemora {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Joins with exactly one separator between the parts.
std::string JoinPath(std::string_view folder, std::string_view name);

std::filesystem::path ToFsPath(std::string_view utf8);
std::string FromFsPath(const std::filesystem::path& path);

bool IsDirectory(std::string_view path);
bool FileExists(std::string_view path);

// The first of "<stem><extension>", "<stem> (2)<extension>", "<stem> (3)<extension>"... that no file has; the
// first only when `plainFirst`.
std::string FreeFileName(std::string_view stem, std::string_view extension, bool plainFirst = true);

// Creates every missing folder along the path (never a drive root); true when the path is a folder afterwards.
bool CreateDirectoryTree(std::string_view path);

}  // namespace plemora

namespace plemora {

// A symbolic link or (on Windows) a junction or other reparse point: deleting through one would reach
// outside the folder being deleted.
bool IsLink(std::string_view path);
// Removes the link itself, never what it points to.
bool RemoveLink(std::string_view path);

}  // namespace plemora
