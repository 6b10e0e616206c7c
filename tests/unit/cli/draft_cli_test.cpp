/*
 * Runs the draft command line inside the test process and checks its exit code, both output
 * streams and the files it leaves on disk. Each test builds its own temporary folders, fills them
 * with fixture or generated drafts and small clips, and passes argument lists through one helper
 * that captures a run. Expected values are whole strings wherever possible, because scripts and
 * users read this output. Tests of dry runs and of refusals read the draft's content file before
 * the runs and compare its bytes at the end. The last tests need no draft: they check the message
 * table and the choice of language.
 */
#include "cli/draft_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/cli_texts.h"
#include "common/file_search.h"
#include "common/program_info.h"
#include "draft_builder.h"
#include "drafts/draft_document.h"
#include "drafts/template_state.h"
#include "mini_media.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// One finished run. Both streams are kept as text, so a test can compare stdout and still print
// stderr when the exit code is not the expected one.
struct CliRun {
    int code;
    std::string out, err;
};

// Calls RunDraftCli directly, with string streams in place of the console. The arguments hold no
// program name: the first one is already the command. The language is passed explicitly and
// defaults to English, so the expected texts do not depend on the locale of the machine that runs
// the tests.
CliRun Cli(std::vector<std::string> args, CliLanguage language = CliLanguage::English) {
    std::ostringstream out, err;
    const int code = RunDraftCli(args, out, err, {.language = language});
    return {code, out.str(), err.str()};
}

