// What the window asks of the batches, read from its controls: the one place the batches' choices and their dry
// runs' are read. Every function here reads the window; the readers a batch is given do it in one trip to the
// window's thread.
#pragma once
#include <string>
#include <string_view>

#include "batch/batch_request.h"
#include "drafts/subtitles.h"
#include "drafts/template_state.h"
#include "foundation/main_view.h"

namespace plemora {

// The radio buttons of 分组框2 and 编辑框_移动目标; an empty box stands for 已使用素材 under `runFolder`.
UsedClips ReadUsedClips(MainView& view, std::string_view runFolder);
// Which of 单选框8..单选框12 is checked; txt when none is.
SubtitleFormat SelectedSubtitleFormat(MainView& view);

// The single-video page, and the templates of several that `state` holds.
SingleVideoRequest ReadSingleVideoRequest(MainView& view, const TemplateState& state, std::string_view runFolder);
MattingRequest ReadMattingRequest(MainView& view, std::string_view runFolder);
SubtitleRequest ReadSubtitleRequest(MainView& view);

// The readers of a batch or its dry run over `view` (the run's view, which a stop silences).
RequestReaders WindowRequests(MainView& view, const TemplateState& state, std::string runFolder);

}  // namespace plemora
