// 预演 on the single-video and the matting page: the batch's request read as its batch reads it, its folders,
// template and checks worked out from it alike, every clip worked out without the editor, and the page written
// into the output folder.
#pragma once
#include <functional>
#include <string>

#include "batch/batch_runs.h"

namespace plemora {

// `open` receives the page's path once it is written (the window opens it in the default browser).
using OpenPage = std::function<void(const std::string&)>;
void RunSingleVideoPreview(BatchEnvironment& env, const OpenPage& open);
void RunMattingPreview(BatchEnvironment& env, const OpenPage& open);

}  // namespace plemora
