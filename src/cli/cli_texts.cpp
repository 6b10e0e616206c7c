/*
 * Holds every sentence the command line tool can say, in English and Chinese, and builds the
 * finished text from it. The table is indexed directly by the enumerator, so its order is part of
 * its meaning and is checked when the program is compiled. A caller finds the user's language
 * once, from Windows or from the locale variables, and passes it with the message and its
 * arguments to the formatter. Nothing here prints or keeps changing state, so the functions can be
 * called in any order.
 */
#include "cli/cli_texts.h"

#include <cstdlib>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#endif

namespace plemora {
namespace {

// Each row is the id, the English, the Chinese and, where a count matters, an English singular.
// Only Usage, Version and ErrorLine end in a line break, because they are printed as they are; the
// others become an argument of ErrorLine and must stay without one. ClipsFolder and
// ClipsAndBackgroundsFolders are smaller still: they fill {2} of NeedsFolders. A new message needs
// its enumerator before Count and its row at the same place here.
constexpr CliText kTexts[] = {
    {Said::Usage,
     "usage: plemora-draft COMMAND DRAFT_DIR [options]\n"
     "  analyse DRAFT_DIR\n"
     "      print the template analysis as the log box shows it\n"
     "  rewrite DRAFT_DIR --segment E --clip PATH --duration-us D [--replace-text] [VARIATIONS [--clip-number N]]\n"
     "      analyse, then rewrite the draft in place for one clip (an existing file) of D microseconds, replacing\n"
     "      segment E of the main track: E counts from 1, the first segment; prints duration_us=<the draft's length>\n"
     "      and, with variations, variation=<the draw of clip N of a batch, 1 by default>\n"
     "  matting DRAFT_DIR --clip PATH --duration-us D --background PATH\n"
     "      check and analyse a matting template, rewrite it for the clip and the background picture (both existing\n"
     "      files), print output_us=<the output length U>\n"
     "  subtitles DRAFT_DIR [--format txt|srt|ass|lrc|json]\n"
     "      write the draft's texts (txt, the default) or its timed subtitles beside its first video and print\n"
     "      file=<the file's path>\n"
     "  preview TEMPLATE_DIR CLIPS_DIR [--segment E] [--replace-text] [VARIATIONS] [--output DIR] [--out FILE]\n"
     "      the dry run of a single-video batch: every clip of CLIPS_DIR of the replaced material's kind measured\n"
     "      and rewritten in memory (E counts from 1, 1 by default), nothing written but the page: FILE, or\n"
     "      预演-<date>-<time>.html in DIR (the batch's output folder, whose products are skipped) or here;\n"
     "      prints page=<its path> and made=, skipped=, refused= counts, and with variations variation.<n>=<each made\n"
     "      clip's name and draw>; with no clip, no page and exit code 1\n"
     "  VARIATIONS: --vary SEED [--mirror PERCENT] [--zoom 1.00-1.08] [--shift 0.03] [--volume 0.8-1.0]\n"
     "             [--music DIR] [--texts FILE]\n"
     "      every product a little different, drawn per clip from SEED: the replaced material mirrored for PERCENT\n"
     "      of the clips, zoomed, shifted (never more than its zoom allows) and its volume set within the ranges;\n"
     "      the template's music track given a file of DIR; the texts from FILE (TXT: a line per clip; CSV: file\n"
     "      name, then texts 1, 2, ...; UTF-8 or GBK)\n"
     "  preview-matting TEMPLATE_DIR CLIPS_DIR BACKGROUNDS_DIR [--seed N] [--output DIR] [--out FILE]\n"
     "      the same for a matting batch; the pictures are drawn with seed N (a fresh one when not given)\n"
     "  --version\n"
     "      print the version\n"
     "exit codes: 0 done, 1 a dry run with no clip, 2 usage or draft errors\n",
     "用法：plemora-draft 命令 草稿文件夹 [选项]\n"
     "  analyse 草稿文件夹\n"
     "      显示模板分析，和日志框里显示的一样\n"
     "  rewrite 草稿文件夹 --segment E --clip 路径 --duration-us D [--replace-text] [变化 [--clip-number N]]\n"
     "      分析后为一个 D 微秒长的视频（已有的文件）就地改写草稿，替换主轨道的第 E 段：E 从 1 数起，1 是\n"
     "      第一段；显示 duration_us=<草稿的长度>，有变化时还显示 variation=<批量中第 N 个视频的变化，默认 1>\n"
     "  matting 草稿文件夹 --clip 路径 --duration-us D --background 路径\n"
     "      检查并分析抠图模板，为视频和背景图片（都是已有的文件）改写它，显示 output_us=<输出长度 U>\n"
     "  subtitles 草稿文件夹 [--format txt|srt|ass|lrc|json]\n"
     "      把草稿的文字（txt，默认）或带时间的字幕写在它的第一个视频旁边，显示 file=<文件的路径>\n"
     "  preview 模板文件夹 素材文件夹 [--segment E] [--replace-text] [变化] [--output 文件夹] [--out 文件]\n"
     "      单视频批量处理的预演：素材文件夹里和被替换素材同类的每个视频都在内存里测量和改写（E 从 1 数起，\n"
     "      默认 1），只写预演结果页：写到“文件”，或写成“文件夹”（批量处理的成品文件夹，已有的成品跳过）或\n"
     "      当前文件夹里的 预演-<日期>-<时间>.html；显示 page=<它的路径> 和 made=、skipped=、refused= 的个数；\n"
     "      有变化时还显示每个将制作的视频的 variation.<n>=<文件名和变化>；没有视频时不写页面，退出码为 1\n"
     "  变化：--vary 种子 [--mirror 百分比] [--zoom 1.00-1.08] [--shift 0.03] [--volume 0.8-1.0]\n"
     "        [--music 文件夹] [--texts 文件]\n"
     "      每个成品都略有不同，按种子为每个视频抽取：被替换素材按百分比镜像、在范围内缩放、位移（不超过缩放\n"
     "      允许的范围）和设定音量；模板的背景音乐轨换成文件夹里的一首音乐；文字取自文案表（TXT 每个视频\n"
     "      一行；CSV 先写文件名，再写文字 1、2……；UTF-8 或 GBK）\n"
     "  preview-matting 模板文件夹 素材文件夹 背景图片文件夹 [--seed N] [--output 文件夹] [--out 文件]\n"
     "      抠图批量处理的预演；背景图片按种子 N 抽取（不给时用新的种子）\n"
     "  --version\n"
     "      显示版本\n"
     "退出码：0 完成，1 预演没有视频，2 用法或草稿有错\n"},
    {Said::Version, "plemora-draft (Plemora v{1})\n", "plemora-draft（Plemora v{1}）\n"},
    {Said::ErrorLine, "plemora-draft: {1}\n", "plemora-draft：{1}\n"},
    {Said::NeedCommandAndFolder, "a command and a draft folder are needed (see --help)",
     "需要一个命令和一个草稿文件夹（见 --help）"},
    {Said::NeedsValue, "{1} needs a value", "{1} 后面要有一个值"},
    {Said::UnknownOption, "unknown option: {1}", "没有这个选项：{1}"},
    {Said::UnknownCommand, "unknown command: {1} (see --help)", "没有这个命令：{1}（见 --help）"},
    {Said::TakesNoOption, "{1} takes no {2}", "{1} 不接受 {2}"},
    {Said::UnexpectedArgument, "unexpected argument: {1}", "多余的参数：{1}"},
    {Said::OptionNeeded, "{1} is needed", "需要 {1}"},
    {Said::NeedsFolders, "{1} needs {2}", "{1} 需要{2}"},
    {Said::ClipsFolder, "CLIPS_DIR", "素材文件夹"},
    {Said::ClipsAndBackgroundsFolders, "CLIPS_DIR and BACKGROUNDS_DIR", "素材文件夹和背景图片文件夹"},
    {Said::NoSuchFolder, "no such folder: {1}", "文件夹不存在：{1}"},
    {Said::NotAPositiveNumber, "{1} must be a whole number above 0: {2}", "{1} 要是大于 0 的整数：{2}"},
    {Said::NoSuchFile, "{1}: no such file: {2}", "{1}：文件不存在：{2}"},
    {Said::NoSuchDraftFolder, "no such draft folder: {1}", "草稿文件夹不存在：{1}"},
    {Said::NotADraft, "not a readable draft (missing, locked or not valid JSON): {1}",
     "草稿读取失败（文件不存在、被占用或不是有效的 JSON）：{1}"},
    {Said::KeptCopyNotADraft, "not a readable draft: {1}", "草稿读取失败：{1}"},
    {Said::SegmentBeyondTrack, "--segment {1}: the main track has {2} segments", "--segment {1}：主轨道只有 {2} 段",
     "--segment {1}: the main track has {2} segment"},
    {Said::DraftNotRead, "the draft could not be read", "草稿读取失败"},
    {Said::NoTemplateAnalysed, "the template could not be analysed", "请先读取模板数据"},
    {Said::DraftNotSaved, "the draft could not be saved", "草稿保存失败"},
    {Said::NotAMattingTemplate, "not a matting template (no draft_meta_info.json): {1}",
     "不是抠图模板（没有 draft_meta_info.json）：{1}"},
    {Said::UnknownFormat, "--format must be txt, srt, ass, lrc or json: {1}",
     "--format 只能是 txt、srt、ass、lrc 或 json：{1}"},
    {Said::NoVideoForSubtitles, "the draft has no video material to put the subtitle file beside",
     "草稿里没有视频素材，字幕文件无处可放"},
    {Said::CannotWrite, "cannot write {1}", "无法写入：{1}"},
    {Said::CannotWriteBecause, "cannot write {1}: {2}", "无法写入：{1}（{2}）"},
    {Said::CannotWritePage, "cannot write the page: {1}", "预演结果页保存失败：{1}"},
    {Said::BadSeed, "--seed must be a whole number from 0 to 4294967295: {1}",
     "--seed 要是 0 到 4294967295 之间的整数：{1}"},
    {Said::NoClips, "nothing to preview: no {1} file in {2}", "没有可预演的视频：素材文件夹里没有 {1} 文件：{2}"},
    {Said::NeedsVary, "{1} needs --vary SEED", "{1} 要和 --vary 种子 一起用"},
    {Said::BadShare, "--mirror must be a share from 0 to 100: {1}", "--mirror 要是 0 到 100 之间的整数：{1}"},
    {Said::BadRange, "{1} must be a factor or a range of factors such as 1.00-1.08: {2}",
     "{1} 要是一个倍数或倍数范围，例如 1.00-1.08：{2}"},
    {Said::BadShift, "--shift must be a number from 0 to 1, such as 0.03: {1}",
     "--shift 要是 0 到 1 之间的数，例如 0.03：{1}"},
    {Said::CannotVary, "the variations cannot be used: {1}", "变化无法使用：{1}"},
};

// In the order of Said, every one of them: a message is found by its place.
constexpr bool InOrder() {
    // A row that is missing, doubled or moved in the middle shifts an id away from its index and
    // is found here.
    for (size_t i = 0; i < std::size(kTexts); ++i)
        if (kTexts[i].id != static_cast<Said>(i)) return false;
    // Rows missing at the end leave all the earlier ids in place, so only the comparison with
    // Count finds them.
    return std::size(kTexts) == static_cast<size_t>(Said::Count);
}
// Without this check a misplaced row would still compile, and Say would then speak the wrong
// sentence or read past the end of the table.
static_assert(InOrder(), "kTexts holds every message once, in the order of Said");

}  // namespace

// Only the prefix is compared, so territory and encoding play no part.
CliLanguage LanguageOfLocale(std::string_view locale) {
    return locale.starts_with("zh") ? CliLanguage::Chinese : CliLanguage::English;
}

CliLanguage SystemLanguage() {
#ifdef _WIN32
    // PRIMARYLANGID drops the regional part of the language id, so Simplified and Traditional
    // Chinese both match LANG_CHINESE.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? CliLanguage::Chinese : CliLanguage::English;
#else
    // The order is the precedence POSIX gives these variables: LC_ALL overrides LC_MESSAGES, which
    // overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as not set and the next is asked. The first with a
        // value decides even when it is not Chinese: LC_ALL=C with LANG=zh_CN.UTF-8 gives English.
        if (value && *value) return LanguageOfLocale(value);
    }
    return CliLanguage::English;
#endif
}

