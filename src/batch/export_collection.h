// Starting the editor's export and collecting the file it writes: waiting for it in the output folder,
// giving it the clip's name, and closing what the run left open in the editor.
#pragma once
#include <string_view>

#include "ui_driver/editor_scripts.h"

namespace plemora {

// The single-video batch's: the export is named after the draft chosen in 组合框_草稿箱.
ScriptResult CollectExportedVideo(ScriptContext& c, std::string_view clipBaseName);
// The matting batch's: the export starts once the editor's matting allows it, named after "plemora".
ScriptResult CollectMattingExport(ScriptContext& c, std::string_view clipBaseName);

}  // namespace plemora
