#include "batch/export_collection.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <vector>

#include "batch/export_acceptance.h"
#include "common/error_text.h"
#include "common/file_facts.h"
#include "common/file_search.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/row_statuses.h"
#include "foundation/progress.h"
#include "media/media_duration.h"

namespace plemora {
namespace {

std::string Pattern(std::string_view draftName) { return std::string(draftName) + "*.mp4"; }

// How often the output folder is looked at while the export is awaited; at the steady pace as it always was.
constexpr int kLookMillis = 500;
constexpr int kSteadyLookMillis = 2'000;

// "2 秒", "2.5 秒"
std::string SecondsText(int64_t milliseconds) {
    const std::string whole = std::to_string(milliseconds / 1000);
    return (milliseconds % 1000 == 0 ? whole : whole + "." + std::to_string(milliseconds % 1000 / 100)) + " 秒";
}

// Waits for the editor's export under `draftName` in the output folder, then files it under the clip's name. Only
// a complete file that passes the checks is taken; the others are moved aside while the wait goes on.
ScriptResult WaitForExportAndCollect(ScriptContext& c, const std::string& outputFolder, std::string_view draftName,
                                     std::string_view clipBaseName, const ExpectedExport& expected,
                                     std::chrono::system_clock::time_point startedAt, EarlierExports& earlier) {
    ExportAcceptance acceptance(outputFolder, Pattern(draftName), std::string(clipBaseName), expected, startedAt);
    const int lookMillis = c.limits.pace == Pace::Steady ? kSteadyLookMillis : kLookMillis;
    // Seen once as the wait starts: a file complete by then is taken after the first wait.
    std::optional<std::string> found = acceptance.Look(0, earlier);
    for (int64_t waited = 0; !found;) {
        if (!Delay(c.desktop, lookMillis, 0, c.stop)) return ScriptResult::Stopped;
        // Said as often as ever, however often the folder is looked at.
        if (waited % kSteadyLookMillis == 0)
            SetStatus(c, status::kAwaitingExport, "等待视频生成完成：" + std::string(draftName));
        waited += lookMillis;
        found = acceptance.Look(waited, earlier);
        if (found) {
            Note(c, "等待导出：" + SecondsText(waited));
            break;
        }
        // An editor closed meanwhile exports nothing more.
        if (!c.desktop.FindEditorWindow()) return ScriptResult::NoEditor;
        if (waited >= c.limits.exportSeconds * int64_t{1000}) {
            Note(c, "导出超时：" + SecondsText(waited));
            return ScriptResult::ExportTimedOut;
        }
    }
    SetStatus(c, status::kExported, "视频生成完成");
    const std::string product = JoinPath(outputFolder, std::string(clipBaseName) + ".mp4");
    if (std::string why; !RenameIfValid(JoinPath(outputFolder, *found), product, &why))
        Note(c, "导出的视频未能改名为：" + FileFailure(product, why));
    SetStatus(c, status::kClosingWindows, "处理窗口，关闭多余窗口");
    const ScriptResult closed = CloseStrayWindows(c);
    if (closed != ScriptResult::Done) return closed;
    SetStatus(c, status::kFinishing);
    return ScriptResult::Done;
}

// An MP4 cut short, or a file with nothing in it yet, is being written; any other file is a leftover to move.
bool StillBeingWritten(const std::string& path) {
    if (FileSizeOf(path) == uint64_t{0}) return true;
    std::ifstream in(ToFsPath(path), std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    return in && std::string_view(head + 4, 4) == "ftyp" &&
           ReadIsoMediaFile(path).outcome == MediaDuration::Outcome::Damaged;
}

}  // namespace

std::string FreeMp4Path(const std::string& folder, const std::string& stem) {
    std::string path = JoinPath(folder, stem + ".mp4");
    for (int k = 2; FileExists(path); ++k) path = JoinPath(folder, stem + " (" + std::to_string(k) + ").mp4");
    return path;
}

std::vector<std::string> MoveEarlierExportsAside(const std::string& folder, std::string_view draftName,
                                                 EarlierExports& earlier) {
    std::vector<std::string> names, stayed;
    FindFiles(folder, Pattern(draftName), names);
    bool lateCame = false;
    for (const std::string& name : names) {
        if (std::find(earlier.products.begin(), earlier.products.end(), name) != earlier.products.end()) {
            stayed.push_back(name);
            continue;
        }
        const bool late = !earlier.lateClip.empty();
        const std::string from = JoinPath(folder, name);
        if (StillBeingWritten(from)) {
            stayed.push_back(name);
            continue;
        }
        const std::string to = FreeMp4Path(folder, late ? "超时导出-" + earlier.lateClip : "遗留导出-" + FileNameOf(name));
        if (!MoveFileTo(from, to)) {
            stayed.push_back(name);  // still being written, or not ours to move: never taken for a product
            continue;
        }
        lateCame = lateCame || late;
        if (earlier.moved) earlier.moved(from, to, late);
    }
    if (lateCame) earlier.lateClip.clear();
    return stayed;
}

ScriptResult CollectExportedVideo(ScriptContext& c, const std::string& outputFolder,
                                  const std::vector<std::string>& draftNames, std::string_view clipBaseName,
                                  const ExpectedExport& expected, EarlierExports& earlier) {
    const std::string draftName = draftNames.front();
    std::chrono::system_clock::time_point startedAt{};
    earlier.wrongLength.clear();
    earlier.foundUs = 0;
    earlier.foundUs = 0;
    const ScriptResult started = StartExport(c, [&] {
        for (auto name = draftNames.rbegin(); name != draftNames.rend(); ++name)
            MoveEarlierExportsAside(outputFolder, *name, earlier);
        startedAt = std::chrono::system_clock::now();
    });
    if (started != ScriptResult::Done) return started;
    const ScriptResult collected =
        WaitForExportAndCollect(c, outputFolder, draftName, clipBaseName, expected, startedAt, earlier);
    earlier.products.push_back(std::string(clipBaseName) + ".mp4");
    return collected;
}

ScriptResult CollectMattingExport(ScriptContext& c, const std::string& outputFolder, std::string_view clipBaseName,
                                  const ExpectedExport& expected, EarlierExports& earlier) {
    std::vector<std::string> files;
    size_t count = 0;
    std::chrono::system_clock::time_point startedAt{};
    earlier.wrongLength.clear();
    const ScriptResult started = StartExportOnceAllowed(
        c, [&] { return FindFiles(outputFolder, "*.mp4", files) != count; },
        [&] {
            MoveEarlierExportsAside(outputFolder, "plemora", earlier);
            count = FindFiles(outputFolder, "*.mp4", files);
            startedAt = std::chrono::system_clock::now();
        });
    if (started != ScriptResult::Done) return started;
    if (!Wait(c, 3)) return ScriptResult::Stopped;
    const ScriptResult collected =
        WaitForExportAndCollect(c, outputFolder, "plemora", clipBaseName, expected, startedAt, earlier);
    earlier.products.push_back(std::string(clipBaseName) + ".mp4");
    return collected;
}

}  // namespace plemora
