#include "preview/dry_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "app/settings.h"
#include "app/batch_request_reader.h"
#include "batch/batch_plan.h"
#include "batch/batch_runs.h"
#include "common/file_search.h"
#include "preview/preview_page.h"
#include "preview/preview_runs.h"
#include "common/path_names.h"
#include "draft_builder.h"
#include "drafts/matting_commands.h"
#include "drafts/template_commands.h"
#include "fake_main_view.h"
#include "mini_media.h"
#include "model_editor.h"
#include "stand_in_probe.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::MiniMp4;
using testing::ModelEditor;
using testing::ReadBytes;
using testing::TempFolder;

// What the editor put into an export: the note at the end of its MP4.
std::string Product(const std::string& path) { return testing::NoteOfMiniMp4(ReadBytes(path)); }

// Every clip here is read by the program itself: a probe started would be a fault.
struct NoProbe : testing::StandInProbe {
    NoProbe() {
        answer = {};
        onRun = [](std::string_view command) { ADD_FAILURE() << "probe started: " << command; };
    }
};

std::string Unescape(std::string text) {
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

using Bars = std::vector<std::pair<int64_t, int64_t>>;  // start and end of every segment of a track

// A clip as the page shows it, read from the page's markup.
struct PageClip {
    std::string fate, name, status, background;
    int64_t durationUs = 0, outputUs = 0;
    std::map<int, Bars> tracks;  // the rewritten draft's picture, by track number from 1
    std::map<int, std::string> kinds;
};

std::vector<PageClip> ReadPage(const std::string& page) {
    std::vector<PageClip> clips;
    static const std::regex head(
        R"~(<section class="clip fate-(\w+)" id="c\d+" data-duration-us="(\d+)" data-output-us="(\d+)">)~");
    static const std::regex name(R"~(<span class="name">([^<]*)</span><span class="fate">([^<]*)</span>)~");
    static const std::regex background(R"~( · 背景：([^<]*)</p>)~");
    static const std::regex track(
        R"~(<g class="track" data-side="clip" data-track="(\d+)" data-kind="(\w+)">(.*?)</g>)~");
    static const std::regex bar(R"~(<rect class="bar[^"]*" [^>]*data-start="(-?\d+)" data-end="(-?\d+)")~");
    size_t at = page.find("<section class=\"clip");
    while (at != std::string::npos) {
        const size_t next = page.find("<section class=\"clip", at + 1);
        const std::string part = page.substr(at, next == std::string::npos ? std::string::npos : next - at);
        std::smatch m;
        PageClip clip;
        EXPECT_TRUE(std::regex_search(part, m, head)) << part.substr(0, 200);
        clip.fate = m[1];
        clip.durationUs = std::stoll(m[2]);
        clip.outputUs = std::stoll(m[3]);
        EXPECT_TRUE(std::regex_search(part, m, name));
        clip.name = Unescape(m[1]);
        clip.status = Unescape(m[2]);
        if (std::regex_search(part, m, background)) clip.background = Unescape(m[1]);
        for (auto t = std::sregex_iterator(part.begin(), part.end(), track); t != std::sregex_iterator(); ++t) {
            const std::string inner = (*t)[3];
            Bars& bars = clip.tracks[std::stoi((*t)[1])];
            clip.kinds[std::stoi((*t)[1])] = (*t)[2];
            for (auto b = std::sregex_iterator(inner.begin(), inner.end(), bar); b != std::sregex_iterator(); ++b)
                bars.emplace_back(std::stoll((*b)[1]), std::stoll((*b)[2]));
        }
        clips.push_back(std::move(clip));
        at = next;
    }
    return clips;
}

// The segments of every track of a draft as it was written, read straight from its JSON.
std::map<int, Bars> DraftTracks(const DraftDocument& draft) {
    std::map<int, Bars> tracks;
    for (int t = 1; t <= draft.CountAt("//tracks"); ++t) {
        const std::string segments = "//tracks[" + std::to_string(t) + "].segments";
        Bars& bars = tracks[t];
        for (int k = 1; k <= draft.CountAt(segments); ++k) {
            const std::string range = segments + "[" + std::to_string(k) + "].target_timerange.";
            const int64_t start = draft.GetInt64(range + "start");
            bars.emplace_back(start, start + draft.GetInt64(range + "duration"));
        }
    }
    return tracks;
}

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    FindFiles(folder, "*", names, {.sort = true});
    return names;
}

class DryRun : public ::testing::Test {
protected:
    void SetUp() override {
        view.texts[Control::编辑框_单视频素材文件夹] = clips.Path();
        view.texts[Control::编辑框_单视频成品] = output.Path();
        view.checks[Control::单选框_不处理] = true;
        view.checks[Control::选择框_显示进度] = false;
    }
    // The template chosen and read as 读取数据 reads it, material `material` (from 0) chosen.
    void Choose(const std::string& name, int material) {
        view.items[Control::组合框_草稿箱].clear();
        view.AddItem(Control::组合框_草稿箱, name);
        view.SelectItem(Control::组合框_草稿箱, 0);
        AnalyseTemplate(view, state, drafts.Path(), view.Text(Control::组合框_草稿箱));
        view.SelectItem(Control::组合框_待替换素材, material);
    }
    std::string Content(const std::string& name) const {
        return JoinPath(JoinPath(drafts.Path(), name), "draft_content.json");
    }
    BatchEnvironment Env(Desktop& desktop) {
        BatchEnvironment env{view, desktop, runner, state, run.Path(), JoinPath(run.Path(), "cache"), {}, DefaultSettings().limits};
        env.read = WindowRequests(view, state, run.Path());
        return env;
    }
    // The page the dry run wrote, and nothing else in the output folder.
    std::string Page() {
        std::vector<std::string> pages;
        EXPECT_EQ(FindFiles(output.Path(), "预演-*.html", pages, {.fullPaths = true}), 1u);
        EXPECT_EQ(opened, pages);
        return pages.empty() ? "" : ReadBytes(pages[0]);
    }
    OpenPage Open() {
        return [this](const std::string& page) { opened.push_back(page); };
    }

    TempFolder drafts, clips, output, run;
    FakeMainView view;
    TemplateState state;
    NoProbe runner;
    std::vector<std::string> opened;
};

// The figures of the page are those the batch's rewrite writes into the draft for the same clip: the editor
// exports the whole draft it was given, and the page's bars, durations and output lengths are compared with it.
TEST_F(DryRun, ThePageShowsWhatTheBatchWritesIntoTheDraft) {
    draftgen::WriteDraftFolder(JoinPath(drafts.Path(), "样板"), draftgen::ShowcaseTemplate("D:/素材"));
    testing::CopyFixtureDraft(drafts, "带货模板");
    struct Case {
        const char* draft;
        int material;
        bool replaceText;
    };
    // 样板 cut 7 s of its 15 s recording: a 5 s clip is used whole, 10 s shortens the video, 20 s lengthens it.
    const Case cases[] = {{"样板", 0, false}, {"样板", 0, true}, {"带货模板", 0, true}, {"带货模板", 1, false}};
    const std::vector<std::pair<std::string, double>> made = {
        {"五秒.mp4", 5}, {"十秒 b.mp4", 10}, {"c&d 二十.mp4", 20}, {"十五.mp4", 15}, {"片刻.mp4", 0.6}};
    for (const auto& [name, seconds] : made) clips.Write(name, MiniMp4(seconds));
    clips.Write("坏.mp4", "not a video");
    clips.Write("已做.mp4", MiniMp4(3));
    clips.Write("样板 旧.mp4", MiniMp4(8));  // named like a template: its product there is an old export
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.draft) + " material " + std::to_string(k.material) + (k.replaceText ? " text" : ""));
        for (const std::string& name : Listing(output.Path()))
            std::filesystem::remove(ToFsPath(JoinPath(output.Path(), name)));
        output.Write("已做.mp4", "made before");
        output.Write("样板 旧.mp4", "an old export");
        opened.clear();
        Choose(k.draft, k.material);
        view.checks[Control::选择框_替换文本] = k.replaceText;
        const std::string templateBytes = ReadBytes(Content(k.draft));
        const std::vector<std::string> clipsBefore = Listing(clips.Path());

        // The dry run: no input to the editor, nothing written but the page.
        ModelEditor editor(Content(k.draft), k.draft, output.Path());
        editor.describe = [](const DraftDocument& d) { return d.Serialize(); };
        BatchEnvironment env = Env(editor);
        RunSingleVideoPreview(env, Open());
        EXPECT_TRUE(editor.log.empty());
        EXPECT_EQ(editor.inputs, 0);
        EXPECT_EQ(ReadBytes(Content(k.draft)), templateBytes);
        EXPECT_EQ(Listing(clips.Path()), clipsBefore);
        const std::string page = Page();
        EXPECT_EQ(Listing(output.Path()).size(), 3u);  // the two files there before, and the page
        const std::vector<PageClip> shown = ReadPage(page);

        // The batch itself, over the same clips.
        RunSingleVideoBatch(env);
        ASSERT_EQ(shown.size(), 8u);
        ASSERT_EQ(view.RowCount(kSingleVideoList), 8);
        for (int row = 0; row < 8; ++row) {
            const PageClip& clip = shown[static_cast<size_t>(row)];
            const std::string path = view.Cell(kSingleVideoList, row, BatchColumn::ClipPath);
            SCOPED_TRACE(path);
            EXPECT_EQ(clip.name, FileNameOf(path, true));  // the batch's order
            const std::string status = view.Cell(kSingleVideoList, row, BatchColumn::Status);
            if (clip.fate != "made") {
                EXPECT_EQ(clip.status, status);
                EXPECT_TRUE(clip.tracks.empty());
                continue;
            }
            EXPECT_EQ(status, "成功");
            EXPECT_EQ(FormatSeconds(clip.durationUs), view.Cell(kSingleVideoList, row, BatchColumn::Duration));
            EXPECT_EQ(FormatSeconds(clip.outputUs), view.Cell(kSingleVideoList, row, BatchColumn::OutputDuration));
            DraftDocument exported;
            ASSERT_TRUE(exported.LoadText(Product(SingleVideoProduct(output.Path(), path))));
            EXPECT_EQ(clip.outputUs, exported.GetInt64("//duration"));
            EXPECT_EQ(clip.tracks, DraftTracks(exported));
            std::string text = FileNameOf(path);
            if (const size_t amp = text.find('&'); amp != std::string::npos) text.replace(amp, 1, "&amp;");
            EXPECT_NE(page.find(k.replaceText ? "文本：「" + text + "」" : "文本：不替换"), std::string::npos);
        }
        const auto fate = [&](std::string_view name) {
            for (const PageClip& clip : shown)
                if (clip.name == name) return clip.fate + "|" + clip.status;
            return std::string("missing");
        };
        EXPECT_EQ(fate("已做.mp4"), "skipped|已有成品，跳过");
        EXPECT_TRUE(fate("坏.mp4").starts_with("unmeasured|时长读取失败：")) << fate("坏.mp4");
        // The batch renames an old export of the 样板 template before its first clip, and makes the clip again.
        EXPECT_EQ(fate("样板 旧.mp4"), std::string(k.draft) == "样板" ? "made|将制作" : "skipped|已有成品，跳过");
        // Every kind of track is drawn as its kind.
        if (std::string(k.draft) == "样板") {
            const auto first =
                std::find_if(shown.begin(), shown.end(), [](const PageClip& c) { return c.fate == "made"; });
            ASSERT_NE(first, shown.end());
            EXPECT_EQ(first->kinds,
                      (std::map<int, std::string>{{1, "video"}, {2, "audio"}, {3, "text"}, {4, "video"}}));
            // The clip shorter than what the template cut is used whole and said to be.
            const size_t at = page.find("五秒.mp4");
            ASSERT_NE(at, std::string::npos);
            EXPECT_NE(page.find("整段使用", at), std::string::npos);
        }
        EXPECT_EQ(ReadBytes(Content(k.draft)), templateBytes);
    }
}