// The span looks into the constant table, so it stays valid for the whole run.
std::span<const CliText> CliTexts() { return kTexts; }

// Picks the pattern, then copies it from left to right while replacing the placeholders. For
// example, SegmentBeyondTrack in English with the arguments "3" and "1" and a count of 1 gives
// "--segment 3: the main track has 1 segment".
std::string Say(CliLanguage language, Said what, const std::vector<std::string>& args, int64_t count) {
    // There is no range check: `what` must be a real message, since Said::Count would index one
    // past the last row.
    const CliText& text = kTexts[static_cast<size_t>(what)];
    // Chinese is tested first because it has no singular form. The default count of -1 never
    // equals 1, so a message that counts nothing gets the ordinary English, as does one whose row
    // has no singular.
    const std::string_view pattern = language == CliLanguage::Chinese         ? text.chinese
                                     : count == 1 && !text.englishOne.empty() ? text.englishOne
                                                                              : text.english;
    std::string said;
    for (size_t at = 0; at < pattern.size();) {
        // "{n}" with one digit: no message has ten arguments.
        if (pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 2] == '}' && pattern[at + 1] >= '1' &&
            pattern[at + 1] <= '9') {
            // Placeholders count from 1 and the vector from 0: "{1}" is args[0].
            const size_t n = static_cast<size_t>(pattern[at + 1] - '1');
            // A placeholder without an argument vanishes from the text instead of failing.
            if (n < args.size()) said += args[n];
            // Steps over the three characters of "{n}". The inserted argument is not scanned
            // again, so a path that itself contains "{1}" comes out unchanged.
            at += 3;
        } else {
            // Copying byte by byte does not harm Chinese text in UTF-8: no byte of a multi-byte
            // character can equal a brace or a digit. A brace that opens no placeholder is copied
            // like any other character.
            said += pattern[at++];
        }
    }
    return said;
}

}  // namespace plemora
