/*
 * Picks a clip's finished export out of a folder by repeated looks. Each look puts the matching
 * files through steps that must all pass: a size that can be read and holds still, no writer left,
 * then the check of the content. The size watches live in the object between looks, so one object
 * has to serve the whole wait. Files that are complete but wrong go to SetAside, which moves them
 * and records the outcome in the EarlierExports shared with the caller.
 */
#include "batch/export_acceptance.h"

#include <algorithm>
#include <cstdio>

#include "common/file_facts.h"
#include "common/file_search.h"
#include "common/paths.h"

namespace plemora {

std::string LengthFigures(int64_t expectedUs, int64_t foundUs) {
    char text[96];
    // Lengths are in microseconds: 12,730,000 is printed as 12.73.
    std::snprintf(text, sizeof text, "预期 %.2f 秒，实际 %.2f 秒", static_cast<double>(expectedUs) / 1e6,
                  static_cast<double>(foundUs) / 1e6);
    return text;
}

ExportAcceptance::ExportAcceptance(std::string folder, std::string pattern, std::string clipBaseName,
                                   ExpectedExport expected, std::chrono::system_clock::time_point startedAt)
    : folder_(std::move(folder)),
      pattern_(std::move(pattern)),
      clip_(std::move(clipBaseName)),
      expected_(expected),
      startedAt_(startedAt) {}

std::optional<std::string> ExportAcceptance::Look(int64_t waitedMillis, EarlierExports& earlier) {
    // The wait's own time, not the system's: it is what the size must hold still over.
    const auto at = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(waitedMillis);
    std::vector<std::string> names;
    FindFiles(folder_, pattern_, names);
    // A name that has left the folder loses its watch, so a later file of the same name must hold
    // still from the start.
    std::erase_if(watches_, [&](const auto& w) { return std::find(names.begin(), names.end(), w.first) == names.end(); });
    for (const std::string& name : names) {
        if (std::find(earlier.products.begin(), earlier.products.end(), name) != earlier.products.end()) continue;
        const std::string path = JoinPath(folder_, name);
        const std::optional<uint64_t> size = FileSizeOf(path);
        // The order matters: the watch is created at first sight and fed on every look that gets a
        // size, while the file is opened only once its size has settled.
        if (!size || !watches_[name].Feed(at, *size) || !OpensWithoutWriters(path)) continue;
        const ExportCheck check = CheckExport(path, expected_.lengthUs, expected_.toleranceUs, startedAt_);
        // Still cut: written in bursts further apart than the watch, or never finished. Never a product.
        if (check.outcome == ExportCheck::Outcome::Unreadable) continue;
        if (check.outcome == ExportCheck::Outcome::Ours) {
            earlier.foundUs = check.foundUs;
            return name;
        }
        // The loop goes on after this, so one look can move several files and still return the
        // clip's own.
        SetAside(name, check, earlier);
    }
    return std::nullopt;
}

void ExportAcceptance::SetAside(const std::string& name, const ExportCheck& check, EarlierExports& earlier) {
    const bool older = check.outcome == ExportCheck::Outcome::Older;
    const std::string figures = LengthFigures(check.expectedUs, check.foundUs);
    const std::string why = (older ? "创建早于本次导出开始，" : "时长不符，") + figures;
    // A late clip's export, whichever check it failed, is that clip's.
    const bool late = !earlier.lateClip.empty();
    // With lateClip "A" the file becomes "超时导出-A.mp4". With none, an older file found while clip
    // "B" is awaited becomes "待检查-B-创建早于导出.mp4".
    const std::string stem =
        late ? "超时导出-" + earlier.lateClip : "待检查-" + clip_ + (older ? "-创建早于导出" : "-时长不符");
    const std::string from = JoinPath(folder_, name), to = FreeMp4Path(folder_, stem);
    // A failed move leaves the watch, lateClip and the figures untouched and tells no one, so the
    // next look starts from the same state.
    if (!MoveFileTo(from, to)) return;  // looked at again next time
    watches_.erase(name);
    // One file uses up the late clip's name; the next one set aside is named after the clip under
    // way.
    if (late) earlier.lateClip.clear();
    // Only a file of the wrong length that is neither late nor older says something about this
    // clip, so only that one leaves its figures.
    if (!late && !older) {
        earlier.wrongLength = figures;
        earlier.foundUs = check.foundUs;
    }
    if (earlier.setAside) earlier.setAside(from, to, late, why);
}

}  // namespace plemora