// The summary counts what the rows say, gives the products' total length, and a batch that would be refused says
// why at the top while its clips are still shown.
TEST_F(DryRun, TheSummaryAndTheRefusalsAreOnThePage) {
    draftgen::Draft showcase = draftgen::ShowcaseTemplate("D:/素材");
    // A draft's own words are shown as text, never taken for markup.
    showcase.tracks.push_back({"<script>alert(1)</script>", {{"x", 0, 1'000'000, 0, 1'000'000}}});
    draftgen::WriteDraftFolder(JoinPath(drafts.Path(), "样板"), showcase);
    Choose("样板", 0);
    clips.Write("a.mp4", MiniMp4(10));
    clips.Write("b.mp4", MiniMp4(20));
    clips.Write("c.mp4", "x");
    view.checks[Control::单选框_不处理] = false;
    view.checks[Control::单选框_移动目标] = true;
    view.texts[Control::编辑框_移动目标] = JoinPath(run.Path(), "不存在");
    ModelEditor editor(Content("样板"), "样板", output.Path());
    BatchEnvironment env = Env(editor);
    RunSingleVideoPreview(env, Open());
    const std::string page = Page();
    // 10 s: 12 - 5 = 7 s; 20 s: 12 + 5 = 17 s.
    for (const char* piece :
         {"<b id=\"n-all\">3</b>", "<b id=\"n-made\">2</b>", "<b id=\"n-skipped\">0</b>", "<b id=\"n-refused\">1</b>",
          "<td>24 秒</td>", "现在开始批量处理会被拒绝", "移动到文件夹（全局设置选项）不存在：", "时长读取失败：文件不是视频或已损坏", "【模板摘要】",
          "&lt;script&gt;alert(1)&lt;/script&gt;"})
        EXPECT_NE(page.find(piece), std::string::npos) << piece;
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(view.messages, std::vector<std::string>{});
    const std::string log = view.texts[Control::编辑框_显示日志];
    EXPECT_NE(log.find("预演完成：将制作 2 个，共 3 个视频。结果页：" + opened.at(0)), std::string::npos) << log;

    // Without a save folder there is nowhere to put the page: the window says so, and nothing is written.
    view.texts[Control::编辑框_单视频成品] = "";
    opened.clear();
    RunSingleVideoPreview(env, Open());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("预演的结果页保存在保存文件夹里"), std::string::npos) << view.messages[0];
    EXPECT_TRUE(opened.empty());

    // A page that cannot be written names itself and says why, in the user's words.
    std::string error;
    const std::string gone = JoinPath(output.Path(), "不存在");
    EXPECT_EQ(WritePreviewPage(PreviewPlan{}, gone, std::chrono::system_clock::now(), &error), "");
    EXPECT_TRUE(error.starts_with(JoinPath(gone, "预演-"))) << error;
    EXPECT_TRUE(error.ends_with(".html（路径不存在）")) << error;
}

