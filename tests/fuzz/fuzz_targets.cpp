/*
 * Feeds raw bytes to the program's parsers and rewriters, one function per area. Where an input
 * needs two parts, its first line serves as a path, key, marker pair or header and the rest as the
 * text. Calls whose result is dropped are there to show crashes; where a result must obey a rule,
 * such as two routes giving the same draft, a breach traps so that the fuzzer or the replay stops
 * at that input.
 */
#include "fuzz_targets.h"

#include <string>
#include <utility>

#include "app/ini_file.h"
#include "app/settings.h"
#include "media/duration_probe.h"
#include "media/media_duration.h"
#include "common/gbk.h"
#include "common/text.h"
#include "drafts/clip_rewrite.h"
#include "drafts/draft_document.h"
#include "drafts/draft_paths.h"
#include "drafts/matting_template.h"
#include "drafts/template_analysis.h"
#include "net/http_rules.h"

namespace plemora::fuzz {
namespace {

// The first line (at most 256 bytes) and the rest.
std::pair<std::string_view, std::string_view> FirstLine(std::string_view input) {
    const size_t end = input.find('\n');
    // A first line of exactly 256 bytes still counts. With none, or a longer one, the whole input
    // is the rest: "a/b\n{}" gives "a/b" and "{}", while "{}" alone gives an empty first part.
    if (end == std::string_view::npos || end > 256) return {{}, input};
    return {input.substr(0, end), input.substr(end + 1)};
}

}  // namespace

// A draft loaded for a rewrite is checked, read, rewritten and written as the whole one is.
void Draft(std::string_view input) {
    const auto [path, json] = FirstLine(input);
    DraftDocument draft, within;
    const bool loaded = draft.LoadText(json);
    // Loading with a reach must accept and reject the same texts as loading whole.
    if (within.LoadText(json, RewriteReach()) != loaded) __builtin_trap();
    if (!loaded) return;
    for (const DraftDocument* doc : {&draft, &within}) {
        if (doc->GetText(path) != draft.GetText(path) || doc->GetInt64(path) != draft.GetInt64(path) ||
            doc->CountAt(path) != draft.CountAt(path))
            __builtin_trap();
    }
    TemplateFigures figures;
    const TemplateAnalysis analysis = AnalyseDraft(draft, figures.info);
    if (analysis.trimDifference) figures.trimDifference = *analysis.trimDifference;
    const ClipInput first{"D:/素材/片段.mp4", "片段.mp4", "片段", 7};
    if (!analysis.materials.empty()) {
        // The command's rewrite, with only the figures it reads analysed.
        DraftDocument whole, command;
        whole.LoadText(json);
        command.LoadText(json, RewriteReach());
        TemplateFigures narrow;
        // The narrow analysis must count as many materials as the full one, though it fills its
        // own figures from the command's copy.
        if (AnalyseForClip(command, 1, narrow.info) != static_cast<int>(analysis.materials.size())) __builtin_trap();
        FitDraftToClip(whole, figures, 1, true, first);
        FitDraftToClip(command, narrow, 1, true, first, TemplateTimes::Draft);
        // The two routes differ in figures and times mode, yet must write the same bytes.
        if (whole.Serialize() != command.Serialize()) __builtin_trap();
    }
    // Clip after clip, as a batch rewrites the same template.
    for (int segment = 0; segment <= static_cast<int>(analysis.materials.size()) && segment < 4; ++segment) {
        // The values run 7, 1'500'000, 7'200'000'007, 1'500'000 for segments 0 to 3, so small ones
        // and one past 32 bits follow each other on the same documents. Segment 0 runs even
        // without materials.
        const int64_t clip = segment % 2 ? 1'500'000 : 3'600'000'000LL * segment + 7;
        for (DraftDocument* doc : {&draft, &within}) {
            FitDraftToClip(*doc, figures, segment, segment % 2 == 0, {"D:/素材/片段.mp4", "片段.mp4", "片段", clip});
        }
    }
    for (DraftDocument* doc : {&draft, &within}) {
        doc->SetText(path, "改写");
        doc->SetInt64(path, -1);
    }
    if (draft.Serialize() != within.Serialize()) __builtin_trap();
    TemplateFigures matting;
    (void)AnalyseMattingDraft(draft, matting);
    // Loaded afresh: the one before was built whole by the Serialize.
    within.LoadText(draft.Serialize(), RewriteReach());
    // Both get the figures read from the whole one, so a difference can only come from how they
    // were loaded.
    for (DraftDocument* doc : {&draft, &within}) {
        FitMattingDraft(*doc, matting, {"D:/抠图/人物.mp4", "人物.mp4", "人物", 30'000'000}, "D:/背景/海边.jpg",
                        "海边.jpg");
    }
    if (draft.Serialize() != within.Serialize()) __builtin_trap();
}

void Settings(std::string_view input) {
    const auto [key, text] = FirstLine(input);
    IniFile file = IniFile::Parse(text);
    for (const std::string_view section : {kEditBoxSection, kCheckBoxSection, kRadioButtonSection, kServiceSection}) {
        if (const auto value = file.Get(section, key, kSettingsValueLimit)) (void)UnescapeEditText(*value);
        (void)file.Get(section, NameOf(Control::编辑框_单视频成品), 16);
    }
    // The cut at 300 is by bytes and may split a character, so the escaping meets broken UTF-8 as
    // well.
    file.Set(kEditBoxSection, key, EscapeEditText(text.substr(0, 300)));
    // Here the arbitrary key is a section name, which then goes through writing and parsing again.
    file.Set(key, "x", "真");
    (void)IniFile::Parse(file.Serialize()).Get(kEditBoxSection, key, kSettingsValueLimit);
}

void Probe(std::string_view input) {
    (void)ParseProbeDuration(input);
    const auto [markers, text] = FirstLine(input);
    const size_t split = markers.find('|');
    // "a|b" gives start "a" and end "b"; without a bar the whole line is the start and the end is
    // empty.
    const std::string_view start = markers.substr(0, split),
                           end = split == std::string_view::npos ? "" : markers.substr(split + 1);
    (void)TextBetween(text, start, end, text.size() / 3, true);
    (void)TextBetween(text, start, end);
}

void Http(std::string_view input) {
    const auto [first, rest] = FirstLine(input);
    // The first byte picks a value from -1 to 8: 'A' is 65, so 5 - 1 = 4. An empty line gives 0.
    const auto method = static_cast<HttpMethod>(first.empty() ? 0 : static_cast<unsigned char>(first[0]) % 10 - 1);
    (void)MethodVerb(method);
    (void)BuildHeaderBlock(rest, method, first, true, true);
    (void)BuildHeaderBlock(rest, method, "", false, false);
    (void)NormalizeHeaderNames(rest);
    (void)StatusTextOf(rest);
    (void)ReadResponseHeaders(rest);
    (void)MergeCookies(first, rest);
    (void)DeclaredCharset(rest);
    (void)DecodeBody(rest);
    (void)UrlEncode(rest);
    (void)UrlEncode(rest, true, true);
}

void Text(std::string_view input) {
    const std::string gbk = Utf8ToGbk(input);
    (void)GbkToUtf8(input);
    (void)GbkToUtf8(gbk);
    (void)GbkPrefixLength(input, input.size() / 2);
    const std::u16string wide = Utf8ToUtf16(input);
    // Valid UTF-8 comes back unchanged from UTF-16.
    const std::string back = Utf16ToUtf8(wide);
    // U+FFFD in the result marks replaced bytes, or stood in the input itself; the comparison is
    // then skipped.
    if (back.find("\xEF\xBF\xBD") == std::string::npos && back != input) __builtin_trap();
    (void)Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(input.data()), input.size() / 2));
}

