// A draft's texts as a subtitle file beside its first video: the raw texts (txt), or the timed cues of its text
// tracks as json, srt, ass or lrc.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drafts/draft_document.h"

namespace plemora {

enum class SubtitleFormat { Json, Srt, Ass, Lrc, Txt };  // the order of the radio buttons 单选框8..单选框12

struct SubtitleCue {
    int64_t startUs = 0, endUs = 0;
    std::string text;  // plain, no markup; '\n' line breaks
};

struct SubtitleDraft {
    std::string videoPath;                  // first video material's path
    std::vector<std::string> rawTexts;      // every text material's raw `content`, in draft order (the txt format)
    std::vector<SubtitleCue> cues;          // one per segment of every track of type "text", ordered by start (stable)
    int canvasWidth = 0, canvasHeight = 0;  // canvas_config, 0 when absent
};

SubtitleDraft ReadSubtitleDraft(std::string_view draftFolder);  // reads draftFolder's content file
SubtitleDraft ReadSubtitleDraft(const DraftDocument& draft);

// The plain text of a text material's content: the "text" member of a JSON object, else the content with the
// editor's markup tags taken out; line breaks as '\n'.
std::string SubtitleText(std::string_view content);

std::string_view SubtitleExtension(SubtitleFormat format);                       // ".json" ".srt" ".ass" ".lrc" ".txt"
std::optional<SubtitleFormat> SubtitleFormatNamed(std::string_view name);        // "txt","srt","ass","lrc","json"
std::string RenderSubtitles(const SubtitleDraft& draft, SubtitleFormat format);  // the file's exact bytes
// Atomic replace; `error` receives what the system said when it failed.
bool WriteSubtitleFile(std::string_view path, const SubtitleDraft& draft, SubtitleFormat format,
                       std::string* error = nullptr);
bool HasSubtitles(const SubtitleDraft& draft, SubtitleFormat format);  // txt: any raw text; others: any cue
// The cues of `after` that `before` did not hold, each of `before` matching one at most: what the editor
// recognised, not the template's own texts.
std::vector<SubtitleCue> AddedCues(const std::vector<SubtitleCue>& before, const std::vector<SubtitleCue>& after);
// "<media><extension>", or "<media> (2)<extension>" and on when that exists: a file made before is never replaced.
std::string FreeSubtitlePath(std::string_view media, std::string_view extension);

struct ExtractedTexts {
    std::string videoPath;  // first video material
    std::string textFile;   // videoPath + the format's extension; empty when the draft has no video to put it beside
    std::string text;       // every text material, "\r\n" between them
    bool written = false;
    std::string problem;        // what the system said when the file could not be written
    bool hasSubtitles = false;  // HasSubtitles for the format written
};

// Reads draftFolder's content file and writes the subtitle file.
ExtractedTexts ExtractTexts(std::string_view draftFolder, SubtitleFormat format = SubtitleFormat::Txt);

}  // namespace plemora
