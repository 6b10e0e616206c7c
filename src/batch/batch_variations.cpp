/*
 * Loads a batch's music list and text table into its choices, and words what stands in the way of
 * starting. Problems are collected, so a bad music folder and a bad text table are both reported
 * from one call. The music track check works separately, on an analysed template.
 */
#include "batch/batch_variations.h"

#include "common/file_search.h"
#include "common/paths.h"
#include "media/media_duration.h"

namespace plemora {

std::vector<std::string> PrepareVariations(VariationChoices& choices) {
    std::vector<std::string> problems;
    // Cleared even with music off, so that no list from an earlier call stays behind.
    choices.musicFiles.clear();
    if (choices.music) {
        if (choices.musicFolder.empty() || !IsDirectory(choices.musicFolder)) {
            problems.push_back("背景音乐文件夹不存在：" + choices.musicFolder);
        } else {
            std::vector<std::string> names;
            FindFiles(choices.musicFolder, kMusicPatterns, names, {.sort = true});
            for (const std::string& name : names) {
                const std::string path = JoinPath(choices.musicFolder, name);
                const MediaDuration read = ReadMediaDuration(path);
                // A file without a readable, positive length is passed over silently: one good
                // file among three gives one entry and no problem.
                if (read.outcome == MediaDuration::Outcome::Read && read.durationUs > 0)
                    choices.musicFiles.push_back({path, name, read.durationUs});
            }
            if (choices.musicFiles.empty()) {
                problems.push_back("背景音乐文件夹里没有能读出时长的音乐（mp3、m4a、wav、aac）：" +
                                   choices.musicFolder);
            }
        }
    }
    if (!choices.textsFile.empty()) {
        TextTable table;
        std::string problem;
        if (ReadTextTable(choices.textsFile, table, &problem)) {
            // Replaced only after a successful read; a failed one drops any earlier table.
            choices.texts = std::move(table);
        } else {
            choices.texts.reset();
            problems.push_back("文案表读取失败：" + problem);
        }
    }
    return problems;
}

std::string MusicTrackProblem(const VariationChoices& choices, const TemplateInfo& info, std::string_view name) {
    if (!choices.music || info.musicTrack) return {};
    return std::string(name) + "没有背景音乐轨：“每个视频不同…”里选了背景音乐，请先在剪映里给模板放一段音乐" +
           "（一条只有一段的音频轨），保存后重新“读取数据：”";
}

}  // namespace plemora
