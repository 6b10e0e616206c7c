/*
 * Both functions scan forward once and remember the last position that qualifies; FileNameOf then
 * cuts off as many bytes as FileExtensionOf finds in the name.
 */
#include "common/path_names.h"

namespace plemora {

std::string FileNameOf(std::string_view path, bool keepExtension) {
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const bool separator = c == '\\' || c == '/' || c == ':';
        // A trailing separator does not start a new component: "C:\a\" ends in "a\".
        if (separator && i + 1 < path.size() && path[i + 1] != '\\' && path[i + 1] != '/') start = i + 1;
    }
    // For "C:\v\clip.final.mp4" start is 5, so the name is "clip.final.mp4" and, without its
    // extension ".mp4", "clip.final".
    const std::string_view name = path.substr(start);
    if (!name.empty() && name.back() == '\\') return {};
    if (keepExtension) return std::string(name);
    return std::string(name.substr(0, name.size() - FileExtensionOf(name).size()));
}

std::string FileExtensionOf(std::string_view path) {
    size_t dot = std::string_view::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        // A later blank or backslash cancels the dot, so "v1.2 final" has no extension.
        if (path[i] == ' ' || path[i] == '\\') {
            dot = std::string_view::npos;
        } else if (path[i] == '.') {
            dot = i;
        }
    }
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

}  // namespace plemora