// A template that cannot be read, and one never analysed, give a line on the page and on every row; the page is
// still made.
TEST_F(DryRun, AnUnreadableTemplateIsALineNotACrash) {
    draftgen::WriteDraftFolder(JoinPath(drafts.Path(), "样板"), draftgen::ShowcaseTemplate("D:/素材"));
    clips.Write("a.mp4", MiniMp4(10));
    ModelEditor editor(Content("样板"), "样板", output.Path());
    BatchEnvironment env = Env(editor);
    const auto expect = [&](const char* line, const char* row) {
        const std::string page = Page();
        EXPECT_NE(page.find(line), std::string::npos) << line;
        const std::vector<PageClip> shown = ReadPage(page);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].fate, "refused");
        EXPECT_EQ(shown[0].status.substr(0, std::string(row).size()), row);
        for (const std::string& name : Listing(output.Path()))
            std::filesystem::remove(ToFsPath(JoinPath(output.Path(), name)));
        opened.clear();
    };
    view.AddItem(Control::组合框_草稿箱, "样板");
    view.SelectItem(Control::组合框_草稿箱, 0);
    RunSingleVideoPreview(env, Open());
    expect("请先读取模板数据", "请先读取模板数据");

    Choose("样板", 0);
    std::ofstream(ToFsPath(Content("样板")), std::ios::binary) << "{\"tracks\": [";
    RunSingleVideoPreview(env, Open());
    expect("模板草稿不是剪映能打开的草稿文件", "草稿读取失败");
    std::filesystem::remove(ToFsPath(Content("样板")));
    RunSingleVideoPreview(env, Open());
    expect("模板草稿读取失败：", "草稿读取失败");
}

