#include "drafts/subtitles.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/paths.h"
#include "drafts/draft_document.h"
#include "drafts/draft_paths.h"
#include "editor_env/draft_files.h"
#include "json/json_string.h"

namespace plemora {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// Every format but txt: Windows programs (Notepad, players) read CRLF best.
constexpr std::string_view kNewline = "\r\n";

// Turns both "\r\n" and a lone '\r' into one '\n', so "a\r\nb\rc" becomes "a\nb\nc". JoinedLines
// splits at '\n' only and relies on this.
std::string NormalisedNewlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the second half of a "\r\n" pair, which would otherwise count as another line
            // break.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Offsets and name both refer to the text being scanned; name is a view into it, so a Tag must not
// outlive that text.
struct Tag {
    size_t begin = 0, end = 0;  // end: one past the '>'
    std::string_view name;
    bool closing = false;
};

// "<name>", "<name=...>" or "<name ...>" (no '<' before its '>'), or "</name>"; the name starts with a letter.
std::optional<Tag> TagAt(std::string_view text, size_t at) {
    Tag tag{at, 0, {}, false};
    size_t i = at + 1;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const size_t nameStart = i;
    if (i >= text.size() || !IsLetter(text[i])) return std::nullopt;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    tag.name = text.substr(nameStart, i - nameStart);
    if (i >= text.size()) return std::nullopt;
    if (tag.closing) {
        if (text[i] != '>') return std::nullopt;
    } else {
        if (text[i] != '>' && text[i] != '=' && text[i] != ' ' && text[i] != '\t') return std::nullopt;
        // Looking for either bracket rejects a tag when another '<' comes before its '>'. In "<b
        // <i>" the first '<' is refused and the scan goes on to find "<i>".
        const size_t close = text.find_first_of("<>", i);
        if (close == std::string_view::npos || text[close] != '>') return std::nullopt;
        i = close;
    }
    tag.end = i + 1;
    return tag;
}

// Only a tag with its partner goes: the editor's markup always comes in pairs, while a lone "<" or "x<y and z>"
// typed by a person does not.
std::string WithoutMarkup(std::string_view text) {
    std::vector<Tag> open;
    std::vector<std::pair<size_t, size_t>> removed;
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i)) {
        const std::optional<Tag> tag = TagAt(text, i);
        if (!tag) {
            // Moves past this '<' only, because a real tag may begin at the very next character.
            ++i;
            continue;
        }
        i = tag->end;
        if (!tag->closing) {
            open.push_back(*tag);
            continue;
        }
        // Searches from the innermost open tag outwards, so nested tags of one name pair up
        // correctly. In "<b><i>x</b>" the closing tag finds the "<b>" at index 0; both go and
        // "<i>x" is left. A closing tag that finds no partner stays as text.
        for (size_t k = open.size(); k-- > 0;) {
            if (open[k].name == tag->name) {
                removed.emplace_back(open[k].begin, open[k].end);
                removed.emplace_back(tag->begin, tag->end);
                open.resize(k);  // tags opened inside and never closed stay as text
                break;
            }
        }
    }
    if (removed.empty()) return std::string(text);
    // Ranges are recorded as pairs close, inner pairs first: "<a><b>x</b></a>" yields the starts
    // 3, 7, 0, 11. The copy below runs once from left to right and needs them ascending. They
    // cannot overlap, since the scan resumes at each tag's end.
    std::sort(removed.begin(), removed.end());
    std::string out;
    size_t from = 0;
    for (const auto& [begin, end] : removed) {
        out.append(text.substr(from, begin - from));
        from = end;
    }
    out.append(text.substr(from));
    return out;
}

// Compares with the limit before adding, because signed overflow is undefined behaviour. A start
// and duration too large to add give the largest value instead of a wrapped, negative end.
int64_t SaturatingSum(int64_t a, int64_t b) {
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) return std::numeric_limits<int64_t>::min();
    return a + b;
}

struct Span {
    int64_t start = 0, end = 0;  // in the format's unit
};

// The one rule of every format: times before 0 are 0, microseconds round to the format's unit to nearest with
// halves up, and a cue never ends before it starts.
Span SpanOf(const SubtitleCue& cue, int64_t unit) {
    const auto rounded = [unit](int64_t us) {
        us = std::max<int64_t>(us, 0);
        // Doubles the remainder instead of adding half a unit to us, which could overflow near the
        // top of the range. With unit 10'000, 14'999 gives 1 and 15'000 gives 2; with unit 1 the
        // value is unchanged.
        return us / unit + (us % unit * 2 >= unit ? 1 : 0);
    };
    const int64_t start = rounded(cue.startUs);
    // Start and end are rounded separately and the end is then raised to the start if it is lower,
    // so a reversed cue becomes one of zero length.
    return {start, std::max(rounded(cue.endUs), start)};
}

