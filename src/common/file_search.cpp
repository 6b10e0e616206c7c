/*
 * Finds files by wildcard and checks names before a rename. FindFiles splits the patterns at "|",
 * FindInFolder reads a folder and matches its names, and subfolders are searched by recursion,
 * with every level adding to the caller's one list. Matching works on whole code points with ASCII
 * case folded; the path check shares that conversion.
 */
#include "common/file_search.h"

#include <filesystem>

#include "common/ascii.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/folders.h"

namespace plemora {
namespace {

namespace fs = std::filesystem;

// Wildcards match letters without regard to case, as the system does for ASCII.
char32_t Fold(char32_t c) { return c < 0x80 ? static_cast<char32_t>(AsciiUpper(static_cast<char>(c))) : c; }

// Surrogate pairs are joined so that "?" stands for one whole character: D83D DE00 becomes 0x10000
// + 0xF400 + 0x200 = 0x1F600.
std::u32string Code32(std::string_view utf8) {
    const std::u16string u16 = Utf8ToUtf16(utf8);
    std::u32string out;
    for (size_t i = 0; i < u16.size(); ++i) {
        char32_t c = u16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u16.size()) c = 0x10000 + ((c - 0xD800) << 10) + (u16[++i] - 0xDC00);
        out += Fold(c);
    }
    return out;
}

bool Match(const std::u32string& p, size_t pi, const std::u32string& n, size_t ni) {
    // Iterative glob with backtracking to the last "*".
    size_t starP = std::u32string::npos, starN = 0;
    // With "A*BC" on "ABBC", the star first takes nothing and B fits, but C meets the second B;
    // the search returns to just after the star, which now takes one B, and BC fits the rest.
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++pi, ++ni;
        } else if (pi < p.size() && p[pi] == U'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::u32string::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    // The name is used up, so only stars may be left in the pattern: "A*" fits "A", "A?" does not.
    return pi == p.size();
}

void FindInFolder(std::string_view folder, const std::vector<std::string_view>& patterns,
                  std::vector<std::string>& list, const FindOptions& options) {
    if (folder.empty()) return;
    // Names are collected first, so the folder is read once for all patterns and is no longer
    // being walked when pump runs. A folder that cannot be read gives no names.
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(ToFsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_directory(kind)) names.push_back(FromFsPath(it->path().filename()));
    }
    // Results come pattern by pattern, and a name fitting two of them is listed twice, as "a.mp4"
    // is for "*.mp4|a*".
    for (const std::string_view pattern : patterns) {
        for (const std::string& name : names) {
            if (!WildcardMatch(pattern, name)) continue;
            list.push_back(options.fullPaths ? JoinPath(folder, name) : name);
            if (options.pump) options.pump();
        }
    }
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;  // the system's "every file", dot or not
    return Match(Code32(pattern), 0, Code32(name), 0);
}

size_t FindFiles(std::string_view folder, std::string_view patterns, std::vector<std::string>& list,
                 const FindOptions& options) {
    // A search with subfolders must not clear, because the nested calls add to this same list;
    // entries the caller left in it stay as well.
    if (!options.subfolders) list.clear();
    std::vector<std::string_view> split;
    for (size_t pos = 0;;) {
        const size_t bar = patterns.find('|', pos);
        // An empty piece, as after a trailing "|", fits no file name and so adds nothing.
        split.push_back(patterns.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos));
        if (bar == std::string_view::npos) break;
        pos = bar + 1;
    }
    FindInFolder(folder, split, list, options);
    // Sorts the whole list, not just this folder's share, so the nested calls leave one overall
    // order.
    if (options.sort) SortTexts(list);
    if (options.subfolders) {
        FindOptions nested = options;
        nested.subfolders = true;
        for (const std::string& sub : ListSubfolders(folder, true)) {
            FindFiles(sub, patterns, list, nested);
            if (options.pump) options.pump();
        }
    }
    return list.size();
}

bool IsValidFilePath(std::string_view path, bool extensionOptional) {
    if (path.empty()) return false;
    const char first = static_cast<char>(path[0] >= 'a' && path[0] <= 'z' ? path[0] - 'a' + 'A' : path[0]);
    const bool drivePath = first >= 'A' && first <= 'Z' &&
                           (path.find(":\\") != std::string_view::npos || path.find(":/") != std::string_view::npos);
#ifdef _WIN32
    if (!drivePath) return false;
#else
    // Elsewhere (the native tests) an absolute path stands where Windows has a drive letter.
    if (!drivePath && path[0] != '/') return false;
#endif
    const std::string name = FileNameOf(path, true);
    if (name.empty() || name.find_first_of("?/\\<>*|:\"") != std::string::npos) return false;
    if (extensionOptional) return true;
    const std::u32string chars = Code32(name);
    const size_t dot = chars.rfind(U'.');
    // The dot may be neither first nor last: "a.mp4" passes, while ".mp4" and "a." fail.
    return dot != std::u32string::npos && dot + 1 > 1 && dot + 1 < chars.size();
}

bool RenameIfValid(std::string_view from, std::string_view to, std::string* error) {
    // Only the new name is checked here; a missing source or an existing target is left for
    // MoveFileTo to refuse.
    if (IsValidFilePath(to)) return MoveFileTo(from, to, error);
    if (error) *error = "文件名无效";
    return false;
}

}  // namespace plemora
