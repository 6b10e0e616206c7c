#include "cli/draft_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "common/file_search.h"
#include "draft_builder.h"
#include "drafts/draft_document.h"
#include "drafts/template_state.h"
#include "mini_media.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

struct CliRun {
    int code;
    std::string out, err;
};

CliRun Cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = RunDraftCli(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(DraftCli, CommandsOnTheFixtures) {
    TempFolder root;
    const std::string single = testing::CopyFixtureDraft(root, "带货模板");
    const std::string matting = testing::CopyFixtureDraft(root, "plemora");

    CliRun run = Cli({"analyse", single});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("当前模板使用的剪映版本：2.3.0\r\n视频输出长度：18 秒（18000000 微秒）\r\n"));

    const std::string clip = root.Write("片 1.mp4", "clip");
    run = Cli({"rewrite", single, "--segment", "1", "--clip", clip, "--duration-us", "6993908", "--replace-text"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "duration_us=13000000\n");
    DraftDocument saved;
    ASSERT_TRUE(saved.LoadFile(DraftContentFile(single)));
    EXPECT_EQ(saved.GetText("//materials.texts[1].content"), "片 1");
    EXPECT_EQ(saved.GetText("//materials.videos[1].material_name"), "片 1.mp4");

    const std::string person = root.Write("人物.mp4", "clip"), picture = root.Write("海边.jpg", "picture");
    run = Cli({"matting", matting, "--clip", person, "--duration-us", "30000000", "--background", picture});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "output_us=28000000\n");

    run = Cli({"subtitles", single});  // beside the clip that is now its first video
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "file=" + clip + ".txt\n");
    EXPECT_TRUE(ReadBytes(clip + ".txt").ends_with("\r\n" + draftgen::TextMarkup("你好")));
    run = Cli({"subtitles", single, "--format", "srt"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "file=" + clip + ".srt\n");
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
    const std::string before = ReadBytes(DraftContentFile(single)),
                      mattingBefore = ReadBytes(DraftContentFile(matting));
    clips.Write("a.mp4", testing::MiniMp4(6));
    clips.Write("b.mp4", testing::MiniMp4(20));
    clips.Write("c.mp4", "broken");
    output.Write("b.mp4", "made before");
    for (const char* name : {"1.jpg", "2.jpg", "3.png"}) pictures.Write(name, "p");

    CliRun run = Cli({"preview", single, clips.Path(), "--output", output.Path(), "--replace-text"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> pages;
    ASSERT_EQ(FindFiles(output.Path(), "预演-*.html", pages, {.fullPaths = true}), 1u);
    EXPECT_EQ(run.out, "page=" + pages[0] + "\nmade=1\nskipped=1\nrefused=1\n");
    EXPECT_NE(ReadBytes(pages[0]).find("文本：「a」"), std::string::npos);
    EXPECT_EQ(ReadBytes(DraftContentFile(single)), before);

    const std::string file = JoinPath(root.Path(), "看看.html");
    run = Cli({"preview", single, clips.Path(), "--segment", "2", "--out", file});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "page=" + file + "\nmade=2\nskipped=0\nrefused=1\n");
    EXPECT_NE(ReadBytes(file).find("主轨道第 2 段：D:/素材/模板/片段2.mp4"), std::string::npos);

    const auto draws = [&](const std::string& seed) {
        const std::string page = JoinPath(root.Path(), "抠图-" + seed + ".html");
        const CliRun matted =
            Cli({"preview-matting", matting, clips.Path(), pictures.Path(), "--seed", seed, "--out", page});
        EXPECT_EQ(matted.code, 0) << matted.err;
        std::string drawn;
        const std::string text = ReadBytes(page);
        for (size_t at = text.find(" · 背景："); at != std::string::npos; at = text.find(" · 背景：", at + 1))
            drawn += text.substr(at, text.find('<', at) - at);
        return drawn;
    };
    EXPECT_EQ(draws("42"), draws("42"));
    EXPECT_NE(draws("42").find("背景："), std::string::npos);
    EXPECT_EQ(ReadBytes(DraftContentFile(matting)), mattingBefore);
    std::vector<std::string> left;
    EXPECT_EQ(FindFiles(clips.Path(), "*", left), 3u);
    EXPECT_EQ(FindFiles(output.Path(), "*", left), 2u);  // the product made before and the first page
}

TEST(DraftCli, ErrorsNeverTouchTheDraft) {
    TempFolder root;
    const std::string single = testing::CopyFixtureDraft(root, "带货模板");
    const std::string before = ReadBytes(DraftContentFile(single));
    const std::string clip = root.Write("x.mp4", "clip"), missing = JoinPath(root.Path(), "不存在.mp4");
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
        EXPECT_EQ(run.code, 2) << (args.empty() ? "" : args[0]);
        EXPECT_TRUE(run.err.starts_with("plemora-draft: ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(ReadBytes(DraftContentFile(single)), before);

    root.Write("带货模板/draft_content.json", before.substr(0, 100));
    const CliRun run = Cli({"rewrite", single, "--segment", "1", "--clip", clip, "--duration-us", "5"});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(ReadBytes(DraftContentFile(single)), before.substr(0, 100));
}

}  // namespace
}  // namespace plemora