// Widens but never cuts: 7 at width 2 gives "07", while 100 stays "100". Values are expected to be
// 0 or more, which SpanOf ensures for cue times.
std::string Padded(int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

// 3'723'004 ms gives "01:02:03,004". Hours are not wrapped, so they grow past two digits when
// needed.
std::string SrtTime(int64_t ms) {
    return Padded(ms / 3'600'000, 2) + ":" + Padded(ms / 60'000 % 60, 2) + ":" + Padded(ms / 1000 % 60, 2) + "," +
           Padded(ms % 1000, 3);
}
// Hours are written without padding, and the fraction is in hundredths: 372'304 cs gives
// "1:02:03.04".
std::string AssTime(int64_t cs) {
    return std::to_string(cs / 360'000) + ":" + Padded(cs / 6000 % 60, 2) + ":" + Padded(cs / 100 % 60, 2) + "." +
           Padded(cs % 100, 2);
}
// There is no hours field, so minutes run on past 59: 372'304 cs gives "[62:03.04]".
std::string LrcTime(int64_t cs) {
    return "[" + Padded(cs / 6000, 2) + ":" + Padded(cs / 100 % 60, 2) + "." + Padded(cs % 100, 2) + "]";
}

// A cue's lines as the line-based formats show them. Blank lines go: in srt one would end the cue.
std::string JoinedLines(std::string_view text, std::string_view separator) {
    std::string out;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(from, end - from);
        // A line of only spaces and tabs counts as blank. "a\n \nb" joined with " " gives "a b",
        // and a text with nothing but blank lines gives an empty string.
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            if (!out.empty()) out += separator;
            out += line;
        }
        from = end + 1;
    }
    return out;
}

std::string RenderJson(const SubtitleDraft& draft) {
    std::string out = "[";
    for (const SubtitleCue& cue : draft.cues) {
        // The opening bracket is already in out, so a size of 1 means no cue has been written and
        // no comma is due. A draft without cues gives "[]".
        if (out.size() > 1) out += ",\r\n";
        const Span span = SpanOf(cue, 1);
        out += "{\"start_us\":" + std::to_string(span.start) + ",\"end_us\":" + std::to_string(span.end) + ",\"text\":";
        AppendJsonString(out, cue.text);
        out += '}';
    }
    return out + "]";
}

std::string RenderSrt(const SubtitleDraft& draft) {
    std::string out;
    int number = 0;
    for (const SubtitleCue& cue : draft.cues) {
        const Span span = SpanOf(cue, 1000);
        out.append(std::to_string(++number)).append(kNewline);
        out.append(SrtTime(span.start)).append(" --> ").append(SrtTime(span.end)).append(kNewline);
        const std::string lines = JoinedLines(cue.text, kNewline);
        // A cue whose text is blank keeps its number and times but gets no text line, so its block
        // still ends with exactly one blank line.
        if (!lines.empty()) out.append(lines).append(kNewline);
        out.append(kNewline);
    }
    return out;
}

std::string RenderAss(const SubtitleDraft& draft) {
    // Both sides must be known or neither is used. The font size is a eighteenth of the shorter
    // side: 60 for a 1920x1080 canvas, 16 for the fallback of 288.
    const bool canvas = draft.canvasWidth > 0 && draft.canvasHeight > 0;
    // Without a canvas players take 384x288; the size keeps the text about as big on either.
    const int shorterSide = canvas ? std::min(draft.canvasWidth, draft.canvasHeight) : 288;
    std::string out = "[Script Info]\r\nScriptType: v4.00+\r\n";
    if (canvas) {
        out += "PlayResX: " + std::to_string(draft.canvasWidth) +
               "\r\nPlayResY: " + std::to_string(draft.canvasHeight) + "\r\n";
    }
    out +=
        "ScaledBorderAndShadow: yes\r\n\r\n[V4+ Styles]\r\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
        "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
        "MarginR, MarginV, Encoding\r\n"
        "Style: Default,Microsoft YaHei," +
        std::to_string(shorterSide / 18) +
        ",&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,10,1\r\n\r\n"
        "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
    for (const SubtitleCue& cue : draft.cues) {
        const Span span = SpanOf(cue, 10'000);
        // Text is the last of the ten fields named in the Format line, so commas inside it do not
        // split the record. Line breaks become "\N" because each event must stay on one line.
        out += "Dialogue: 0," + AssTime(span.start) + "," + AssTime(span.end) + ",Default,,0,0,0,," +
               JoinedLines(cue.text, "\\N") + "\r\n";
    }
    return out;
}

// lrc shows one line at a time until the next: a cue followed by a gap, and the last cue, get an empty line at
// their end so the text does not stay up past it.
std::string RenderLrc(const SubtitleDraft& draft) {
    std::string out;
    for (size_t i = 0; i < draft.cues.size(); ++i) {
        const Span span = SpanOf(draft.cues[i], 10'000);
        out.append(LrcTime(span.start)).append(JoinedLines(draft.cues[i].text, " ")).append(kNewline);
        // Compares the rounded times, so a gap that disappears in hundredths adds no empty line:
        // an end of 1'004'000 us and a next start of 1'004'900 us both round to 100 cs.
        // Overlapping cues add none either. This relies on the cues being ordered by start.
        if (i + 1 == draft.cues.size() || span.end < SpanOf(draft.cues[i + 1], 10'000).start) {
            out.append(LrcTime(span.end)).append(kNewline);
        }
    }
    return out;
}

std::string JoinedRawTexts(const SubtitleDraft& draft) {
    std::string out;
    for (size_t i = 0; i < draft.rawTexts.size(); ++i) {
        // Tests the index and not whether out is empty, so that empty texts keep their place: ""
        // followed by "a" gives "\r\na".
        if (i) out += "\r\n";
        out += draft.rawTexts[i];
    }
    return out;
}

}  // namespace

std::string SubtitleText(std::string_view content) {
    const size_t first = content.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && content[first] == '{') {
        // Newer editors keep the plain text beside its styles; the JSON itself is never the text.
        DraftDocument object;
        // Content that starts with '{' but does not load as JSON falls through and is treated as
        // marked-up text.
        if (object.LoadText(content)) return NormalisedNewlines(object.GetText("//text"));
    }
    return NormalisedNewlines(WithoutMarkup(content));
}

SubtitleDraft ReadSubtitleDraft(const DraftDocument& draft) {
    SubtitleDraft out;
    out.videoPath = draft.GetText(VideoPath(1, "path"));
    out.canvasWidth = std::max(draft.GetInt("//canvas_config.width"), 0);
    out.canvasHeight = std::max(draft.GetInt("//canvas_config.height"), 0);

    const int textCount = draft.CountAt(TextsPath());
    out.rawTexts.reserve(static_cast<size_t>(textCount));
    std::unordered_map<std::string, size_t> textById;  // drafts have thousands of segments
    for (int i = 1; i <= textCount; ++i) {
        out.rawTexts.push_back(draft.GetText(TextPath(i, "content")));
        // A segment without a material id must not find a text without one.
        if (std::string id = draft.GetText(TextPath(i, "id")); !id.empty()) {
            // Paths count from 1, but the stored index into rawTexts counts from 0. emplace keeps
            // the first entry, so when two texts share an id the segments get the earlier one.
            textById.emplace(std::move(id), out.rawTexts.size() - 1);
        }
    }
    // Holds each text's plain form once a segment has asked for it, so segments sharing a text
    // convert it only once. The optional tells "not converted yet" from a text that is empty.
    std::vector<std::optional<std::string>> plain(out.rawTexts.size());

    const int trackCount = draft.CountAt(TracksPath());
    for (int t = 1; t <= trackCount; ++t) {
        if (draft.GetText(TracksPath() + "[" + std::to_string(t) + "].type") != "text") continue;
        const int segmentCount = draft.CountAt(SegmentsPath(t));
        for (int k = 1; k <= segmentCount; ++k) {
            const auto found = textById.find(draft.GetText(SegmentPath(t, k, "material_id")));
            // Segments that refer to no known text, or carry no material id, produce no cue.
            if (found == textById.end()) continue;
            std::optional<std::string>& text = plain[found->second];
            if (!text) text = SubtitleText(out.rawTexts[found->second]);
            const int64_t start = draft.GetInt64(SegmentPath(t, k, kTargetStart));
            // The end is computed from the unclamped start, so a segment at -500'000 lasting
            // 2'000'000 becomes a cue from 0 to 1'500'000 and not one that runs on to 2'000'000.
            const int64_t end = SaturatingSum(start, draft.GetInt64(SegmentPath(t, k, kTargetDuration)));
            // As the files show them: nothing before 0, nothing ending before it starts.
            out.cues.push_back({std::max<int64_t>(start, 0), std::max({end, start, int64_t{0}}), *text});
        }
    }
    // Cues arrive track by track, so they must be merged by time. The stable sort leaves cues with
    // equal starts in track order.
    std::stable_sort(out.cues.begin(), out.cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b) { return a.startUs < b.startUs; });
    return out;
}

SubtitleDraft ReadSubtitleDraft(std::string_view draftFolder) {
    DraftDocument draft;
    draft.LoadFile(DraftContentFile(draftFolder));
    return ReadSubtitleDraft(draft);
}

std::string_view SubtitleExtension(SubtitleFormat format) {
    switch (format) {
        case SubtitleFormat::Json:
            return ".json";
        case SubtitleFormat::Srt:
            return ".srt";
        case SubtitleFormat::Ass:
            return ".ass";
        case SubtitleFormat::Lrc:
            return ".lrc";
        case SubtitleFormat::Txt:
            // Txt leaves the switch for the return below, which also answers for a value outside
            // the enum.
            break;
    }
    return ".txt";
}

std::optional<SubtitleFormat> SubtitleFormatNamed(std::string_view name) {
    for (const SubtitleFormat format :
         {SubtitleFormat::Json, SubtitleFormat::Srt, SubtitleFormat::Ass, SubtitleFormat::Lrc, SubtitleFormat::Txt}) {
        // Names are the extensions without their dot, in either case: "SRT" is found, ".srt" is
        // not.
        if (EqualsIgnoringAsciiCase(name, SubtitleExtension(format).substr(1))) return format;
    }
    return std::nullopt;
}

std::string RenderSubtitles(const SubtitleDraft& draft, SubtitleFormat format) {
    switch (format) {
        case SubtitleFormat::Json:
            return RenderJson(draft);
        case SubtitleFormat::Srt:
            return RenderSrt(draft);
        case SubtitleFormat::Ass:
            return RenderAss(draft);
        case SubtitleFormat::Lrc:
            return RenderLrc(draft);
        case SubtitleFormat::Txt:
            break;
    }
    // The mark makes Notepad take the file as UTF-8; the other formats' readers expect none.
    return std::string(kUtf8Mark) + JoinedRawTexts(draft);
}

bool WriteSubtitleFile(std::string_view path, const SubtitleDraft& draft, SubtitleFormat format, std::string* error) {
    return WriteFileAtomically(path, RenderSubtitles(draft, format), error);
}

bool HasSubtitles(const SubtitleDraft& draft, SubtitleFormat format) {
    if (format != SubtitleFormat::Txt) return !draft.cues.empty();
    // Only emptiness is tested, on the raw content, so a text made up of spaces or markup alone
    // still counts.
    return std::any_of(draft.rawTexts.begin(), draft.rawTexts.end(),
                       [](const std::string& text) { return !text.empty(); });
}

std::vector<SubtitleCue> AddedCues(const std::vector<SubtitleCue>& before, const std::vector<SubtitleCue>& after) {
    std::vector<bool> matched(before.size());
    std::vector<SubtitleCue> added;
    for (const SubtitleCue& cue : after) {
        size_t i = 0;
        // A cue matches only when start, end and text are all equal, and each earlier cue is used
        // up by its first match. With one A before and two A after, one A is reported as added.
        while (i < before.size() && (matched[i] || before[i].startUs != cue.startUs || before[i].endUs != cue.endUs ||
                                     before[i].text != cue.text))
            ++i;
        if (i < before.size()) {
            matched[i] = true;
        } else {
            added.push_back(cue);
        }
    }
    return added;
}

std::string FreeSubtitlePath(std::string_view media, std::string_view extension) {
    return FreeFileName(media, extension);
}

ExtractedTexts ExtractTexts(std::string_view draftFolder, SubtitleFormat format) {
    const SubtitleDraft draft = ReadSubtitleDraft(draftFolder);
    ExtractedTexts out;
    out.videoPath = draft.videoPath;
    out.text = JoinedRawTexts(draft);
    out.hasSubtitles = HasSubtitles(draft, format);
    // Without a video there is no folder to put the file in; a bare ".txt" would land wherever the
    // program happens to run.
    if (!out.videoPath.empty()) {
        // The extension is added after the video's own, so "clip.mp4" gives "clip.mp4.srt". The
        // name is fixed, so another run in the same format replaces the file.
        out.textFile = out.videoPath + std::string(SubtitleExtension(format));
        out.written = WriteSubtitleFile(out.textFile, draft, format, &out.problem);
    }
    return out;
}

}  // namespace plemora