// Clips only ffprobe.exe could measure, and no ffprobe.exe: the dry run and the batch each say in the log box, once,
// which clip it is, that its format needs the tool, and where to get and put it. The clips read here go on.
TEST_F(DryRun, AClipThatNeedsTheProbeIsSaidOnceInTheLogBox) {
    draftgen::WriteDraftFolder(JoinPath(drafts.Path(), "样板"), draftgen::ShowcaseTemplate("D:/素材"));
    Choose("样板", 0);
    const std::string matroska = "\x1A\x45\xDF\xA3" + std::string(60, '\0');
    clips.Write("a.mp4", MiniMp4(10));
    clips.Write("乙.mp4", matroska);
    clips.Write("丙.mp4", matroska);
    ModelEditor editor(Content("样板"), "样板", output.Path());
    BatchEnvironment env = Env(editor);
    const std::string lead = "需要组件 ffprobe.exe：";
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"预演", [&] { RunSingleVideoPreview(env, Open()); }},
        {"批量处理", [&] { RunSingleVideoBatch(env); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.texts[Control::编辑框_显示日志] = controls_text::kLogHint;
        view.texts[Control::按钮12] = "可选组件";
        for (int time = 0; time < 2; ++time) {  // run again: still said once
            c.run();
            const std::string log = view.texts[Control::编辑框_显示日志];
            ASSERT_NE(log.find(lead), std::string::npos) << log;
            EXPECT_EQ(log.find(lead), log.rfind(lead)) << log;
            // One of the two, whichever came first.
            const bool second = log.find(lead + "素材 乙.mp4 的格式（") != std::string::npos;
            const bool third = log.find(lead + "素材 丙.mp4 的格式（") != std::string::npos;
            EXPECT_NE(second, third) << log;
            for (const std::string& piece :
                 {std::string("扩展名却是 .mp4）要用它才能读取时长"), std::string("https://ffmpeg.org/download.html"),
                  "Plemora.exe 旁边的文件夹 " + JoinPath(run.Path(), "bin"), std::string("“可选组件”按钮检查。")})
                EXPECT_NE(log.find(piece), std::string::npos) << piece << "\n" << log;
        }
    }
    // The batch's rows say it each, and the clip it can read is made.
    ASSERT_EQ(view.RowCount(kSingleVideoList), 3);
    for (int row = 0; row < 3; ++row) {
        const std::string path = view.Cell(kSingleVideoList, row, BatchColumn::ClipPath);
        const std::string status = view.Cell(kSingleVideoList, row, BatchColumn::Status);
        if (FileNameOf(path, true) == "a.mp4") {
            EXPECT_EQ(status, "已有成品，跳过");  // made by the first batch
        } else {
            EXPECT_TRUE(status.starts_with("时长读取失败：这种格式（")) << status;
        }
    }
    EXPECT_TRUE(FileExists(JoinPath(output.Path(), "a.mp4")));
}

