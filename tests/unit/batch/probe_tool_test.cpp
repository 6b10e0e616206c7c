#include "batch/probe_tool.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/batch_request_reader.h"
#include "common/path_names.h"
#include "media/media_duration.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::ReadBytes;
using testing::TempFolder;

// The digest is built from the file's content: the body "MZ probe" gives "HASH-OF-MZ probe". A
// test therefore chooses a match or a mismatch through the digest it puts in the source.
class FakeDownloader : public Downloader {
public:
    bool Download(std::string_view address, std::string_view target) override {
        // Recorded before the serve check, so that failed attempts are counted as well.
        addresses.emplace_back(address);
        if (!serve) return false;
        std::ofstream(ToFsPath(target), std::ios::binary) << body;
        return true;
    }
    std::string Sha256OfFile(std::string_view path) override { return "HASH-OF-" + ReadBytes(std::string(path)); }
    bool serve = true;
    std::string body = "MZ probe";
    std::vector<std::string> addresses;
};

// A start that finds the tool missing says it is downloading only when it will.
TEST(ProbeTool, MissingToolMessageSaysWhatIsTrue) {
    EXPECT_EQ(MissingProbeMessage("C:\\程序", {"https://x.example/ffprobe.exe", "ab12"}),
              "系统组件缺失，正在下载，请稍后");
    for (const ComponentSource& source :
         {ComponentSource{"https://x.example/ffprobe.exe", ""}, ComponentSource{"", "ab12"}}) {
        const std::string message = MissingProbeMessage("C:\\程序", source);
        EXPECT_EQ(message.find("正在下载"), std::string::npos) << message;
        EXPECT_NE(message.find("系统组件缺失"), std::string::npos) << message;
        EXPECT_NE(message.find(JoinPath("C:\\程序", "bin")), std::string::npos) << message;
        // The button is named as it reads then.
        EXPECT_NE(message.find("点击设置页的“可选组件”按钮"), std::string::npos) << message;
        EXPECT_NE(message.find("https://ffmpeg.org/download.html"), std::string::npos) << message;
        EXPECT_NE(MissingProbeMessage("C:\\程序", source, "D:\\素材\\歌.flac").find("这些素材（如 歌.flac）的格式"),
                  std::string::npos);
    }
}

// Every click on the component button answers, also when nothing has changed; the advice names the button by
// the caption it has at that moment.
TEST(ProbeTool, EveryClickAnswers) {
    TempFolder run;
    FakeMainView view;
    FakeDownloader net;
    const std::string tool = JoinPath(JoinPath(run.Path(), "bin"), "ffprobe.exe");
    EnsureProbeTool(view, run.Path(), {}, net, LogBoxAdvice(view));  // at start: no box
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.texts[Control::编辑框_显示日志], controls_text::kLogHint);  // and nothing in the log box
    for (int click = 0; click < 2; ++click) {
        EnsureProbeTool(view, run.Path(), {}, net, LogBoxAdvice(view), true);
        ASSERT_EQ(view.messages.size(), static_cast<size_t>(click + 1));
        EXPECT_TRUE(view.messages.back().starts_with("信息：|仍然没有找到 ffprobe.exe：" + tool + "\r\n"))
            << view.messages.back();
        EXPECT_NE(view.messages.back().find("“可选组件”按钮"), std::string::npos);
    }
    net.serve = false;
    EnsureProbeTool(view, run.Path(), {"component.example/ffprobe.exe", "ab"}, net, LogBoxAdvice(view), true);
    EXPECT_EQ(view.texts[Control::按钮12], "下载失败");
    EXPECT_NE(view.messages.back().find("“下载失败”按钮"), std::string::npos) << view.messages.back();
    EXPECT_NE(view.texts[Control::编辑框_显示日志].find("“下载失败”按钮检查。"), std::string::npos);
    run.Write("bin/ffprobe.exe", "MZ");
    EnsureProbeTool(view, run.Path(), {}, net, LogBoxAdvice(view), true);
    EXPECT_EQ(view.messages.back(), "信息：|已找到 ffprobe.exe：" + tool);
    EXPECT_EQ(view.texts[Control::按钮12], "组件正常");
    EXPECT_EQ(view.texts[Control::编辑框_显示日志].find("无法自动获取组件"), std::string::npos);
}

