// Starting the editor's export and collecting the file it writes: waiting for it in the output folder,
// giving it the clip's name, and closing what the run left open in the editor.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "media/export_check.h"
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
    // Hears each file found complete after an export started that is not its clip's, moved aside: as `moved`,
    // with why in words and figures.
    std::function<void(const std::string& from, const std::string& to, bool late, const std::string& why)> setAside;
    // The figures of the last file of the wrong length set aside for the clip under way; empty when none was.
    std::string wrongLength;
    // The length of the clip's product, or of the last file of the wrong length set aside for it; 0: none.
    int64_t foundUs = 0;
    // Products of this batch (file names): a clip named like the template ("<draft> 花絮.mp4") has a product that
    // matches the exports' names, and it is never an export to move.
    std::vector<std::string> products;
};

// What the clip's export must last: its rewritten draft's length, within the tolerance.
struct ExpectedExport {
    int64_t lengthUs = 0;
    int64_t toleranceUs = kExportToleranceUs;
};

// The single-video batch's: the export is named after the clip's draft, `draftNames[0]`; exports found under any
// of `draftNames` (the batch's templates) before it starts are earlier ones. The editor exports into
// `outputFolder`, where the export is filed.
ScriptResult CollectExportedVideo(ScriptContext& c, const std::string& outputFolder,
                                  const std::vector<std::string>& draftNames, std::string_view clipBaseName,
                                  const ExpectedExport& expected, EarlierExports& earlier);
// The matting batch's: the export starts once the editor's matting allows it, named after "plemora".
ScriptResult CollectMattingExport(ScriptContext& c, const std::string& outputFolder, std::string_view clipBaseName,
                                  const ExpectedExport& expected, EarlierExports& earlier);

// Moves the files of `draftName`*.mp4 in `folder` aside as above, but for an MP4 still being written (cut, or
// nothing in it yet): that one is left to the checks of the export's wait. Returns the names not moved.
std::vector<std::string> MoveEarlierExportsAside(const std::string& folder, std::string_view draftName,
                                                 EarlierExports& earlier);

// "<stem>.mp4" in the folder, or "<stem> (2).mp4" and on: nothing is replaced.
std::string FreeMp4Path(const std::string& folder, const std::string& stem);

}  // namespace plemora
