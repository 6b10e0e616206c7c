#include "drafts/clip_variation.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "common/ascii.h"
#include "common/error_text.h"
#include "common/gbk.h"
#include "common/whole_file.h"
#include "drafts/draft_paths.h"

namespace plemora {
namespace {

// A whole number in [low, high] from one 32-bit draw. Written here rather than taken from the standard
// library, whose distributions differ between its makers: the Mersenne Twister's own output does not.
int Between(std::mt19937& generator, int low, int high) {
    if (high <= low) {
        generator();  // every draw is taken, so that one choice never moves another's
        return low;
    }
    const uint64_t span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<int>((static_cast<uint64_t>(generator()) * span) >> 32);
}

bool IsUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const size_t extra = c < 0x80 ? 0 : c >= 0xC2 && c <= 0xDF ? 1 : (c & 0xF0) == 0xE0 ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 9;
        if (extra == 9 || bytes.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// A CSV's records as Excel writes them: quoted fields may hold commas, doubled quotes and line breaks.
std::vector<std::pair<int, std::vector<std::string>>> CsvRecords(std::string_view text) {
    std::vector<std::pair<int, std::vector<std::string>>> records;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false, any = false;
    int line = 1, recordLine = 1;
    const auto endRecord = [&] {
        fields.push_back(std::move(field));
        field.clear();
        if (any || fields.size() > 1 || !fields[0].empty()) records.emplace_back(recordLine, std::move(fields));
        fields.clear();
        any = false;
        recordLine = line;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n') ++line;
                field += c;
            }
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\n') {
            ++line;
            endRecord();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (!field.empty() || !fields.empty() || any) endRecord();
    return records;
}

std::string BaseNameOf(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot));
}

std::string Seg(int segment, std::string_view member) { return SegmentPath(1, segment, member); }

std::string AudioPath(int audio, std::string_view member) {
    return "//materials.audios[" + std::to_string(audio) + "]." + std::string(member);
}

std::string TenthsOfSeconds(int64_t us) {
    const int64_t tenths = us / 100'000;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
}

std::string MusicPart(DraftDocument& draft, const VariationChoices& choices, const ClipDraw& draw) {
    const MusicTrack music = FindMusicTrack(draft);
    if (music.track == 0) return std::string(kNoMusicTrack);
    if (draw.music < 0 || draw.music >= static_cast<int>(choices.musicFiles.size())) return "音乐文件夹里没有音乐";
    const MusicFile& file = choices.musicFiles[static_cast<size_t>(draw.music)];
    draft.SetText(AudioPath(music.audio, "path"), file.path);
    draft.SetText(AudioPath(music.audio, "name"), file.name);
    draft.SetInt64(AudioPath(music.audio, "duration"), file.durationUs);
    const auto at = [&](std::string_view member) { return SegmentPath(music.track, 1, member); };
    const int64_t needed = std::max<int64_t>(DraftLength(draft) - draft.GetInt64(at(kTargetStart)), 1);
    const bool whole = file.durationUs < needed;
    const int64_t start = whole ? 0 : MusicStart(draw.musicStartDraw, file.durationUs, needed);
    const int64_t length = whole ? file.durationUs : needed;
    draft.SetInt64(at(kSourceStart), start);
    draft.SetInt64(at(kSourceDuration), length);
    draft.SetInt64(at(kTargetDuration), length);
    if (whole) return "音乐 " + file.name + " 整首（比成品短）";
    return "音乐 " + file.name + " 从 " + TenthsOfSeconds(start) + " 秒";
}

std::string TextPart(DraftDocument& draft, const TextTable& table, const ClipInput& clip, int clipNumber) {
    const TextTable::Line* line = table.LineFor(clipNumber, clip.fileName, clip.baseName);
    if (!line) return std::string(kNoTextLine);
    const int count = draft.CountAt(TextsPath());
    for (size_t i = 0; i < line->texts.size() && static_cast<int>(i) < count; ++i) {
        // An empty cell keeps that text as the template has it.
        if (!line->texts[i].empty()) draft.SetText(TextPath(static_cast<int>(i) + 1, "content"), line->texts[i]);
    }
    return "文案第 " + std::to_string(line->lineNumber) + " 行";
}

}  // namespace

const TextTable::Line* TextTable::LineFor(int clipNumber, std::string_view fileName, std::string_view baseName) const {
    const Line* line = nullptr;
    if (!byName) {
        if (clipNumber >= 1 && clipNumber <= static_cast<int>(lines.size())) line = &lines[clipNumber - 1];
    } else {
        auto found = byFileName.find(AsciiLowered(fileName));
        if (found == byFileName.end()) found = byFileName.find(AsciiLowered(baseName));
        if (found != byFileName.end()) line = &lines[found->second];
    }
    if (!line) return nullptr;
    const bool empty = std::all_of(line->texts.begin(), line->texts.end(), [](const auto& t) { return t.empty(); });
    return empty ? nullptr : line;
}