TEST(ProbeTool, DownloadedOnlyWhenTheDigestMatches) {
    TempFolder run;
    FakeMainView view;
    FakeDownloader net;
    const std::string tool = JoinPath(JoinPath(run.Path(), "bin"), "ffprobe.exe");
    // Only a download tried and failed is worth a word in the log box.
    struct Case {
        ComponentSource source;
        bool serve;
        std::string caption;
        bool placed;
        bool advised;
    } cases[] = {
        {{"component.example/tool/ffprobe.exe", ""}, true, "可选组件", false, false},
        {{"component.example/tool/ffprobe.exe", "hash-of-wrong"}, true, "校验失败", false, true},
        {{"component.example/tool/ffprobe.exe", "hash-of-mz probe"}, false, "下载失败", false, true},
        {{"component.example/tool/ffprobe.exe", "HASH-OF-MZ probe"}, true, "组件正常", true, false},
    };
    for (const Case& c : cases) {
        net.serve = c.serve;
        EnsureProbeTool(view, run.Path(), c.source, net, LogBoxAdvice(view));
        EXPECT_EQ(view.texts[Control::按钮12], c.caption) << c.caption;
        EXPECT_EQ(FileExists(tool), c.placed) << c.caption;
        const std::string log = view.texts[Control::编辑框_显示日志];
        EXPECT_EQ(log.find("ffprobe.exe") != std::string::npos, c.advised) << c.caption << "\n" << log;
        if (c.advised) {
            EXPECT_NE(log.find("无法自动获取组件 ffprobe.exe："), std::string::npos) << log;
            EXPECT_NE(log.find("点击设置页的“" + c.caption + "”按钮检查。"), std::string::npos) << log;
        }
    }
    EXPECT_EQ(net.addresses.size(), 3u);  // never without a digest
    EXPECT_EQ(net.addresses.back().rfind("http://component.example/", 0), 0u);
    // Nothing half-downloaded is left behind.
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(JoinPath(run.Path(), "bin")))) {
        leftovers.push_back(FromFsPath(entry.path().filename()));
    }
    EXPECT_EQ(leftovers, std::vector<std::string>{"ffprobe.exe"});
    // Present: nothing is downloaded.
    EnsureProbeTool(view, run.Path(), {"x", "y"}, net, LogBoxAdvice(view));
    EXPECT_EQ(net.addresses.size(), 3u);
    EXPECT_EQ(view.texts[Control::按钮12], "组件正常");
}

// Checked again, the advice is said once; once the user has placed the tool, it goes, and nothing else the log
// box holds.
TEST(ProbeTool, PlacedByHandTheAdviceGoes) {
    TempFolder run;
    FakeMainView view;
    FakeDownloader net;
    const std::string notice = "上次批量处理没有正常结束，已把模板草稿【甲】还原成处理前的样子\r\n";
    view.texts[Control::编辑框_显示日志] = notice;
    net.serve = false;
    const ComponentSource failing{"component.example/ffprobe.exe", "ab"};
    EnsureProbeTool(view, run.Path(), failing, net, LogBoxAdvice(view));
    EnsureProbeTool(view, run.Path(), failing, net, LogBoxAdvice(view));  // checked again: said once
    std::string told = view.texts[Control::编辑框_显示日志];
    EXPECT_TRUE(told.starts_with(notice)) << told;
    ASSERT_NE(told.find("无法自动获取组件"), std::string::npos) << told;
    EXPECT_EQ(told.find("无法自动获取组件"), told.rfind("无法自动获取组件")) << told;
    // A clip that needs the tool takes the place of that advice; a check without a download leaves it.
    const std::string reason =
        "这种格式（.mkv）需要 ffprobe.exe 才能读取时长，请把它放到 " + JoinPath(run.Path(), "bin");
    EXPECT_TRUE(SayProbeNeeded(view, run.Path(), JoinPath(run.Path(), "片段.mkv"), reason));
    EnsureProbeTool(view, run.Path(), {}, net, LogBoxAdvice(view));
    told = view.texts[Control::编辑框_显示日志];
    EXPECT_TRUE(told.starts_with(notice)) << told;
    EXPECT_EQ(told.find("无法自动获取组件"), std::string::npos) << told;
    EXPECT_EQ(told.find("需要组件 ffprobe.exe：素材 片段.mkv"), told.rfind("需要组件 ffprobe.exe：")) << told;
    ASSERT_NE(told.find("需要组件 ffprobe.exe："), std::string::npos) << told;
    run.Write("bin/ffprobe.exe", "MZ");
    EnsureProbeTool(view, run.Path(), {}, net, LogBoxAdvice(view));
    EXPECT_EQ(view.texts[Control::编辑框_显示日志], notice);
    view.texts[Control::编辑框_显示日志] = "当前模板使用的剪映版本：2.3.0";
    EnsureProbeTool(view, run.Path(), {}, net, LogBoxAdvice(view));
    EXPECT_EQ(view.texts[Control::编辑框_显示日志], "当前模板使用的剪映版本：2.3.0");
}

