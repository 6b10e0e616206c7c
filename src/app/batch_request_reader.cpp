/*
 * Turns the state of the window's controls into the request structures that the batches work from.
 * WindowRequests hands out three readers, and a reader does no work until it is called. It then
 * enters the window's thread once through InOneTrip and fills its whole request there with the
 * matching Read function. Recognition options, used-clip handling and the subtitle format have
 * helpers of their own, so pages that share those controls read them the same way. The readers
 * hold references to the view and the template state, so both must outlive them.
 */
#include "app/batch_request_reader.h"

#include <utility>

#include "common/paths.h"

namespace plemora {
namespace {

RecognitionOptions ReadRecognition(MainView& view) {
    return {.speech = view.IsChecked(Control::单选框_普通识别),
            .randomStyle = view.IsChecked(Control::选择框_随机字幕样式)};
}

// The window's thread answers each read in turn: one trip for all of them, so that they agree with each other.
template <typename Read>
auto InOneTrip(MainView& view, Read read) {
    // The request is built empty first and assigned inside the call, so its type must be
    // default-constructible. Capturing the locals by reference works because Invoke waits until
    // the work has run.
    decltype(read()) request;
    view.Invoke([&] { request = read(); });
    return request;
}

}  // namespace

// With neither radio button checked, the action keeps the default that UsedClips gives it.
UsedClips ReadUsedClips(MainView& view, std::string_view runFolder) {
    UsedClips used;
    if (view.IsChecked(Control::单选框_删除)) {
        used.action = UsedClipAction::Delete;
    } else if (view.IsChecked(Control::单选框_移动目标)) {
        used.action = UsedClipAction::Move;
    }
    used.moveFolder = view.Text(Control::编辑框_移动目标);
    // Noted before the fallback fills moveFolder; afterwards a folder the user typed could not be
    // told from the default one.
    used.folderNamed = !used.moveFolder.empty();
    if (!used.folderNamed) used.moveFolder = JoinPath(runFolder, "已使用素材");
    return used;
}

SubtitleFormat SelectedSubtitleFormat(MainView& view) {
    constexpr std::pair<Control, SubtitleFormat> kButtons[] = {{Control::单选框8, SubtitleFormat::Json},
                                                               {Control::单选框9, SubtitleFormat::Srt},
                                                               {Control::单选框10, SubtitleFormat::Ass},
                                                               {Control::单选框11, SubtitleFormat::Lrc},
                                                               {Control::单选框12, SubtitleFormat::Txt}};
    // The first checked button in table order decides.
    for (const auto& [button, format] : kButtons) {
        if (view.IsChecked(button)) return format;
    }
    return SubtitleFormat::Txt;
}

SingleVideoRequest ReadSingleVideoRequest(MainView& view, const TemplateState& state, std::string_view runFolder) {
    SingleVideoRequest request;
    request.templates = state.Choice();
    request.draft = view.Text(Control::组合框_草稿箱);
    request.material = view.Text(Control::组合框_待替换素材);
    // The list counts from 0 and the request from 1: the third item has index 2 and gives segment
    // 3. With nothing selected the index is -1, so the segment becomes 0.
    request.segment = view.SelectedIndex(Control::组合框_待替换素材) + 1;
    request.replaceText = view.IsChecked(Control::选择框_替换文本);
    request.subtitles = view.IsChecked(Control::选择框_自动识别字幕);
    request.recognition = ReadRecognition(view);
    request.used = ReadUsedClips(view, runFolder);
    request.materialFolder = view.Text(Control::编辑框_单视频素材文件夹);
    request.outputFolder = view.OutputFolder();
    request.variations = *state.Variations();
    return request;
}

MattingRequest ReadMattingRequest(MainView& view, std::string_view runFolder) {
    MattingRequest request;
    request.materialFolder = view.Text(Control::编辑框_抠图素材);
    request.backgroundFolder = view.Text(Control::编辑框_抠图背景);
    request.outputFolder = view.OutputFolder();
    request.subtitles = view.IsChecked(Control::选择框_自动识别字幕1);
    request.recognition = ReadRecognition(view);
    request.cleanCache = view.IsChecked(Control::选择框_清理缓存);
    request.used = ReadUsedClips(view, runFolder);
    return request;
}

SubtitleRequest ReadSubtitleRequest(MainView& view) {
    SubtitleRequest request;
    request.folder = view.Text(Control::编辑框7);
    request.format = SelectedSubtitleFormat(view);
    request.draft = view.Text(Control::组合框_草稿箱);
    request.segment = view.SelectedIndex(Control::组合框_待替换素材) + 1;
    request.recognition = ReadRecognition(view);
    return request;
}

// The folder is copied into the readers because they are called after this function has returned;
// a reference to the parameter would dangle by then.
RequestReaders WindowRequests(MainView& view, const TemplateState& state, std::string runFolder) {
    return {
        .singleVideo =
            [&view, &state, runFolder] {
                return InOneTrip(view, [&] { return ReadSingleVideoRequest(view, state, runFolder); });
            },
        .matting = [&view, runFolder] { return InOneTrip(view, [&] { return ReadMattingRequest(view, runFolder); }); },
        .subtitles = [&view] { return InOneTrip(view, [&] { return ReadSubtitleRequest(view); }); },
    };
}

}  // namespace plemora
