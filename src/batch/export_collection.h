// Starting the editor's export and collecting the file it writes: waiting for it in the output folder,
// giving it the clip's name, and closing what the run left open in the editor.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_driver/editor_scripts.h"

namespace plemora {

// Every export of a batch has the template's name, so a file of that name found before an export starts is not
// its product: an export that came after its clip had timed out, or a leftover. Such files are moved aside
// right before each export starts: "超时导出-<clip>.mp4" after the clip whose export timed out last, else
// "遗留导出-<name>".
struct EarlierExports {
    std::string lateClip;  // base name of the clip whose export timed out and has not come yet; may be empty
    // Hears each move: the file's path before and after, and whether it was the late clip's.
    std::function<void(const std::string& from, const std::string& to, bool late)> moved;
    // Products of this batch (file names): a clip named like the template ("<draft> 花絮.mp4") has a product that
    // matches the exports' names, and it is never an export to move.
    std::vector<std::string> products;
};

// The single-video batch's: the export is named after the clip's draft, `draftNames[0]`; exports found under any
// of `draftNames` (the batch's templates) before it starts are earlier ones. The editor exports into
// `outputFolder`, where the export is filed.
ScriptResult CollectExportedVideo(ScriptContext& c, const std::string& outputFolder,
                                  const std::vector<std::string>& draftNames, std::string_view clipBaseName,
                                  EarlierExports& earlier);
// The matting batch's: the export starts once the editor's matting allows it, named after "plemora".
ScriptResult CollectMattingExport(ScriptContext& c, const std::string& outputFolder, std::string_view clipBaseName,
                                  EarlierExports& earlier);

// Moves the files of `draftName`*.mp4 in `folder` aside as above. Returns the names that could not be moved.
std::vector<std::string> MoveEarlierExportsAside(const std::string& folder, std::string_view draftName,
                                                 EarlierExports& earlier);

}  // namespace plemora
