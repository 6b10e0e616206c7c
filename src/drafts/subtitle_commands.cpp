#include "drafts/subtitle_commands.h"

#include "common/path_names.h"
#include "common/paths.h"
#include "editor_env/draft_files.h"
#include "common/folders.h"

namespace plemora {
namespace {

constexpr Control kList = Control::超级列表框3;

}  // namespace

void ExtractDraftTexts(MainView& view, std::string_view draftFolder, int row, SubtitleFormat format) {
    const ExtractedTexts texts = ExtractTexts(draftFolder, format);
    view.SetCell(kList, row, SubtitleColumn::VideoPath, texts.videoPath);
    view.SetCell(kList, row, SubtitleColumn::VideoName, FileNameOf(texts.videoPath, true));
    std::string file = texts.textFile;
    // An empty textFile means the draft had no video to put the file beside. Otherwise the save
    // failed, and the system's message, if there is one, follows the path in brackets.
    if (!texts.written) {
        file = texts.textFile.empty()
                   ? "草稿里没有视频素材，未写出字幕文件"
                   : "字幕文件写入失败：" + texts.textFile + (texts.problem.empty() ? "" : "（" + texts.problem + "）");
    }
    view.SetCell(kList, row, SubtitleColumn::SubtitleFile, file);
    // hasSubtitles depends on the format while text is always the joined raw texts, so a draft
    // with texts but no timed cue shows "没有字幕" for srt and its texts for txt.
    view.SetCell(kList, row, SubtitleColumn::Note, texts.hasSubtitles ? texts.text : "没有字幕");
}

void ExtractAllSubtitles(MainView& view, std::string_view draftRoot, std::string_view chosen, SubtitleFormat format) {
    int number = 0;
    if (!chosen.empty()) {
        const std::string folder = JoinPath(draftRoot, chosen);
        const int row = view.AddRow(kList);
        view.SetCell(kList, row, SubtitleColumn::Number, std::to_string(++number));
        if (FileExists(JoinPath(folder, kDraftContentFile))) {
            ExtractDraftTexts(view, folder, row, format);
        } else {
            view.SetCell(kList, row, SubtitleColumn::VideoPath, folder);
            view.SetCell(kList, row, SubtitleColumn::Note, "草稿读取失败：没有 draft_content.json");
        }
        return;
    }
    // No list to choose from: the first draft folder with a content file, as the draft box lists them.
    for (const std::string& folder : ListSubfolders(draftRoot, true)) {
        const int row = view.AddRow(kList);
        view.SetCell(kList, row, SubtitleColumn::Number, std::to_string(++number));
        if (FileExists(JoinPath(folder, kDraftContentFile))) {
            ExtractDraftTexts(view, folder, row, format);
            return;
        }
    }
}

}  // namespace plemora
