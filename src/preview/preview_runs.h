// 预演 on the single-video and the matting page: the batch's folders, template and checks read as its batch reads
// them, every clip worked out without the editor, and the page written into the output folder.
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
