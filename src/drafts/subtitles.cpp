#include "drafts/subtitles.h"

#include "common/draft_files.h"
#include "common/text_file.h"
#include "drafts/draft_document.h"
#include "drafts/draft_paths.h"

namespace plemora {
ExtractedTexts ExtractTexts(std::string_view draftFolder) {
    DraftDocument draft;
    draft.LoadFile(DraftContentFile(draftFolder));
    ExtractedTexts out;
    const int count = draft.CountAt(TextsPath());
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out.text += "\r\n";
        out.text += draft.GetText(TextPath(i, "content"));
    }
    out.videoPath = draft.GetText(VideoPath(1, "path"));
    // Without a video there is no folder to put the file in; a bare ".txt" would land wherever the
    // program happens to run.
    if (!out.videoPath.empty()) {
        out.textFile = out.videoPath + ".txt";
        out.written = WriteTextFile(out.textFile, out.text);
    }
    return out;
}

}  // namespace plemora
