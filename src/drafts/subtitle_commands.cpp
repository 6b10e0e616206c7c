#include "drafts/subtitle_commands.h"

#include "common/draft_files.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/subtitles.h"
#include "editor_env/folders.h"

namespace plemora {
namespace {

constexpr Control kList = Control::超级列表框3;

}  // namespace

void ExtractDraftTexts(MainView& view, std::string_view draftFolder, int row) {
    const ExtractedTexts texts = ExtractTexts(draftFolder);
    view.SetCell(kList, row, SubtitleColumn::VideoPath, texts.videoPath);
    view.SetCell(kList, row, SubtitleColumn::VideoName, FileNameOf(texts.videoPath, true));
    view.SetCell(kList, row, SubtitleColumn::SubtitleFile,
                 texts.written ? texts.textFile
                               : (texts.textFile.empty() ? "草稿里没有视频素材，未写出字幕文件"
                                                         : "字幕文件写入失败：" + texts.textFile));
    view.SetCell(kList, row, SubtitleColumn::Note, texts.text);
}

void ExtractAllSubtitles(MainView& view, std::string_view draftRoot) {
    int number = 0;
    for (const std::string& folder : ListSubfolders(draftRoot, true)) {
        const int row = view.AddRow(kList);
        view.SetCell(kList, row, SubtitleColumn::Number, std::to_string(++number));
        if (FileExists(JoinPath(folder, kDraftContentFile))) {
            ExtractDraftTexts(view, folder, row);
            return;
        }
    }
}

}  // namespace plemora
