/*
 * Saves the screen into the day's log folder and records where the picture went. With a row, the
 * path is kept in the row's extras and remarked there; without one, it goes to the log under the
 * given reason. A picture that cannot be saved is reported the same way, and the caller gets an
 * empty path instead of an error.
 */
#include "batch/failure_pictures.h"

#include "common/path_names.h"
#include "common/paths.h"

namespace plemora {
namespace {

// A reason as a file name: what Windows forbids in one becomes "_".
std::string NameOfReason(std::string_view why) {
    std::string name;
    // The cast keeps the bytes of Chinese text, which are 0x80 and above: as a signed char they
    // would be negative and turn into "_". "a:b" becomes "a_b".
    for (const char c : why) name += std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos &&
                                             static_cast<unsigned char>(c) >= 0x20
                                         ? c
                                         : '_';
    return name.empty() ? std::string("截图") : name;
}

}  // namespace

std::string TakeFailurePicture(Run& run, const Row* row, std::string_view why) {
    // Tested before the row's own picture, so once the limit is reached even a row that has one
    // gets an empty path.
    if (!run.morningPage || !run.env.failurePictures || run.pictures >= kMostFailurePictures) return {};
    if (row && !run.Extras(row->number).picture.empty()) return run.Extras(row->number).picture;
    BatchJournal& journal = run.journal;
    const std::string folder = journal.DayFolder();
    // Row numbers count from 0, so row 0 is named "第1个-".
    const std::string stem =
        row ? "第" + std::to_string(row->number + 1) + "个-" +
                  FileNameOf(run.env.view.Cell(run.list, row->index, static_cast<int>(BatchColumn::ClipPath)))
            : NameOfReason(why);
    std::string error;
    std::string path;
    if (!CreateDirectoryTree(folder)) {
        error = "无法建立文件夹 " + folder;
    } else {
        path = FreeFileName(JoinPath(folder, stem), ".png");
        if (!run.env.desktop.SaveScreenPicture(path, &error)) path.clear();
    }
    if (path.empty()) {
        const std::string said = "失败截图未能保存" + (error.empty() ? std::string() : "：" + error);
        row ? journal.Remark(row->number, said) : journal.Log(said + "（" + std::string(why) + "）");
        return {};
    }
    if (row) {
        run.Extras(row->number).picture = path;
        journal.Remark(row->number, "失败截图：" + path);
    } else {
        journal.Log("截图（" + std::string(why) + "）：" + path);
    }
    // Only saved pictures count. The equality makes the notice appear once, with the last picture
    // allowed, since later calls return at the top.
    if (++run.pictures == kMostFailurePictures)
        journal.Log("本批已截图 " + std::to_string(kMostFailurePictures) + " 张，之后的失败不再截图");
    return path;
}

}  // namespace plemora