// Whatever the bytes, a duration is read only when it is above 0, and a file refused or damaged has none.
void Media(std::string_view input) {
    for (const bool wave : {false, true}) {
        MemorySource file(input);
        const MediaDuration read = wave ? ReadWaveDuration(file) : ReadIsoMediaDuration(file);
        // Read needs a duration and no problem, Refused has neither, and any other outcome needs a
        // problem without a duration.
        const bool consistent =
            read.outcome == MediaDuration::Outcome::Read
                ? read.durationUs > 0 && read.problem.empty()
                : read.durationUs == 0 && read.problem.empty() == (read.outcome == MediaDuration::Outcome::Refused);
        if (!consistent) __builtin_trap();
    }
}

// As for the other media, and the same with an ID3v2 tag in front, everything being read from where the tags end
// (a tag in front of what is not MPEG audio may make it a file cut short, never one that is read).
void Mp3(std::string_view input) {
    MemorySource file(input);
    const MediaDuration read = ReadMpegAudioDuration(file);
    const bool consistent =
        read.outcome == MediaDuration::Outcome::Read
            ? read.durationUs > 0 && read.problem.empty()
            : read.durationUs == 0 && read.problem.empty() == (read.outcome == MediaDuration::Outcome::Refused);
    if (!consistent) __builtin_trap();
    // A ten-byte tag header announcing five bytes, then those five. The explicit 15 keeps the zero
    // bytes, at which a plain literal would end.
    const std::string tagged = std::string("ID3\x03\x00\x00\x00\x00\x00\x05TIT2\x00", 15) + std::string(input);
    MemorySource behind(tagged);
    const MediaDuration again = ReadMpegAudioDuration(behind);
    // Outside Refused, outcome, duration and problem must all be the same as without the tag.
    if (read.outcome == MediaDuration::Outcome::Refused ? again.outcome == MediaDuration::Outcome::Read
                                                         : again.outcome != read.outcome ||
                                                               again.durationUs != read.durationUs ||
                                                               again.problem != read.problem)
        __builtin_trap();
    MemorySource sniffed(input);
    const MediaKind kind = SniffMediaKind(sniffed);
    // Traps unless the name is empty exactly when no family was found.
    if ((kind.family == MediaKind::Family::None) != kind.name.empty()) __builtin_trap();
}

}  // namespace plemora::fuzz