// The steps build on each other: rewrite changes the first draft on disk, and the subtitles runs
// further down read that changed draft. Moving them before the rewrite would change both the file
// names and the texts they expect.
TEST(DraftCli, CommandsOnTheFixtures) {
    TempFolder root;
    const std::string single = testing::CopyFixtureDraft(root, "带货模板");
    const std::string matting = testing::CopyFixtureDraft(root, "plemora");

    CliRun run = Cli({"analyse", single});
    EXPECT_EQ(run.code, 0) << run.err;
    // 18 seconds are shown with the exact value beside them, 18000000 microseconds. The lines of
    // this report end in CR LF, while the key=value lines of the other commands end in a plain LF.
    EXPECT_TRUE(run.out.starts_with("当前模板使用的剪映版本：2.3.0\r\n视频输出长度：18 秒（18000000 微秒）\r\n"));

    const std::string clip = root.Write("片 1.mp4", "clip");
    // The clip's bytes are just the word "clip", so no length could be read from it; the command
    // works with the --duration-us it is given. The printed 13000000 is not that 6993908: it
    // agrees with the subtitle cue further down, which ends at 00:00:13,000.
    run = Cli({"rewrite", single, "--segment", "1", "--clip", clip, "--duration-us", "6993908", "--replace-text"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "duration_us=13000000\n");
    // Loaded again from disk, so the checks see what the rewrite saved and not merely what it
    // printed. With --replace-text the text becomes the clip's file name without its extension, "片
    // 1", while the material's name keeps it, "片 1.mp4".
    DraftDocument saved;
    ASSERT_TRUE(saved.LoadFile(DraftContentFile(single)));
    EXPECT_EQ(saved.GetText("//materials.texts[1].content"), "片 1");
    EXPECT_EQ(saved.GetText("//materials.videos[1].material_name"), "片 1.mp4");

    const std::string person = root.Write("人物.mp4", "clip"), picture = root.Write("海边.jpg", "picture");
    // A second fixture is used here, since matting refuses the first one, as
    // ErrorsNeverTouchTheDraft shows. The output length, 28000000, is again not simply the
    // 30000000 passed for the clip.
    run = Cli({"matting", matting, "--clip", person, "--duration-us", "30000000", "--background", picture});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "output_us=28000000\n");

    run = Cli({"subtitles", single});  // beside the clip that is now its first video
    EXPECT_EQ(run.code, 0) << run.err;
    // The new extension is added to the clip's whole name and does not replace .mp4: "片 1.mp4"
    // gives "片 1.mp4.txt". Without --format the text form is written.
    EXPECT_EQ(run.out, "file=" + clip + ".txt\n");
    EXPECT_TRUE(ReadBytes(clip + ".txt").ends_with("\r\n" + draftgen::TextMarkup("你好")));
    run = Cli({"subtitles", single, "--format", "srt"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "file=" + clip + ".srt\n");
    // One cue covers the 13 seconds that rewrite reported, and its text is the one --replace-text
    // put in. The blank line that closes a cue is part of the expected bytes, with CR LF
    // throughout.
    EXPECT_EQ(ReadBytes(clip + ".srt"), "1\r\n00:00:00,000 --> 00:00:13,000\r\n片 1\r\n\r\n");
    run = Cli({"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("E counts from 1, the first segment"), std::string::npos) << run.out;
}

// The dry runs write their page and nothing else: into the output folder they are given (whose products are
// skipped), or where --out says; the same seed draws the same pictures.
TEST(DraftCli, DryRunsWriteOnlyTheirPage) {
    TempFolder root, clips, output, pictures;
    const std::string single = testing::CopyFixtureDraft(root, "带货模板");
    const std::string matting = testing::CopyFixtureDraft(root, "plemora");
    // Taken before the first run and compared after the last run on each draft, so a dry run that
    // saved even an equivalent draft with other bytes would be noticed.
    const std::string before = ReadBytes(DraftContentFile(single)),
                      mattingBefore = ReadBytes(DraftContentFile(matting));
    // One clip for each outcome: a.mp4 can be previewed, b.mp4 has a product of the same name
    // waiting in the output folder, and c.mp4 is text and no MP4. With --output that gives made=1,
    // skipped=1, refused=1.
    clips.Write("a.mp4", testing::MiniMp4(6));
    clips.Write("b.mp4", testing::MiniMp4(20));
    clips.Write("c.mp4", "broken");
    output.Write("b.mp4", "made before");
    for (const char* name : {"1.jpg", "2.jpg", "3.png"}) pictures.Write(name, "p");

    CliRun run = Cli({"preview", single, clips.Path(), "--output", output.Path(), "--replace-text"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> pages;
    // Without --out the page lands in the output folder under a name not known beforehand, so it
    // is looked up by pattern. This must be an ASSERT, because the next line uses pages[0].
    ASSERT_EQ(FindFiles(output.Path(), "预演-*.html", pages, {.fullPaths = true}), 1u);
    EXPECT_EQ(run.out, "page=" + pages[0] + "\nmade=1\nskipped=1\nrefused=1\n");
    EXPECT_NE(ReadBytes(pages[0]).find("文本：「a」"), std::string::npos);
    EXPECT_EQ(ReadBytes(DraftContentFile(single)), before);

    const std::string file = JoinPath(root.Path(), "看看.html");
    run = Cli({"preview", single, clips.Path(), "--segment", "2", "--out", file});
    ASSERT_EQ(run.code, 0) << run.err;
    // Now no output folder is given, so nothing counts as already made: b.mp4 moves from skipped
    // to made, which gives 2, 0 and 1 for the same three clips.
    EXPECT_EQ(run.out, "page=" + file + "\nmade=2\nskipped=0\nrefused=1\n");
    EXPECT_NE(ReadBytes(file).find("主轨道第 2 段：D:/素材/模板/片段2.mp4"), std::string::npos);

    // Runs the matting preview with one seed and returns the backgrounds its page names, joined in
    // page order. Comparing these pieces and not whole pages keeps the check on the draws alone.
    // EXPECT is used for the exit code because the ASSERT macros of GoogleTest cannot return from
    // a function that has a result.
    const auto draws = [&](const std::string& seed) {
        const std::string page = JoinPath(root.Path(), "抠图-" + seed + ".html");
        const CliRun matted =
            Cli({"preview-matting", matting, clips.Path(), pictures.Path(), "--seed", seed, "--out", page});
        EXPECT_EQ(matted.code, 0) << matted.err;
        std::string drawn;
        const std::string text = ReadBytes(page);
        // Each piece runs from the separator before 背景 up to the next '<', where the page's markup
        // goes on. Searching again from at + 1 moves past the match just taken, so the loop ends.
        for (size_t at = text.find(" · 背景："); at != std::string::npos; at = text.find(" · 背景：", at + 1))
            drawn += text.substr(at, text.find('<', at) - at);
        return drawn;
    };
    EXPECT_EQ(draws("42"), draws("42"));
    // Guards the comparison above: two empty strings would be equal as well, so at least one
    // background must have been found.
    EXPECT_NE(draws("42").find("背景："), std::string::npos);
    EXPECT_EQ(ReadBytes(DraftContentFile(matting)), mattingBefore);
    std::vector<std::string> left;
    // Only the returned counts matter here. The three clips are alone in their folder, so no page
    // or helper file was put beside them. The later pages went to the root folder through --out,
    // which is why the output folder holds just two files.
    EXPECT_EQ(FindFiles(clips.Path(), "*", left), 3u);
    EXPECT_EQ(FindFiles(output.Path(), "*", left), 2u);  // the product made before and the first page
}

// Every product a little different: rewrite and preview take the same choices and name each clip's draw; the
// rewrite of clip N draws what the dry run shows for clip N.
TEST(DraftCli, VariationsNameEachClipsDraw) {
    TempFolder root, clips, music;
    // The preview reads this draft and must leave it alone; the rewrites further down work on
    // fresh copies made from the same template. The two commands can then be compared on equal
    // drafts.
    const std::string shown = JoinPath(root.Path(), "样板");
    ASSERT_TRUE(draftgen::WriteDraftFolder(shown, draftgen::ShowcaseTemplate("D:/素材")));
    const std::string before = ReadBytes(DraftContentFile(shown));
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) clips.Write(name, testing::MiniMp4(9));
    music.Write("夏日.mp3", testing::MiniMp3(40));
    // A file that is not music lies beside the only song. Each draw can therefore be expected to
    // name 夏日.mp3, and a draw that took the text file would fail.
    music.Write("说明.txt", "not music");
    const std::string texts = root.Write("文案.txt", "第一句\n第二句\n");
    // The same options go to preview and to each rewrite. They have to stay identical, since the
    // test expects both commands to arrive at the same draws.
    const std::vector<std::string> vary = {"--vary",   "9",   "--mirror", "50",          "--zoom",  "1.00-1.08",
                                           "--shift",  "0.03", "--volume", "0.8-1.0",    "--music", music.Path(),
                                           "--texts",  texts};
    // The list is taken by value, so each call adds the options to its own copy and the arguments
    // of one run cannot leak into the next.
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), vary.begin(), vary.end());
        return args;
    };
    const std::string page = JoinPath(root.Path(), "预演.html");
    CliRun run = Cli(with({"preview", shown, clips.Path(), "--out", page}));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadBytes(DraftContentFile(shown)), before);
    const std::string html = ReadBytes(page);
    std::vector<std::pair<std::string, std::string>> draws;  // name, draw
    for (int n = 1; n <= 3; ++n) {
        // Cuts "variation.1=a.mp4：..." into name and draw. The key "variation.1=" is 12 characters
        // long, and the text after it runs to the line's end. The full-width colon takes several
        // bytes in UTF-8, so its size is added and not 1, which would leave broken bytes at the
        // start of the draw.
        const std::string key = "variation." + std::to_string(n) + "=";
        const size_t at = run.out.find(key);
        ASSERT_NE(at, std::string::npos) << run.out;
        const std::string line = run.out.substr(at + key.size(), run.out.find('\n', at) - at - key.size());
        const size_t colon = line.find("：");
        draws.emplace_back(line.substr(0, colon), line.substr(colon + std::string_view("：").size()));
        // The zoom range is 1.00 to 1.08, so whatever is drawn starts with "1.0". The last check
        // ties the console to the page: the draw printed for a clip must stand there word for
        // word.
        EXPECT_NE(draws.back().second.find("缩放 1.0"), std::string::npos) << line;
        EXPECT_NE(draws.back().second.find(" · 音乐 夏日.mp3 从 "), std::string::npos) << line;
        EXPECT_NE(html.find("变化：" + draws.back().second), std::string::npos) << line;
    }
    EXPECT_NE(draws[0].second.find("文案第 1 行"), std::string::npos);
    EXPECT_NE(draws[2].second.find("文案表没有这个视频"), std::string::npos);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // Each clip gets its own copy because rewrite saves into the draft it is given. A shared
        // one would carry the changes of clip 1 into the rewrite of clip 2.
        const std::string copy = JoinPath(root.Path(), "副本" + std::to_string(n));
        ASSERT_TRUE(draftgen::WriteDraftFolder(copy, draftgen::ShowcaseTemplate("D:/素材")));
        const auto& [name, draw] = draws[static_cast<size_t>(n - 1)];
        // The clip number is what ties a single rewrite to its place in the batch: n = 2 passes
        // the second name the preview printed together with --clip-number 2, and must give the
        // second draw.
        run = Cli(with({"rewrite", copy, "--segment", "1", "--clip", JoinPath(clips.Path(), name), "--duration-us",
                        "9000000", "--clip-number", std::to_string(n)}));
        ASSERT_EQ(run.code, 0) << run.err;
        // The newlines on both sides make this match a whole line, so a draw that only begins like
        // the expected one does not pass.
        EXPECT_NE(run.out.find("\nvariation=" + draw + "\n"), std::string::npos) << run.out << " against " << draw;
        DraftDocument saved;
        ASSERT_TRUE(saved.LoadFile(DraftContentFile(copy)));
        EXPECT_EQ(saved.GetText("//materials.audios[1].path"), JoinPath(music.Path(), "夏日.mp3"));
    }
    // 背景音乐 on a template without a music track: the dry run says the batch would not start.
    const std::string goods = testing::CopyFixtureDraft(root, "带货模板");
    run = Cli({"preview", goods, clips.Path(), "--out", page, "--vary", "1", "--music", music.Path()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(ReadBytes(page).find("模板【带货模板】没有背景音乐轨"), std::string::npos);

    // The --clip here is the page written above, a file that exists, and segment 1 is there too,
    // so the refusals come from the variation options: malformed values, numbers out of range, a
    // missing music folder or one without music, a missing text list. The last two rows give a
    // command an option that it does not take.
    const std::vector<std::vector<std::string>> bad = {
        {"rewrite", shown, "--segment", "1", "--clip", page, "--duration-us", "5", "--zoom", "1.05"},
        {"rewrite", shown, "--segment", "1", "--clip", page, "--duration-us", "5", "--vary", "x"},
        {"rewrite", shown, "--segment", "1", "--clip", page, "--duration-us", "5", "--vary", "1", "--mirror", "101"},
        {"rewrite", shown, "--segment", "1", "--clip", page, "--duration-us", "5", "--vary", "1", "--zoom", "0.9-1"},
        {"rewrite", shown, "--segment", "1", "--clip", page, "--duration-us", "5", "--vary", "1", "--volume", "a"},
        {"rewrite", shown, "--segment", "1", "--clip", page, "--duration-us", "5", "--vary", "1", "--shift", "2"},
        {"rewrite", shown, "--segment", "1", "--clip", page, "--duration-us", "5", "--vary", "1", "--music",
         JoinPath(root.Path(), "无")},
        {"rewrite", shown, "--segment", "1", "--clip", page, "--duration-us", "5", "--vary", "1", "--music",
         clips.Path()},
        {"rewrite", shown, "--segment", "1", "--clip", page, "--duration-us", "5", "--vary", "1", "--texts",
         JoinPath(root.Path(), "无.txt")},
        {"analyse", shown, "--vary", "1"},
        {"preview", shown, clips.Path(), "--clip-number", "2"},
    };
    for (const auto& args : bad) {
        run = Cli(args);
        EXPECT_EQ(run.code, 2) << args.back();
        EXPECT_TRUE(run.err.starts_with("plemora-draft: ")) << run.err;
    }
    // Holds for the whole test: after the preview, the rewrites of the copies and all the refused
    // runs, the draft itself is still byte for byte the one first written.
    EXPECT_EQ(ReadBytes(DraftContentFile(shown)), before);
}

TEST(DraftCli, ErrorsNeverTouchTheDraft) {
    TempFolder root;
    const std::string single = testing::CopyFixtureDraft(root, "带货模板");
    const std::string before = ReadBytes(DraftContentFile(single));
    // The missing path is only composed and no file is written there; x.mp4 does exist. Rows that
    // use the existing clip must therefore be refused for some other reason.
    const std::string clip = root.Write("x.mp4", "clip"), missing = JoinPath(root.Path(), "不存在.mp4");
    // Covers missing commands and arguments, unknown names, numbers with trailing letters, values
    // at or below zero, paths that do not exist and options of another command. Segment 4 is just
    // past the end, as this draft's main track has 3 segments.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"rewrite"},
        {"frobnicate", single},
        {"rewrite", single, "--segment", "1", "--clip", clip},
        {"rewrite", single, "--segment", "1", "--clip", clip, "--duration-us", "12abc"},
        {"rewrite", single, "--segment", "0", "--clip", clip, "--duration-us", "5"},
        {"rewrite", single, "--segment", "4", "--clip", clip, "--duration-us", "5"},
        {"rewrite", single, "--segment", "1", "--clip", clip, "--duration-us", "-5"},
        {"rewrite", single, "--bogus"},
        {"analyse", JoinPath(root.Path(), "missing")},
        {"matting", single, "--clip", clip, "--duration-us", "5"},
        {"rewrite", single, "--segment", "1", "--clip", missing, "--duration-us", "5"},
        {"matting", single, "--clip", clip, "--duration-us", "5", "--background", missing},
        {"subtitles", single, "--format", "docx"},
        {"subtitles", single, "--format"},
        {"analyse", single, "extra"},
        {"preview", single},
        {"preview", single, JoinPath(root.Path(), "missing")},
        {"preview", single, root.Path(), "--segment", "4"},
        {"preview", single, root.Path(), "--output", JoinPath(root.Path(), "missing")},
        {"preview-matting", single, root.Path()},
        {"preview-matting", single, root.Path(), root.Path(), "--seed", "-1"},
        {"preview", single, root.Path(), "--seed", "5"},
        {"analyse", single, "--out", "x.html"},
        {"matting", single, "--replace-text"},
    };
    for (const auto& args : bad) {
        const CliRun run = Cli(args);
        // The first row is an empty list, so args[0] may only be read after this check.
        EXPECT_EQ(run.code, 2) << (args.empty() ? "" : args[0]);
        EXPECT_TRUE(run.err.starts_with("plemora-draft: ")) << run.err;
        // Exactly one newline: an error is a single line, without the help text or a second
        // message after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(ReadBytes(DraftContentFile(single)), before);

    // Cuts the draft's JSON off after 100 bytes, so it can no longer be parsed. This comes after
    // the comparison above, which needs the intact file. A rewrite of such a draft must fail with
    // code 2 and leave the damaged bytes as they are.
    root.Write("带货模板/draft_content.json", before.substr(0, 100));
    const CliRun run = Cli({"rewrite", single, "--segment", "1", "--clip", clip, "--duration-us", "5"});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(ReadBytes(DraftContentFile(single)), before.substr(0, 100));
}

// Each message as a user reads it, in English and on a Chinese system in Chinese: the counts with their right
// plural, a dry run with nothing to preview refused, the version of the window's caption.
TEST(DraftCli, SaysEachMessageInTheUsersLanguage) {
    TempFolder root, empty, pictures;
    const std::string single = testing::CopyFixtureDraft(root, "带货模板");  // three segments on its main track
    const std::string matting = testing::CopyFixtureDraft(root, "plemora");
    const std::string one = JoinPath(root.Path(), "一段");
    // A template with a single segment on its main track, needed for the singular: "1 segment"
    // here against "3 segments" for the fixture.
    ASSERT_TRUE(draftgen::WriteDraftFolder(one, draftgen::SampleTemplate("D:/素材")));
    const std::string clip = root.Write("x.mp4", "clip");
    const std::string bare = JoinPath(root.Path(), "无元数据");  // a draft without its meta file
    root.Write("无元数据/draft_content.json", ReadBytes(DraftContentFile(single)));
    // The folder is not really empty: it holds a file that is no clip. The "nothing to preview"
    // message thus depends on .mp4 files and not on whether the folder has entries.
    empty.Write("说明.txt", "not a clip");
    pictures.Write("1.jpg", "p");
    const std::string version(kVersionText);
    // One command line with its exit code and its complete output in both languages. In these rows
    // 2 stands for a refused command line or draft, and 1 for a valid request that finds nothing
    // to preview.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string english, chinese;  // the whole output: stdout when 0, else stderr
    };
    const std::vector<Case> cases = {
        {{"--version"}, 0, "plemora-draft (Plemora v" + version + ")\n", "plemora-draft（Plemora v" + version + "）\n"},
        {{},
         2,
         "plemora-draft: a command and a draft folder are needed (see --help)\n",
         "plemora-draft：需要一个命令和一个草稿文件夹（见 --help）\n"},
        {{"frobnicate", single},
         2,
         "plemora-draft: unknown command: frobnicate (see --help)\n",
         "plemora-draft：没有这个命令：frobnicate（见 --help）\n"},
        {{"rewrite", single, "--segment", "4", "--clip", clip, "--duration-us", "5"},
         2,
         "plemora-draft: --segment 4: the main track has 3 segments\n",
         "plemora-draft：--segment 4：主轨道只有 3 段\n"},
        {{"rewrite", one, "--segment", "2", "--clip", clip, "--duration-us", "5"},
         2,
         "plemora-draft: --segment 2: the main track has 1 segment\n",
         "plemora-draft：--segment 2：主轨道只有 1 段\n"},
        {{"preview", one, root.Path(), "--segment", "3"},
         2,
         "plemora-draft: --segment 3: the main track has 1 segment\n",
         "plemora-draft：--segment 3：主轨道只有 1 段\n"},
        {{"preview", single, empty.Path()},
         1,
         "plemora-draft: nothing to preview: no .mp4 file in " + empty.Path() + "\n",
         "plemora-draft：没有可预演的视频：素材文件夹里没有 .mp4 文件：" + empty.Path() + "\n"},
        {{"preview-matting", matting, empty.Path(), pictures.Path()},
         1,
         "plemora-draft: nothing to preview: no .mp4 file in " + empty.Path() + "\n",
         "plemora-draft：没有可预演的视频：素材文件夹里没有 .mp4 文件：" + empty.Path() + "\n"},
        {{"preview-matting", matting, empty.Path()},
         2,
         "plemora-draft: preview-matting needs CLIPS_DIR and BACKGROUNDS_DIR\n",
         "plemora-draft：preview-matting 需要素材文件夹和背景图片文件夹\n"},
        {{"analyse", single, "--out", "x.html"},
         2,
         "plemora-draft: analyse takes no --out\n",
         "plemora-draft：analyse 不接受 --out\n"},
        {{"rewrite", single, "--segment", "0", "--clip", clip, "--duration-us", "5"},
         2,
         "plemora-draft: --segment must be a whole number above 0: 0\n",
         "plemora-draft：--segment 要是大于 0 的整数：0\n"},
        {{"subtitles", single, "--format", "docx"},
         2,
         "plemora-draft: --format must be txt, srt, ass, lrc or json: docx\n",
         "plemora-draft：--format 只能是 txt、srt、ass、lrc 或 json：docx\n"},
        {{"matting", bare, "--clip", clip, "--duration-us", "5", "--background", clip},
         2,
         "plemora-draft: not a matting template (no draft_meta_info.json): " + bare + "\n",
         "plemora-draft：不是抠图模板（没有 draft_meta_info.json）：" + bare + "\n"},
    };
    for (const Case& c : cases) {
        for (const CliLanguage language : {CliLanguage::English, CliLanguage::Chinese}) {
            const CliRun run = Cli(c.args, language);
            const std::string& expected = language == CliLanguage::English ? c.english : c.chinese;
            EXPECT_EQ(run.code, c.code) << expected;
            EXPECT_EQ(c.code == 0 ? run.out : run.err, expected);
            // The other stream must stay empty, so an error never mixes into stdout and a
            // successful run writes nothing to stderr.
            EXPECT_EQ(c.code == 0 ? run.err : run.out, "");
        }
    }
    std::vector<std::string> left;
    EXPECT_EQ(FindFiles(empty.Path(), "*.html", left), 0u);  // no page of nothing
    EXPECT_TRUE(Cli({"--help"}, CliLanguage::Chinese).out.starts_with("用法：plemora-draft 命令 草稿文件夹 [选项]\n"));
    EXPECT_NE(Cli({"--help"}).out.find("\n  --version\n"), std::string::npos);
}