// The matting dry run draws each clip's background with a seed the page shows; a batch given that seed draws
// the same pictures, and the exported drafts hold them.
TEST_F(DryRun, TheMattingSeedDrawsTheSamePicturesInTheBatch) {
    testing::CopyFixtureDraft(drafts, "plemora");
    CheckMattingTemplate(view, state, drafts.Path());
    TempFolder pictures;
    for (const char* name : {"海.jpg", "山.png", "林.jpg", "城.png", "雪.jpg"}) pictures.Write(name, "p");
    for (int i = 0; i < 8; ++i) clips.Write("舞" + std::to_string(i) + ".mp4", MiniMp4(4 + i));
    view.texts[Control::编辑框_抠图素材] = clips.Path();
    view.texts[Control::编辑框_抠图背景] = pictures.Path();
    ModelEditor editor(Content("plemora"), "plemora", output.Path());
    editor.describe = [](const DraftDocument& d) { return d.Serialize(); };
    BatchEnvironment env = Env(editor);
    env.backgroundSeed = 20261214;
    RunMattingPreview(env, Open());
    const std::string page = Page();
    EXPECT_NE(page.find("这个种子来自设置文件"), std::string::npos);
    EXPECT_NE(page.find("<b>20261214</b>"), std::string::npos);
    EXPECT_EQ(page.find("<details><summary>时间线"), std::string::npos);  // eight pictures: all open
    const std::vector<PageClip> shown = ReadPage(page);
    ASSERT_EQ(shown.size(), 8u);
    std::set<std::string> drawn;
    for (const PageClip& clip : shown) drawn.insert(clip.background);
    EXPECT_GT(drawn.size(), 1u);  // drawn, not one picture for all

    RunMattingBatch(env);
    ASSERT_EQ(view.RowCount(kMattingList), 8);
    for (int row = 0; row < 8; ++row) {
        const std::string path = view.Cell(kMattingList, row, BatchColumn::ClipPath);
        const PageClip& clip = shown[static_cast<size_t>(row)];
        SCOPED_TRACE(path);
        EXPECT_EQ(clip.name, FileNameOf(path, true));
        DraftDocument exported;
        ASSERT_TRUE(exported.LoadText(Product(MattingProduct(output.Path(), path))));
        EXPECT_EQ(exported.GetText("//materials.videos[1].path"), clip.background);
        EXPECT_EQ(clip.outputUs, exported.GetInt64("//duration"));
        EXPECT_EQ(clip.tracks, DraftTracks(exported));
    }

    // Without a seed in the settings a fresh one is drawn, and the page says which setting keeps it.
    for (const std::string& name : Listing(output.Path()))
        std::filesystem::remove(ToFsPath(JoinPath(output.Path(), name)));
    opened.clear();
    env.backgroundSeed.reset();
    RunMattingPreview(env, Open());
    EXPECT_NE(Page().find("[批量] 一节写入一行：<b>抠图背景种子="), std::string::npos);
}

TEST(BackgroundDraws, TheSameSeedDrawsTheSamePicturesEverywhere) {
    const std::vector<size_t> drawn = DrawBackgrounds(7, 2000, 5);
    EXPECT_EQ(drawn, DrawBackgrounds(7, 2000, 5));
    EXPECT_NE(drawn, DrawBackgrounds(8, 2000, 5));
    std::vector<int> counts(5);
    for (const size_t picture : drawn) {
        ASSERT_LT(picture, 5u);
        ++counts[picture];
    }
    for (const int count : counts) EXPECT_GT(count, 300);  // every picture, about evenly
    // The first draws of a fixed seed: the engine's own numbers, the same on every platform and library.
    EXPECT_EQ(DrawBackgrounds(5489, 4, 1000), (std::vector<size_t>{814, 135, 905, 835}));
    EXPECT_EQ(DrawBackgrounds(1, 3, 0), (std::vector<size_t>{0, 0, 0}));
}

}  // namespace
}  // namespace plemora
