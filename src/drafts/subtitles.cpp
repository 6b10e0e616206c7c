#include "drafts/subtitles.h"

#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/draft_document.h"
#include "drafts/template_state.h"
#include "common/draft_files.h"
#include "editor_env/folders.h"

namespace plemora {
namespace {

constexpr Control kList = Control::超级列表框3;

}  // namespace

ExtractedTexts ExtractTexts(std::string_view draftFolder) {
    DraftDocument draft;
    draft.LoadFile(DraftContentFile(draftFolder));
    ExtractedTexts out;
    const int count = draft.CountAt("//materials.texts");
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out.text += "\r\n";
        out.text += draft.GetText("//materials.texts[" + std::to_string(i) + "].content");
    }
    out.videoPath = draft.GetText("//materials.videos[1].path");
    // Without a video there is no folder to put the file in; a bare ".txt" would land wherever the
    // program happens to run.
    if (!out.videoPath.empty()) {
        out.textFile = out.videoPath + ".txt";
        out.written = WriteTextFile(out.textFile, out.text);
    }
    return out;
}

void ExtractDraftTexts(MainView& view, std::string_view draftFolder, int row) {
    const ExtractedTexts texts = ExtractTexts(draftFolder);
    view.SetCell(kList, row, 1, texts.videoPath);
    view.SetCell(kList, row, 2, FileNameOf(texts.videoPath, true));
    view.SetCell(kList, row, 3, texts.written ? texts.textFile
                                              : (texts.textFile.empty() ? "草稿里没有视频素材，未写出字幕文件"
                                                                        : "字幕文件写入失败：" + texts.textFile));
    view.SetCell(kList, row, 4, texts.text);
}

void ExtractAllSubtitles(MainView& view, std::string_view draftRoot) {
    int number = 0;
    for (const std::string& folder : ListSubfolders(draftRoot, true)) {
        const int row = view.AddRow(kList);
        view.SetCell(kList, row, 0, std::to_string(++number));
        if (FileExists(JoinPath(folder, kDraftContentFile))) {
            ExtractDraftTexts(view, folder, row);
            return;
        }
    }
}

}  // namespace plemora