TextTable ParseTextTable(std::string_view bytes, bool csv) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::string text = IsUtf8(bytes) ? std::string(bytes) : GbkToUtf8(bytes);
    TextTable table;
    table.byName = csv;
    if (!csv) {
        size_t from = 0;
        int number = 0;
        while (from < text.size()) {
            size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            ++number;
            std::string line = Trimmed(std::string_view(text).substr(from, end - from));
            table.lines.push_back({number, {}});
            if (!line.empty()) table.lines.back().texts.push_back(std::move(line));
            from = end + 1;
        }
        return table;
    }
    std::vector<std::string> names;
    for (auto& [number, fields] : CsvRecords(text)) {
        std::string name = AsciiLowered(Trimmed(fields[0]));
        if (name.empty()) continue;
        TextTable::Line line{number, {}};
        for (size_t i = 1; i < fields.size(); ++i) line.texts.push_back(Trimmed(fields[i]));
        table.lines.push_back(std::move(line));
        names.push_back(std::move(name));
    }
    // The first line for a name counts, and a file name wins over another file's base name.
    for (size_t i = 0; i < names.size(); ++i) table.byFileName.emplace(names[i], i);
    for (size_t i = 0; i < names.size(); ++i) table.byFileName.emplace(BaseNameOf(names[i]), i);
    return table;
}

bool ReadTextTable(std::string_view path, TextTable& table, std::string* problem) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        if (problem) *problem = FileFailure(path, LastFileReason());
        return false;
    }
    const bool csv = path.size() >= 4 && EqualsIgnoringAsciiCase(path.substr(path.size() - 4), ".csv");
    table = ParseTextTable(*bytes, csv);
    return true;
}

bool ParseHundredths(std::string_view text, int& hundredths) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    int whole = 0, fraction = 0, digits = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + (text[i] - '0');
        if (whole > 10) return false;
    }
    const bool anyWhole = i > 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            if (digits < 2) fraction = fraction * 10 + (text[i] - '0');
            if (digits == 2 && text[i] >= '5') ++fraction;  // rounded to the hundredth
        }
    }
    if (i != text.size() || (!anyWhole && digits == 0)) return false;
    if (digits == 1) fraction *= 10;
    hundredths = whole * 100 + fraction;
    return hundredths <= 1000;
}

bool ParseHundredthsRange(std::string_view text, HundredthsRange& range) {
    const size_t dash = text.find('-', 1);
    HundredthsRange read;
    if (dash == std::string_view::npos) {
        if (!ParseHundredths(text, read.low)) return false;
        read.high = read.low;
    } else if (!ParseHundredths(text.substr(0, dash), read.low) || !ParseHundredths(text.substr(dash + 1), read.high)) {
        return false;
    }
    if (read.high < read.low) std::swap(read.low, read.high);
    range = read;
    return true;
}

std::string HundredthsText(int hundredths) {
    const int magnitude = hundredths < 0 ? -hundredths : hundredths;
    std::string text = (hundredths < 0 ? "\u2212" : "") + std::to_string(magnitude / 100);
    const int fraction = magnitude % 100;
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10) text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

std::string HundredthsFixed(int h) {
    return std::to_string(h / 100) + "." + static_cast<char>('0' + h % 100 / 10) + static_cast<char>('0' + h % 10);
}

std::string HundredthsRangeText(const HundredthsRange& range) {
    return HundredthsFixed(range.low) + "-" + HundredthsFixed(range.high);
}

ClipDraw DrawForClip(const VariationChoices& choices, int clipNumber) {
    std::seed_seq seeds{choices.seed, static_cast<uint32_t>(clipNumber)};
    std::mt19937 generator(seeds);
    ClipDraw draw;
    // Every value is drawn in the same order whatever is chosen: turning one variation on moves no other.
    const int mirror = Between(generator, 0, 99);
    const int zoom = choices.zoom ? Between(generator, choices.zoom->low, choices.zoom->high) : Between(generator, 100, 100);
    draw.mirror = choices.mirrorPercent && mirror < *choices.mirrorPercent;
    if (choices.zoom) draw.zoom = zoom;
    // A material that fills the canvas at scale 1 covers it at scale s when shifted by at most s − 1 (in the
    // draft's units, halves of the canvas).
    const int bound = std::min(choices.shift.value_or(0), std::max((choices.zoom ? zoom : 100) - 100, 0));
    const int x = Between(generator, -bound, bound), y = Between(generator, -bound, bound);
    if (choices.shift) {
        draw.shiftX = x;
        draw.shiftY = y;
    }
    const int volume = choices.volume ? Between(generator, choices.volume->low, choices.volume->high)
                                      : Between(generator, 100, 100);
    if (choices.volume) draw.volume = volume;
    const int files = static_cast<int>(choices.musicFiles.size());
    const int music = Between(generator, 0, std::max(files - 1, 0));
    draw.musicStartDraw = generator();
    if (choices.music && files > 0) draw.music = music;
    return draw;
}