// No message is left in one language: each has both, with the same places for its arguments.
TEST(DraftCli, EveryMessageHasBothLanguages) {
    // Collects each '{' with the two characters after it and sorts all the characters, because the
    // languages may order their arguments differently. "{0} of {1}" and "{1} of {0}" both become
    // "01{{}}", while a text that lacks one of them gives a shorter string.
    const auto places = [](std::string_view text) {
        std::string found;
        for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1))
            found += std::string(text.substr(at, 3));
        std::sort(found.begin(), found.end());
        return found;
    };
    for (const CliText& text : CliTexts()) {
        SCOPED_TRACE(text.english);
        EXPECT_FALSE(text.english.empty());
        EXPECT_NE(text.chinese, text.english);
        EXPECT_EQ(places(text.chinese), places(text.english));
        // The singular form is optional. Where there is one, it must take the same arguments as
        // the plural, since either may be filled in for the same message.
        if (!text.englishOne.empty()) {
            EXPECT_EQ(places(text.englishOne), places(text.english));
        }
    }
}

TEST(DraftCli, ChineseWhenTheSystemSaysChinese) {
    const std::vector<std::pair<std::string, CliLanguage>> locales = {
        {"zh_CN.UTF-8", CliLanguage::Chinese}, {"zh_TW", CliLanguage::Chinese}, {"zh", CliLanguage::Chinese},
        {"en_US.UTF-8", CliLanguage::English}, {"C", CliLanguage::English},     {"", CliLanguage::English},
    };
    for (const auto& [locale, language] : locales) EXPECT_EQ(LanguageOfLocale(locale), language) << locale;
#ifndef _WIN32
    // The first of LC_ALL, LC_MESSAGES and LANG that is set decides, as for every program here.
    struct Environment {
        // A null pointer means the variable is not set, which differs from set but empty. The rows
        // show that an empty LC_ALL is passed over like an unset one, while "C" counts as set and
        // hides a Chinese LANG.
        const char *all, *messages, *lang;
        CliLanguage language;
    };
    const Environment environments[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", CliLanguage::Chinese},
        {"", nullptr, "zh_CN.UTF-8", CliLanguage::Chinese},
        {"C", nullptr, "zh_CN.UTF-8", CliLanguage::English},
        {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", CliLanguage::Chinese},
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", CliLanguage::English},
        {nullptr, nullptr, nullptr, CliLanguage::English},
    };
    const auto put = [](const char* name, const char* value) {
        if (value) {
            // The final 1 lets setenv replace a value left by the row before; with 0 the first
            // value would stay for all the later rows.
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Environment& e : environments) {
        put("LC_ALL", e.all);
        put("LC_MESSAGES", e.messages);
        put("LANG", e.lang);
        // The rows change the environment within one process and expect different answers, so
        // SystemLanguage has to read the variables on each call and may not remember its first
        // result.
        EXPECT_EQ(SystemLanguage(), e.language)
            << (e.all ? e.all : "-") << " " << (e.messages ? e.messages : "-") << " " << (e.lang ? e.lang : "-");
    }
    // Leaves the three variables unset whatever the last row is, so a row added at the end does
    // not decide the language for tests that run later in this process.
    put("LC_ALL", nullptr);
    put("LC_MESSAGES", nullptr);
    put("LANG", nullptr);
#endif
}

}  // namespace
}  // namespace plemora
