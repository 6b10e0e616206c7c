#include "common/folders.h"

#include <algorithm>
#include <filesystem>

#include "common/file_tail.h"
#include "common/gbk.h"
#include "common/paths.h"
#include "common/random_names.h"

namespace plemora {

std::string FolderWriteProblem(std::string_view folder) {
    const std::string probe = JoinPath(folder, "Plemora写入检查-" + RandomLetters(8, 0) + ".tmp");
    std::string reason;
    const bool written = WriteFileFrom(probe, 0, "Plemora", &reason);
    // Made and then not written to (a full disk): not left behind either.
    std::error_code ignored;
    std::filesystem::remove(ToFsPath(probe), ignored);
    return written ? std::string() : reason;
}

std::vector<std::string> ListSubfolders(std::string_view folder, bool fullPaths, bool sort) {
    std::vector<std::string> out;
    if (folder.empty()) return out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(ToFsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        if (!it->is_directory(kindError) || it->is_symlink(kindError)) continue;
        const std::string name = FromFsPath(it->path().filename());
        out.push_back(fullPaths ? JoinPath(folder, name) : name);
    }
    if (sort) SortTexts(out);
    return out;
}

void SortTexts(std::vector<std::string>& texts) {
    std::vector<std::pair<std::string, std::string>> keyed;  // GBK form, original
    keyed.reserve(texts.size());
    for (std::string& text : texts) keyed.emplace_back(Utf8ToGbk(text), std::move(text));
    // std::string compares char_traits<char>, which orders bytes as unsigned.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = std::move(keyed[i].second);
}

}  // namespace plemora
