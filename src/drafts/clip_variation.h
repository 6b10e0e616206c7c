// Every product a little different: mirror, zoom, shift and volume of the replaced material, music from a
// folder and texts from a table, drawn per clip from one seed and written into the rewritten draft.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drafts/clip_rewrite.h"
#include "drafts/draft_document.h"

namespace plemora {

// Factors and shares are kept in hundredths: a draw is an integer, the same on every machine, and what is
// shown is exactly what is written.
struct HundredthsRange {
    int low = 100, high = 100;
};

struct MusicFile {
    std::string path, name;
    int64_t durationUs = 0;
};

// The 文案表: a TXT (one line per clip, in the batch's order) or a CSV (the clip's file name, then texts
// 1, 2, … in the analysis's order).
struct TextTable {
    bool byName = false;
    struct Line {
        int lineNumber = 0;  // in the file, from 1
        std::vector<std::string> texts;
    };
    std::vector<Line> lines;  // a TXT's by clip; a CSV's in the file's order
    std::map<std::string, size_t> byFileName;  // a CSV's lines by lowered file name and by lowered base name
    const Line* LineFor(int clipNumber, std::string_view fileName, std::string_view baseName) const;
};

// Reads a text table's bytes, UTF-8 (with or without its mark) or GBK.
TextTable ParseTextTable(std::string_view bytes, bool csv);
// The file by its extension (.csv or anything else, read as lines); `problem` receives why it could not.
bool ReadTextTable(std::string_view path, TextTable& table, std::string* problem);

struct VariationChoices {
    uint32_t seed = 0;
    std::optional<int> mirrorPercent;  // 0–100
    std::optional<HundredthsRange> zoom;
    std::optional<int> shift;  // the largest shift either way, in hundredths of the canvas' half
    std::optional<HundredthsRange> volume;
    bool music = false;
    std::vector<MusicFile> musicFiles;  // in the order the draws count them
    std::optional<TextTable> texts;
    // What the user named; the batch reads them into musicFiles and texts as it starts.
    std::string musicFolder, textsFile;

    // A text table named but not read yet counts: the batch reads it because of this.
    bool Any() const { return mirrorPercent || zoom || shift || volume || music || texts || !textsFile.empty(); }
};

// "1.00-1.08" (or one factor); false when it is none.
bool ParseHundredthsRange(std::string_view text, HundredthsRange& range);
// "0.03"; false when it is not a number from 0 to 10.
bool ParseHundredths(std::string_view text, int& hundredths);
std::string HundredthsText(int hundredths);           // 105 → "1.05", 90 → "0.9", -1 → "−0.01"
std::string HundredthsRangeText(const HundredthsRange& range);  // "1.00-1.08"
std::string HundredthsFixed(int hundredths);                     // 3 → "0.03", 100 → "1.00"

// One clip's draw, made from the seed and the clip's number alone: a clip draws the same whatever the
// others drew or which of them were made.
struct ClipDraw {
    bool mirror = false;
    std::optional<int> zoom, shiftX, shiftY, volume;
    int music = -1;                // index into musicFiles
    uint32_t musicStartDraw = 0;   // the start is drawn within what the product's length leaves
};
ClipDraw DrawForClip(const VariationChoices& choices, int clipNumber);

// The start a draw gives a music file for a product: whole tenths of a second from the music's start, so that
// the segment ends within the music. 0 when the music is not longer.
int64_t MusicStart(uint32_t draw, int64_t musicLength, int64_t productLength);

// The template's music track: the first audio track with one segment whose material is an audio material.
struct MusicTrack {
    int track = 0, audio = 0;  // from 1; 0 when there is none
};
MusicTrack FindMusicTrack(const DraftDocument& draft);

// Writes a clip's draw into a draft the plain rewrite has just fitted to it (main-track segment `segment`
// replaced) and returns the row's 变化: "镜像 · 缩放 1.05 · 位移 (0.02, −0.01) · 音量 0.9 · 音乐 夏日.mp3 从
// 12.5 秒 · 文案第 7 行". Only the fields named for each variation are written; a variation whose field the
// segment lacks is left out and the text says so.
std::string ApplyVariation(DraftDocument& draft, int segment, const VariationChoices& choices, const ClipDraw& draw,
                           const ClipInput& clip, int clipNumber);

// The rewrite of RewriteForClip with the clip's draw (clip `clipNumber` of the batch, from 1) written in before the
// save; `varied` receives its 变化.
RewriteStatus RewriteVariedClip(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                                const ClipInput& clip, const VariationChoices& choices, int clipNumber,
                                std::string* varied, std::string* problem = nullptr, std::string_view source = {});

// What a row says of a variation it could not take.
inline constexpr std::string_view kNoMusicTrack = "模板没有背景音乐轨（一条只有一段的音频轨）";
inline constexpr std::string_view kNoTextLine = "文案表没有这个视频，保留模板文字";

}  // namespace plemora