int64_t MusicStart(uint32_t draw, int64_t musicLength, int64_t productLength) {
    if (musicLength <= productLength) return 0;
    const uint64_t slots = static_cast<uint64_t>(musicLength - productLength) / 100'000 + 1;
    return static_cast<int64_t>((static_cast<uint64_t>(draw) * slots) >> 32) * 100'000;
}

MusicTrack FindMusicTrack(const DraftDocument& draft) {
    const int tracks = draft.CountAt(TracksPath());
    const int audios = draft.CountAt("//materials.audios");
    for (int a = 1; a <= tracks; ++a) {
        if (draft.GetText(TrackPath(a, "type")) != "audio" || draft.CountAt(SegmentsPath(a)) != 1) continue;
        const std::string id = draft.GetText(SegmentPath(a, 1, "material_id"));
        for (int k = 1; k <= audios; ++k) {
            if (!id.empty() && draft.GetText(AudioPath(k, "id")) == id) return {a, k};
        }
    }
    return {};
}

// A value of hundredths as the draft holds it: a factor of 1.00 of a template's 1.0 writes 1.0, not 1.0000000001.
static double Hundredths(double hundredths) { return std::round(hundredths * 100) / 10000; }

std::string ApplyVariation(DraftDocument& draft, int segment, const VariationChoices& choices, const ClipDraw& draw,
                           const ClipInput& clip, int clipNumber) {
    std::vector<std::string> parts;
    const auto holds = [&](std::initializer_list<std::string_view> members) {
        return std::all_of(members.begin(), members.end(),
                           [&](std::string_view m) { return draft.Holds(Seg(segment, m)); });
    };
    if (choices.mirrorPercent) {
        if (!holds({"clip.flip.horizontal"})) {
            parts.emplace_back("模板片段没有镜像字段");
        } else if (draw.mirror) {
            draft.SetTruth(Seg(segment, "clip.flip.horizontal"), true);
            parts.emplace_back("镜像");
        }
    }
    if (draw.zoom) {
        if (!holds({"clip.scale.x", "clip.scale.y"})) {
            parts.emplace_back("模板片段没有缩放字段");
        } else {
            // A factor of the template's own scale: a material the user made smaller (picture in picture) stays so.
            const double x = draft.GetReal(Seg(segment, "clip.scale.x")), y = draft.GetReal(Seg(segment, "clip.scale.y"));
            draft.SetReal(Seg(segment, "clip.scale.x"), Hundredths(x * *draw.zoom));
            draft.SetReal(Seg(segment, "clip.scale.y"), Hundredths(y * *draw.zoom));
            parts.push_back("缩放 " + HundredthsText(*draw.zoom));
        }
    }
    if (draw.shiftX && draw.shiftY) {
        if (!holds({"clip.transform.x", "clip.transform.y"})) {
            parts.emplace_back("模板片段没有位移字段");
        } else {
            // From where the user placed it.
            const double x = draft.GetReal(Seg(segment, "clip.transform.x")),
                         y = draft.GetReal(Seg(segment, "clip.transform.y"));
            draft.SetReal(Seg(segment, "clip.transform.x"), Hundredths(x * 100 + *draw.shiftX));
            draft.SetReal(Seg(segment, "clip.transform.y"), Hundredths(y * 100 + *draw.shiftY));
            parts.push_back("位移 (" + HundredthsText(*draw.shiftX) + ", " + HundredthsText(*draw.shiftY) + ")");
        }
    }
    if (draw.volume) {
        if (!holds({"volume"})) {
            parts.emplace_back("模板片段没有音量字段");
        } else {
            // A factor of the template's volume: a muted material stays muted.
            draft.SetReal(Seg(segment, "volume"), Hundredths(draft.GetReal(Seg(segment, "volume")) * *draw.volume));
            parts.push_back("音量 " + HundredthsText(*draw.volume));
        }
    }
    if (choices.music) parts.push_back(MusicPart(draft, choices, draw));
    if (choices.texts) parts.push_back(TextPart(draft, *choices.texts, clip, clipNumber));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " · ") + part;
    return text;
}

RewriteStatus RewriteVariedClip(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                                const ClipInput& clip, const VariationChoices& choices, int clipNumber,
                                std::string* varied, std::string* problem, std::string_view source) {
    if (!KnowsSegment(figures.info, segment)) return RewriteStatus::NoTemplate;
    if (!draft.LoadFile(source.empty() ? std::string_view(figures.draftFile) : source, RewriteReach()))
        return RewriteStatus::LoadFailed;
    const RewriteStatus fitted = FitDraftToClip(draft, figures, segment, replaceText, clip);
    if (fitted != RewriteStatus::Done) return fitted;
    const std::string said = ApplyVariation(draft, segment, choices, DrawForClip(choices, clipNumber), clip, clipNumber);
    if (varied) *varied = said;
    return draft.SaveFile(figures.draftFile, problem) ? RewriteStatus::Done : RewriteStatus::SaveFailed;
}

}  // namespace plemora