// A clip only the tool measures, met while it is missing: the advice names the clip, its format, where to get the
// tool and where to put it, and the button by its caption. Any other reason says nothing.
TEST(ProbeTool, AClipThatNeedsTheToolSaysWhatToDo) {
    const std::string bin = JoinPath("C:\\程序", "bin");
    const std::string needs = std::string(kNeedsProbeStart) + ".mkv" + std::string(kNeedsProbeEnd) + bin;
    const std::string misnamed =
        std::string(kNeedsProbeStart) + "Matroska，扩展名却是 .mp4" + std::string(kNeedsProbeEnd) + bin;
    struct Case {
        std::string clip, reason, caption;
        std::string format;  // empty: nothing to say
    } cases[] = {
        {"D:\\素材\\片段.mkv", needs, "可选组件", ".mkv"},
        {"D:\\素材\\片段.mkv", "时长读取失败：" + needs, "下载失败", ".mkv"},  // as a row says it
        {"D:\\素材\\乙.mp4", misnamed, "可选组件", "Matroska，扩展名却是 .mp4"},
        {"D:\\素材\\坏.mp4", std::string(kNotMediaReason), "可选组件", ""},
        {"D:\\素材\\短.mp4", std::string(kIncompleteReason), "可选组件", ""},
        {"D:\\素材\\占.mkv", "无法启动 ffprobe.exe：拒绝访问", "组件正常", ""},
        {"D:\\素材\\空.mkv", "", "可选组件", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip + " " + c.reason);
        const std::string advice = ProbeNeededAdvice("C:\\程序", c.clip, c.reason, c.caption);
        if (c.format.empty()) {
            EXPECT_EQ(advice, "");
            continue;
        }
        EXPECT_EQ(advice, "需要组件 ffprobe.exe：素材 " + FileNameOf(c.clip, true) + " 的格式（" + c.format +
                              "）要用它才能读取时长，没有它，这样的素材不会制作。\r\n" +
                              HowToPlaceProbeByHand("C:\\程序", c.caption) + "\r\n");
        for (const std::string& piece :
             {std::string("https://ffmpeg.org/download.html"), std::string("Windows 版 FFmpeg"),
              "Plemora.exe 旁边的文件夹 " + bin, "“" + c.caption + "”按钮检查。"})
            EXPECT_NE(advice.find(piece), std::string::npos) << piece;
    }
    // Said in the log box after what it held, naming the button as it reads; another reason leaves the box alone.
    FakeMainView view;
    view.texts[Control::编辑框_显示日志] = "开始制作\r\n";
    view.texts[Control::按钮12] = "下载失败";
    EXPECT_FALSE(SayProbeNeeded(view, "C:\\程序", "D:\\素材\\坏.mp4", kNotMediaReason));
    EXPECT_EQ(view.texts[Control::编辑框_显示日志], "开始制作\r\n");
    EXPECT_TRUE(SayProbeNeeded(view, "C:\\程序", "D:\\素材\\片段.mkv", needs));
    EXPECT_EQ(view.texts[Control::编辑框_显示日志],
              "开始制作\r\n" + ProbeNeededAdvice("C:\\程序", "D:\\素材\\片段.mkv", needs, "下载失败"));
}

}  // namespace
}  // namespace plemora
