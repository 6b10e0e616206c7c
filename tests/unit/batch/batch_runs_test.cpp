#include "batch/batch_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "app/settings.h"
#include "app/batch_request_reader.h"
#include "batch/batch_preflight.h"
#include "batch/clip_disposal.h"
#include "common/error_text.h"
#include "batch/morning_page.h"
#include "common/local_time.h"
#include "common/file_search.h"
#include "common/random_names.h"
#include "batch/template_keeper.h"
#include "common/path_names.h"
#include "drafts/matting_commands.h"
#include "drafts/matting_template.h"
#include "drafts/template_analysis.h"
#include "drafts/template_commands.h"
#include "common/folders.h"
#include "fake_main_view.h"
#include "foundation/progress.h"
#include "preview/preview_runs.h"
#include "mini_media.h"
#include "model_editor.h"
#include "stand_in_probe.h"
#include "temp_folder.h"
#include "ui_driver/editor_layout.h"
#include "ui_driver/user_input.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::MiniMp4;
using testing::ModelEditor;
using testing::ReadBytes;
using testing::StandInProbe;
using testing::TempFolder;

// What the editor put into an export: the note at the end of its MP4.
std::string Product(const std::string& path) { return testing::NoteOfMiniMp4(ReadBytes(path)); }

TEST(Delays, UnitsAndClientPoints) {
    const std::pair<std::pair<int64_t, int64_t>, int64_t> cases[] = {
        {{3, 1}, 3'000}, {{5, 2}, 300'000}, {{1, 3}, 3'600'000}, {{250, 0}, 250},
        {{2, 7}, 14},    {{0, 1}, 0},       {{-1, 1}, -1'000}};
    for (const auto& [args, ms] : cases) EXPECT_EQ(DelayMilliseconds(args.first, args.second), ms);
    EXPECT_EQ(ClientToScreen({50, 80}, 100, 200), (Point{150, 280}));
    EXPECT_EQ(ClientToScreen({}, 100, 200), (Point{100, 200}));
}

// Where a click meant for a 96-DPI client point lands on a scaled display. The editor's interface appears
// scaled whether Windows stretches it (DPI-unaware) or it scales itself (DPI-aware): its target lies at the
// scaled point of its client area. A thread that runs DPI-unaware sees the window and gives points at 96 DPI,
// the system mapping them to pixels; a thread that cannot sees pixels.
TEST(ScaledDisplays, ClicksLandOnTheDesignedPoint) {
    const auto physical = [](int logical, int dpi) { return ScaleToDpi(logical, dpi); };
    const auto logical = [](int pixels, int dpi) { return (pixels * kDesignDpi + dpi / 2) / dpi; };
    const Point origin{301, 157};  // the editor's client area on the screen, in pixels
    for (const int dpi : {96, 120, 144, 192}) {
        for (const bool editorScalesItself : {false, true}) {
            for (const bool threadUnaware : {true, false}) {
                SCOPED_TRACE(std::to_string(dpi) + (editorScalesItself ? " aware" : " unaware") +
                             (threadUnaware ? " thread unaware" : " thread aware"));
                for (const editor_layout::ClientPoint p : {editor_layout::kFirstDraft, editor_layout::kExportButton}) {
                    const Point target{origin.x + ScaleToDpi(p.x, dpi), origin.y + ScaleToDpi(p.y, dpi)};
                    const int scriptDpi = ScriptDpiFor(threadUnaware, dpi);
                    Point click;
                    if (threadUnaware) {
                        const Point seen{logical(origin.x, dpi), logical(origin.y, dpi)};
                        const Point given = ClientToScreen(seen, p.x, p.y, scriptDpi);
                        click = {physical(given.x, dpi), physical(given.y, dpi)};
                    } else {
                        click = ClientToScreen(origin, p.x, p.y, scriptDpi);
                    }
                    // The system's own rounding of the origin may put it a pixel off, never more.
                    EXPECT_LE(std::abs(click.x - target.x), 1) << click.x << " " << target.x;
                    EXPECT_LE(std::abs(click.y - target.y), 1) << click.y << " " << target.y;
                }
            }
        }
    }
    EXPECT_EQ(ScriptDpiFor(false, 72), kDesignDpi);
    EXPECT_EQ(ScaleToDpi(286, 120), 358);  // 357.5 rounds up
}

// Before the template is read any file looks like a single-video clip: the component is judged only on clips of
// the template's kind. Two boxes naming the same missing folder are one problem.
TEST(BatchSetupProblems, WhatIsSaidDependsOnWhatIsKnown) {
    BatchSetup s;
    s.materialFolder = "M";
    s.materialExists = true;
    s.clips = 2;
    s.outputFolder = "O";
    s.outputExists = true;
    s.chosenDraft = "甲";
    s.probePresent = false;
    s.missingProbe = "缺少 ffprobe.exe";
    EXPECT_EQ(BatchSetupProblems(s), std::vector<std::string>{"请先读取模板数据"});
    s.analysedDraft = "甲";
    EXPECT_EQ(BatchSetupProblems(s), std::vector<std::string>{"缺少 ffprobe.exe"});
    s.clipsReadItself = 1;
    EXPECT_TRUE(BatchSetupProblems(s).empty());
    s.outputFolder = s.moveFolder = "X";
    s.outputExists = s.moveExists = false;
    const std::string both = "保存文件夹（全局设置选项）、移动到文件夹（全局设置选项）不存在：X";
    EXPECT_EQ(BatchSetupProblems(s), std::vector<std::string>{both});
    EXPECT_EQ(BatchSetupMessage(BatchSetupProblems(s)), both);
}

// A folder that takes no file is refused with the box's label, the folder and why; two boxes naming it are one
// problem.
TEST(BatchSetupProblems, AFolderThatCannotBeWrittenIsNamedByItsBox) {
    BatchSetup s{.materialFolder = "M", .materialExists = true, .clips = 1};
    s.analysedDraft = s.chosenDraft = "甲";
    s.outputFolder = "D:\\成品";
    s.outputExists = true;
    s.outputWriteProblem = kNoWritePermission;
    const std::string output = "保存文件夹（全局设置选项）无法写入：D:\\成品（没有写入权限）";
    EXPECT_EQ(BatchSetupProblems(s), std::vector<std::string>{output});
    s.moveFolder = "E:\\用过的";
    s.moveExists = true;
    s.moveWriteProblem = kDiskFull;
    EXPECT_EQ(BatchSetupProblems(s),
              (std::vector<std::string>{output, "移动到文件夹（全局设置选项）无法写入：E:\\用过的（磁盘已满）"}));
    s.moveFolder = s.outputFolder;
    s.moveWriteProblem = s.outputWriteProblem;
    EXPECT_EQ(BatchSetupProblems(s),
              std::vector<std::string>{
                  "保存文件夹（全局设置选项）、移动到文件夹（全局设置选项）无法写入：D:\\成品（没有写入权限）"});
    s.outputWriteProblem = s.moveWriteProblem = "";
    EXPECT_TRUE(BatchSetupProblems(s).empty());
}

class SingleVideoBatch : public ::testing::Test {
protected:
    void SetUp() override {
        draftFolder = testing::CopyFixtureDraft(drafts, "带货模板");
        view.AddItem(Control::组合框_草稿箱, "带货模板");
        view.SelectItem(Control::组合框_草稿箱, 0);
        AnalyseTemplate(view, state, drafts.Path(), view.Text(Control::组合框_草稿箱));
        view.SelectItem(Control::组合框_待替换素材, 0);  // 片段1.mp4
        view.texts[Control::编辑框_单视频素材文件夹] = clips.Path();
        view.texts[Control::编辑框_单视频成品] = output.Path();
        view.texts[Control::编辑框_移动目标] = "";
        view.checks[Control::单选框_不处理] = false;
        view.checks[Control::单选框_移动目标] = true;
        view.checks[Control::选择框_显示进度] = false;
        run.Write("bin/ffprobe.exe", "MZ");
        original = ReadBytes(ContentFile());
    }
    BatchEnvironment Env(std::stop_token stop = {}) {
        BatchEnvironment env{view, editor, runner, state, run.Path(), JoinPath(run.Path(), "cache"), stop, limits};
        env.read = WindowRequests(view, state, run.Path());
        env.restart = restart;
        return env;
    }
    std::string ContentFile() const { return JoinPath(draftFolder, "draft_content.json"); }
    // The batch's report in the output folder (or `folder`), as rows of fields; the BOM checked and left out.
    std::vector<std::vector<std::string>> Report(const std::string& folder = {}) {
        std::vector<std::string> found;
        EXPECT_EQ(FindFiles(folder.empty() ? output.Path() : folder, "批量报告-*.csv", found, {.fullPaths = true}), 1u);
        if (found.empty()) return {};
        std::string text = ReadBytes(found[0]);
        EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
        text.erase(0, 3);
        std::vector<std::vector<std::string>> rows(1);
        std::string field;
        bool quoted = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                rows.back().push_back(std::move(field));
                field.clear();
            } else if (c == '\r') {
            } else if (c == '\n') {
                rows.back().push_back(std::move(field));
                field.clear();
                rows.emplace_back();
            } else {
                field += c;
            }
        }
        rows.pop_back();  // after the last line end
        return rows;
    }
    std::string Status(Control list, int row) { return view.Cell(list, row, 4); }

    TempFolder drafts, clips, output, run;
    std::string draftFolder, original;
    WaitLimits limits = DefaultSettings().limits;
    RestartLimits restart = DefaultSettings().restart;
    FakeMainView view;
    TemplateState state;
    StandInProbe runner;
    ModelEditor editor{JoinPath(JoinPath(drafts.Path(), "带货模板"), "draft_content.json"), "带货模板", output.Path()};
};

TEST_F(SingleVideoBatch, EveryClipEndsAsItShould) {
    const std::string a = clips.Write("a 一.mp4", MiniMp4(6.993908)), b = clips.Write("b.mp4", MiniMp4(3)),
                      c = clips.Write("c.mp4", "c");
    clips.Write("other.mov", "x");
    output.Write("b.mp4", "made before");
    output.Write("带货模板_旧.mp4", "left over");  // a stale export of an earlier run
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);

    std::map<std::string, std::string> statusOf;
    for (int row = 0; row < view.RowCount(kSingleVideoList); ++row) {
        statusOf[view.Cell(kSingleVideoList, row, 1)] = Status(kSingleVideoList, row);
        EXPECT_EQ(view.Cell(kSingleVideoList, row, 0), std::to_string(row + 1) + "/3");
    }
    EXPECT_EQ(statusOf,
              (std::map<std::string, std::string>{
                  {a, "成功"}, {b, "已有成品，跳过"}, {c, "时长读取失败：文件不是视频或已损坏"}}));
    // The export of a's rewritten draft, under a's name; the stale file was taken out of the way first.
    EXPECT_EQ(Product(JoinPath(output.Path(), "a 一.mp4")), "clip=" + a + ";duration=13000000");
    EXPECT_EQ(ReadBytes(JoinPath(output.Path(), "成品带货模板_旧.mp4")), "left over");
    // Used clips moved to the default folder, which the batch made; the unreadable one stays.
    const std::string moved = JoinPath(run.Path(), "已使用素材");
    EXPECT_EQ(view.texts[Control::编辑框_移动目标], moved);
    EXPECT_TRUE(FileExists(JoinPath(moved, "a 一.mp4")));
    EXPECT_TRUE(FileExists(JoinPath(moved, "b.mp4")));
    EXPECT_TRUE(FileExists(c));
    EXPECT_EQ(editor.cursor, (Point{700, 500}));  // every click put the pointer back
    const auto row = [&](const std::string& clip) {
        for (int r = 0;; ++r) {
            if (view.Cell(kSingleVideoList, r, 1) == clip) return r;
        }
    };
    EXPECT_EQ(view.Cell(kSingleVideoList, row(a), 2), "6.993908");
    // The length of the draft the editor exports, as the product says it was.
    EXPECT_EQ(view.Cell(kSingleVideoList, row(a), 3), "13");
    // One clip's input, in order.
    EXPECT_EQ(editor.log, (std::vector<std::string>{"click list 288,286", "key 17+69", "click export 540,406",
                                                    "close export", "close editing"}));
    EXPECT_EQ(editor.Count("list"), 1);
    EXPECT_EQ(editor.Count("editing") + editor.Count("export"), 0);
    EXPECT_EQ(ReadBytes(ContentFile()), original);  // the template is the user's again

    // The report: the list's columns, when each clip started and ended, and the product.
    const auto report = Report();
    ASSERT_EQ(report.size(), 4u);
    EXPECT_EQ(report[0], (std::vector<std::string>{"序号", "视频路径", "时长", "输出时长", "状态", "模板",
                                                   "开始时间", "结束时间", "成品路径", "备注", "变化"}));
    for (size_t r = 1; r < report.size(); ++r) {
        ASSERT_EQ(report[r].size(), 11u);
        EXPECT_EQ(report[r][10], "");  // nothing varied
        const std::string clip = report[r][1];
        EXPECT_EQ(report[r][4], statusOf[clip]);
        EXPECT_EQ(report[r][5], view.Text(Control::组合框_草稿箱));
        EXPECT_EQ(report[r][6].size(), 19u) << report[r][6];  // 2026-12-13 21:30:05
        EXPECT_EQ(report[r][7].size(), 19u) << report[r][7];
        EXPECT_EQ(report[r][8], clip == c ? "" : JoinPath(output.Path(), FileNameOf(clip) + ".mp4"));
    }
    // The stale export's rename, told on the first row and in the day's log.
    const std::string renamed = "开始前把旧的导出改名：" + JoinPath(output.Path(), "带货模板_旧.mp4") + " → " +
                                JoinPath(output.Path(), "成品带货模板_旧.mp4");
    EXPECT_NE(report[1][9].find(renamed), std::string::npos) << report[1][9];
    // The taskbar counted the rows, red from the failed one on, and was cleared; the end was announced.
    // (The clips come in the file system's order.)
    ASSERT_EQ(view.taskbar.size(), 4u);
    EXPECT_TRUE(view.taskbar[0].starts_with("1/3") && view.taskbar[1].starts_with("2/3"));
    EXPECT_EQ(view.taskbar[2], "3/3 failed");
    EXPECT_EQ(view.taskbar[3], "clear");
    EXPECT_EQ(view.flashes, 1);
    EXPECT_EQ(view.balloons.back(), "完成 1 个，失败 1 个，跳过 1 个");
    // The day's log: every row change and every editor action, with the time.
    std::vector<std::string> logs;
    ASSERT_EQ(FindFiles(BatchLogFolder(run.Path()), "*.log", logs, {.fullPaths = true}), 1u);
    const std::string log = ReadBytes(logs[0]);
    for (const char* line :
         {"个视频：3秒后开始\r\n", "：点击第一个草稿（288,286）\r\n", "：按键 Ctrl+E\r\n", "：等待导出：2 秒\r\n",
          "：成功\r\n", "批量处理 结束：完成 1 个，失败 1 个，跳过 1 个\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(log.find("第 1 个视频：" + renamed + "\r\n"), std::string::npos) << log;
}

// Each clip's draw goes into its row's 变化, the report's column of that name and the day's log; the draft each
// clip was exported from holds it. 背景音乐 on a template without a music track, or a text table that is not
// there, keeps the batch from starting.
TEST_F(SingleVideoBatch, EachClipsDrawGoesIntoTheListTheReportAndTheLog) {
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) clips.Write(name, MiniMp4(7));
    VariationChoices chosen;
    chosen.seed = 77;
    chosen.mirrorPercent = 50;
    chosen.zoom = HundredthsRange{100, 108};
    chosen.shift = 3;
    chosen.volume = HundredthsRange{80, 100};
    chosen.textsFile = run.Write("文案.txt", "第一句\n第二句\n");
    const auto varied = [&](BatchEnvironment& env, const VariationChoices& v) {
        env.read.singleVideo = [read = env.read.singleVideo, v] {
            SingleVideoRequest request = read();
            request.variations = v;
            return request;
        };
    };
    std::vector<std::string> drafts;  // what the editor exported, clip after clip
    editor.onExportMade = [&](bool) { drafts.push_back(ReadBytes(ContentFile())); };
    BatchEnvironment env = Env();
    varied(env, chosen);
    RunSingleVideoBatch(env);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 3);
    const auto report = Report();
    ASSERT_EQ(report.size(), 4u);
    EXPECT_EQ(report[0][10], "变化");
    std::vector<std::string> logs;
    ASSERT_EQ(FindFiles(BatchLogFolder(run.Path()), "*.log", logs, {.fullPaths = true}), 1u);
    const std::string log = ReadBytes(logs[0]);
    EXPECT_NE(log.find("每个视频不同，种子 77\r\n"), std::string::npos) << log;
    std::set<std::string> distinct;
    ASSERT_EQ(drafts.size(), 3u);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Status(kSingleVideoList, row), "成功");
        const std::string draw = view.Cell(kSingleVideoList, row, static_cast<int>(BatchColumn::Variation));
        EXPECT_TRUE(draw.find("缩放 ") != std::string::npos && draw.find(" · 音量 ") != std::string::npos) << draw;
        EXPECT_NE(draw.find(row < 2 ? "文案第 " + std::to_string(row + 1) + " 行" : std::string(kNoTextLine)),
                  std::string::npos)
            << draw;
        EXPECT_EQ(report[static_cast<size_t>(row) + 1][10], draw);
        EXPECT_NE(log.find("第 " + std::to_string(row + 1) + " 个视频：变化：" + draw + "\r\n"), std::string::npos);
        distinct.insert(draw);
        // The exported draft is the plain rewrite with this draw written in.
        DraftDocument exported;
        ASSERT_TRUE(exported.LoadText(drafts[static_cast<size_t>(row)]));
        const ClipDraw d = DrawForClip(chosen, row + 1);
        EXPECT_EQ(exported.GetText("//materials.videos[1].path"), view.Cell(kSingleVideoList, row, 1));
        EXPECT_NE(drafts[static_cast<size_t>(row)].find(
                      "\"scale\":{\"x\":" + std::string(d.zoom == 100 ? "1.0" : "1.0" + std::to_string(*d.zoom - 100))),
                  std::string::npos);
    }
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_EQ(ReadBytes(ContentFile()), original);  // the template is the user's again

    struct Refusal {
        const char* what;
        std::function<void(VariationChoices&)> change;
        std::string said;
    } refusals[] = {
        {"music without a music track", [](VariationChoices& v) { v.music = true; v.musicFolder = "."; },
         "模板【带货模板】没有背景音乐轨"},
        {"no music folder", [&](VariationChoices& v) { v.music = true; v.musicFolder = JoinPath(run.Path(), "无"); },
         "背景音乐文件夹不存在：" + JoinPath(run.Path(), "无")},
        {"no text table", [&](VariationChoices& v) { v.textsFile = JoinPath(run.Path(), "无.txt"); }, "文案表读取失败："},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        view.messages.clear();
        drafts.clear();
        VariationChoices v = chosen;
        r.change(v);
        BatchEnvironment refused = Env();
        varied(refused, v);
        RunSingleVideoBatch(refused);
        EXPECT_TRUE(drafts.empty());
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_NE(view.messages[0].find(r.said), std::string::npos) << view.messages[0];
    }
}

// A choice changed while a clip is under way holds from the next clip on: each clip goes wholly by what the
// window said as it started.
TEST_F(SingleVideoBatch, AChoiceChangedDuringTheBatchHoldsFromTheNextClip) {
    clips.Write("a.mp4", MiniMp4(10));
    clips.Write("b.mp4", MiniMp4(10));
    bool changed = false;
    editor.onSleep = [&] {
        if (changed || editor.log.empty() || editor.log.back() != "click export 540,406") return;
        view.checks[Control::单选框_移动目标] = false;
        view.checks[Control::单选框_删除] = true;
        view.checks[Control::选择框_自动识别字幕] = true;
        changed = true;
    };
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    ASSERT_TRUE(changed);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 2);
    const std::string first = view.Cell(kSingleVideoList, 0, 1), second = view.Cell(kSingleVideoList, 1, 1);
    EXPECT_EQ(Status(kSingleVideoList, 0), "成功");
    EXPECT_EQ(Status(kSingleVideoList, 1), "成功");
    const std::string moved = JoinPath(run.Path(), "已使用素材");
    // The first clip as the batch began: moved, exported without subtitles.
    EXPECT_TRUE(FileExists(JoinPath(moved, FileNameOf(first, true))));
    EXPECT_EQ(Product(JoinPath(output.Path(), FileNameOf(first) + ".mp4")).find(";subtitles="), std::string::npos);
    // The second as the window said by then: deleted, subtitled.
    EXPECT_FALSE(FileExists(second));
    EXPECT_FALSE(FileExists(JoinPath(moved, FileNameOf(second, true))));
    EXPECT_TRUE(
        Product(JoinPath(output.Path(), FileNameOf(second) + ".mp4")).ends_with(";subtitles=[" + second + "]"));
    EXPECT_EQ(std::count(editor.log.begin(), editor.log.end(), "click editing 155,64"), 1);  // the text tab, once
}

// The default move-to folder is shown and made only by a batch that starts: neither a refused batch nor a dry
// run puts it into the box.
TEST_F(SingleVideoBatch, OnlyABatchThatStartsShowsTheDefaultMoveFolder) {
    clips.Write("a.mp4", MiniMp4(10));
    editor.CloseAll();
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    EXPECT_EQ(view.messages, std::vector<std::string>{"信息：|" + std::string(kNoEditorBeforeStart)});
    RunSingleVideoPreview(env, {});  // needs no editor
    EXPECT_EQ(view.texts[Control::编辑框_移动目标], "");
    EXPECT_FALSE(IsDirectory(JoinPath(run.Path(), "已使用素材")));
}

// The save folder gone in the middle of the batch (a drive taken out): the report and its morning page are whole
// in data\报告 beside the program, and the status bar, the balloon and the day log say where.
TEST_F(SingleVideoBatch, AReportTheSaveFolderNoLongerTakesIsWholeInTheDataFolder) {
    const std::string clip = clips.Write("a.mp4", MiniMp4(10));
    bool gone = false;
    editor.onSleep = [&] {
        if (gone || view.RowCount(kSingleVideoList) == 0) return;
        std::filesystem::remove_all(ToFsPath(output.Path()));
        gone = true;
    };
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    ASSERT_TRUE(gone);
    const std::string spare = BatchReportFolder(run.Path());
    const auto report = Report(spare);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[1][1], clip);
    EXPECT_EQ(report[1][4], Status(kSingleVideoList, 0));
    EXPECT_EQ(report[1][7].size(), 19u);  // its end time
    std::vector<std::string> csv;
    FindFiles(spare, "批量报告-*.csv", csv, {.fullPaths = true});
    ASSERT_EQ(csv.size(), 1u);
    const std::string page = MorningPagePath(csv[0]);
    EXPECT_NE(ReadBytes(page).find("a.mp4"), std::string::npos) << page;
    const std::string own = JoinPath(output.Path(), FileNameOf(csv[0], true));
    const std::string notice = "报告文件无法写入保存文件夹（路径不存在），已保存到：" + csv[0];
    EXPECT_TRUE(view.status.starts_with("批量处理结束：")) << view.status;
    EXPECT_NE(view.status.find("，报告：" + page), std::string::npos) << view.status;
    EXPECT_TRUE(view.status.ends_with("。" + notice)) << view.status;
    EXPECT_TRUE(view.balloons.back().ends_with("\r\n" + notice)) << view.balloons.back();
    std::vector<std::string> logs;
    ASSERT_EQ(FindFiles(BatchLogFolder(run.Path()), "*.log", logs, {.fullPaths = true}), 1u);
    EXPECT_NE(ReadBytes(logs[0]).find("报告文件无法写入：" + own + "（路径不存在），改为保存到：" + csv[0]),
              std::string::npos)
        << ReadBytes(logs[0]);
    EXPECT_FALSE(FileExists(own));
}

// A made clip that cannot go where the box says stays, and its row says why.
TEST_F(SingleVideoBatch, AClipThatCannotBeMovedSaysWhy) {
    const std::string clip = clips.Write("a.mp4", MiniMp4(10));
    const std::string moveTo = run.Folder("用过的");
    view.texts[Control::编辑框_移动目标] = moveTo;
    editor.onSleep = [&] {
        if (view.RowCount(kSingleVideoList) > 0) std::filesystem::remove_all(ToFsPath(moveTo));
    };
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    ASSERT_EQ(Status(kSingleVideoList, 0), "成功");
    EXPECT_TRUE(FileExists(clip));
    const auto report = Report();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[1][9], "素材未能移到：" + JoinPath(moveTo, "a.mp4") + "（路径不存在）");
    EXPECT_EQ(view.status.find("报告文件"), std::string::npos) << view.status;
}

// The default move-to folder is for clips to be moved: a batch that leaves or deletes them makes no folder and
// leaves the box empty.
TEST_F(SingleVideoBatch, NoMoveFolderIsMadeThatNothingUses) {
    for (const Control choice : {Control::单选框_不处理, Control::单选框_删除}) {
        SCOPED_TRACE(NameOf(choice));
        const std::string clip = clips.Write("a.mp4", MiniMp4(10));
        std::filesystem::remove(ToFsPath(JoinPath(output.Path(), "a.mp4")));
        view.checks[Control::单选框_移动目标] = false;
        view.checks[choice] = true;
        BatchEnvironment env = Env();
        RunSingleVideoBatch(env);
        EXPECT_EQ(Status(kSingleVideoList, view.RowCount(kSingleVideoList) - 1), "成功");
        EXPECT_EQ(FileExists(clip), choice == Control::单选框_不处理);
        EXPECT_EQ(view.texts[Control::编辑框_移动目标], "");
        EXPECT_FALSE(IsDirectory(JoinPath(run.Path(), "已使用素材")));
        view.checks[choice] = false;
    }
}

TEST_F(SingleVideoBatch, SubtitlesForSpeechAndSongs) {
    clips.Write("a.mp4", MiniMp4(10));
    view.checks[Control::选择框_自动识别字幕] = true;
    for (const bool speech : {true, false}) {
        view.checks[Control::单选框_普通识别] = speech;
        editor.log.clear();
        std::filesystem::remove(ToFsPath(JoinPath(output.Path(), "a.mp4")));
        if (!FileExists(JoinPath(clips.Path(), "a.mp4"))) clips.Write("a.mp4", MiniMp4(10));
        BatchEnvironment env = Env();
        RunSingleVideoBatch(env);
        EXPECT_EQ(Status(kSingleVideoList, 0), "成功");
        const std::vector<std::string> recognition =
            speech ? std::vector<std::string>{"click editing 61,293", "click editing 159,298", "click editing 193,246"}
                   : std::vector<std::string>{"click editing 70,339", "click editing 405,298", "click editing 453,320"};
        std::vector<std::string> expected{"click list 288,286", "click editing 155,64"};
        expected.insert(expected.end(), recognition.begin(), recognition.end());
        expected.insert(expected.end(),
                        {"click editing 856,45", "key 17+69", "click export 540,406", "close export", "close editing"});
        EXPECT_EQ(editor.log, expected);
    }
}

TEST_F(SingleVideoBatch, StopInTheMiddleSendsNothingMore) {
    clips.Write("a.mp4", MiniMp4(10));
    clips.Write("b.mp4", MiniMp4(10));
    std::stop_source stop;
    size_t inputsAtStop = 0;
    editor.onSleep = [&] {
        // Stop while the first clip's export is being started.
        if (!stop.stop_requested() && !editor.log.empty() && editor.log.back() == "click export 540,406") {
            stop.request_stop();
            inputsAtStop = editor.log.size();
        }
    };
    BatchEnvironment env = Env(stop.get_token());
    RunSingleVideoBatch(env);
    ASSERT_TRUE(stop.stop_requested());
    EXPECT_EQ(editor.log.size(), inputsAtStop);
    // Stopped on its way, and the clip after it never reached: both in the list and the report, and counted so.
    ASSERT_EQ(view.RowCount(kSingleVideoList), 2);
    EXPECT_EQ(Status(kSingleVideoList, 0), "已停止");
    EXPECT_EQ(Status(kSingleVideoList, 1), "未处理（批量已停止）");
    const auto report = Report();
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[1][9], "停止时正在：3秒后开始");
    EXPECT_EQ(report[2][4], "未处理（批量已停止）");
    EXPECT_EQ(report[2][6], "");  // never started
    EXPECT_EQ(view.status.substr(0, view.status.find("，报告")),
              "批量处理结束：完成 0 个，失败 0 个，已停止 1 个，未处理 1 个，跳过 0 个");
    EXPECT_TRUE(FileExists(JoinPath(clips.Path(), "a.mp4")));
    // The editor still holds the rewritten draft and saves it when its window closes: the template goes back
    // only after that (here as at the next start), byte for byte, with no copy left beside it.
    EXPECT_EQ(ReadBytes(ContentFile() + ".plemora-template"), original);
    RestoreAbandonedTemplates(drafts.Path());
    EXPECT_EQ(ReadBytes(ContentFile()), original);
    EXPECT_FALSE(FileExists(ContentFile() + ".plemora-template"));
}

// Without the editor the batch is refused before the countdown: no row, no input, one message that says
// what to do; a hidden window of the editor does not count.
TEST_F(SingleVideoBatch, NoEditorWindowRefusesTheBatchBeforeTheCountdown) {
    clips.Write("a.mp4", MiniMp4(10));
    clips.Write("b.mp4", MiniMp4(10));
    editor.CloseAll();
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    EXPECT_EQ(view.RowCount(kSingleVideoList), 0);
    EXPECT_EQ(view.messages, std::vector<std::string>{"信息：|" + std::string(kNoEditorBeforeStart)});
    EXPECT_TRUE(editor.log.empty());
    EXPECT_TRUE(FileExists(JoinPath(clips.Path(), "a.mp4")));
    EXPECT_EQ(ReadBytes(ContentFile()), original);
}

// Everything missing at once is said at once, in the order of the page, in one box; the button has its caption
// back before the box shows, and neither the balloon nor the status bar repeat it. A counter left by an
// earlier batch is not carried into the messages after it.
TEST_F(SingleVideoBatch, EverythingMissingIsSaidOnceInOneMessage) {
    clips.Write("a.mp4", MiniMp4(10));
    view.checks[Control::选择框_显示进度] = true;
    {
        BatchEnvironment env = Env();
        RunSingleVideoBatch(env);  // a batch that ran: its counter was "：1/1"
        ASSERT_EQ(Status(kSingleVideoList, 0), "成功");
    }
    ReportProgress(view, "检测成品文件夹完成");
    EXPECT_EQ(view.balloons.back(), "检测成品文件夹完成");

    view.ClearItems(Control::组合框_草稿箱);
    view.texts[Control::编辑框_单视频素材文件夹] = "";
    view.texts[Control::编辑框_单视频成品] = "";
    editor.CloseAll();
    view.messages.clear();
    const size_t balloons = view.balloons.size();
    const std::string status = view.status;
    std::vector<std::string> order;
    BatchEnvironment env = Env();
    env.refused = [&] { order.push_back("caption back, " + std::to_string(view.messages.size()) + " messages"); };
    RunSingleVideoBatch(env);
    EXPECT_EQ(view.messages, std::vector<std::string>{"信息：|还不能开始，请先处理以下 4 个问题：\r\n"
                                                      "1. 请先在“要操作的草稿箱”里选择模板草稿，再点击“读取数据：”\r\n"
                                                      "2. 请先选择素材文件夹（单视频替换编辑）\r\n"
                                                      "3. 保存文件夹（全局设置选项）为空：请填写剪映的导出文件夹\r\n"
                                                      "4. " +
                                                      std::string(kNoEditorBeforeStart)});
    EXPECT_EQ(order, std::vector<std::string>{"caption back, 0 messages"});
    EXPECT_EQ(view.balloons.size(), balloons);
    EXPECT_EQ(view.status, status);
    EXPECT_EQ(view.RowCount(kSingleVideoList), 1);  // the earlier batch's row
}

// Another program's window over the editor is never clicked into: the editor is raised past it, or, when it
// stays on top, the batch stops.
TEST_F(SingleVideoBatch, OnlyTheEditorIsClicked) {
    struct Case {
        const char* name;
        std::function<void(ModelEditor&)> arrange;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {"a window in front", [](ModelEditor& m) { m.AddForeignWindow(false); }, {"成功", "成功"}},
        {"the editor minimised", [](ModelEditor& m) { m.Minimise(m.FindEditorWindow()); }, {"成功", "成功"}},
        {"a window popping up before the export click",
         [](ModelEditor& m) {
             m.onSleep = [&m, popped = false]() mutable {
                 if (popped || m.log.empty() || m.log.back() != "key 17+69") return;
                 m.AddForeignWindow(false);
                 popped = true;
             };
         },
         {"成功", "成功"}},
        {"a window popping up while the pointer moves to the export click",
         [](ModelEditor& m) {
             m.onPointerMove = [&m, popped = false]() mutable {
                 if (popped || m.log.empty() || m.log.back() != "key 17+69") return;
                 m.AddForeignWindow(false);
                 popped = true;
             };
         },
         {"成功", "成功"}},
        {"a window that stays on top", [](ModelEditor& m) { m.AddForeignWindow(true); },
         {"剪映窗口被遮挡，已停止", "未处理（批量已停止）"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* name : {"a.mp4", "b.mp4"}) {
            std::filesystem::remove(ToFsPath(JoinPath(output.Path(), name)));
            clips.Write(name, MiniMp4(10));
        }
        view.messages.clear();
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        k.arrange(model);
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        RunSingleVideoBatch(env);
        ASSERT_EQ(view.RowCount(kSingleVideoList), static_cast<int>(k.statuses.size()));
        for (int row = 0; row < view.RowCount(kSingleVideoList); ++row)
            EXPECT_EQ(Status(kSingleVideoList, row), k.statuses[static_cast<size_t>(row)]);
        for (const std::string& line : model.log) EXPECT_FALSE(line.starts_with("click foreign")) << line;
        if (k.statuses[0] != "成功") {
            EXPECT_TRUE(model.log.empty());
            EXPECT_EQ(view.messages.size(), 1u);
            EXPECT_LE(model.clock, 3'000 + 2'200);  // the countdown, then about 2 s of raising the editor
            // The day's log names the window in the way, for the user to close.
            std::vector<std::string> logs;
            ASSERT_EQ(FindFiles(BatchLogFolder(run.Path()), "*.log", logs, {.fullPaths = true}), 1u);
            EXPECT_NE(ReadBytes(logs[0]).find("：点击第一个草稿：剪映窗口被【foreign】遮挡\r\n"), std::string::npos);
        }
    }
}

// Recorded points are clicked in a window of the size they were recorded in; a window of another size is not
// clicked at all, its row says both sizes and the batch stops with that message.
TEST_F(SingleVideoBatch, RecordedPointsAreClickedOnlyInAWindowOfTheirSize) {
    struct Case {
        const char* name;
        ClickPointId id;
        RecordedPoint point;
        std::vector<std::string> statuses;
        const char* lastClick;  // the editor's log's last click; empty: none at all
    };
    const std::string listDiffers = "剪映窗口大小 848×543 与校准时 1000×600 不同：请恢复窗口大小或重新校准";
    const std::string exportDiffers = "剪映窗口大小 584×461 与校准时 600×500 不同：请恢复窗口大小或重新校准";
    const Case cases[] = {
        {"the list's size", ClickPointId::FirstDraft, {288, 286, {848, 543}}, {"成功", "成功"}, "click export 540,406"},
        {"the export dialog's size", ClickPointId::ExportButton, {540, 406, {584, 461}}, {"成功", "成功"},
         "click export 540,406"},
        {"a list of another size", ClickPointId::FirstDraft, {288, 286, {1000, 600}},
         {listDiffers, "未处理（批量已停止）"}, ""},
        {"an export dialog of another size", ClickPointId::ExportButton, {540, 406, {600, 500}},
         {exportDiffers, "未处理（批量已停止）"}, "click list 288,286"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* name : {"a.mp4", "b.mp4"}) {
            std::filesystem::remove(ToFsPath(JoinPath(output.Path(), name)));
            clips.Write(name, MiniMp4(10));
        }
        view.messages.clear();
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        env.points[k.id] = k.point;
        RunSingleVideoBatch(env);
        ASSERT_EQ(view.RowCount(kSingleVideoList), static_cast<int>(k.statuses.size()));
        for (int row = 0; row < view.RowCount(kSingleVideoList); ++row)
            EXPECT_EQ(Status(kSingleVideoList, row), k.statuses[static_cast<size_t>(row)]);
        std::string lastClick;
        for (const std::string& line : model.log)
            if (line.starts_with("click ")) lastClick = line;
        EXPECT_EQ(lastClick, k.lastClick);
        if (k.statuses[0] != "成功") {
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_EQ(view.messages[0], "信息：|" + k.statuses[0]);
        }
    }
}

// Each step of a clip that the status bar tells too changes on the row and in the status bar at the same moment:
// the window never paints one without the other.
TEST_F(SingleVideoBatch, ARowsStepAndTheStatusBarChangeTogether) {
    clips.Write("a.mp4", MiniMp4(6));
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    ASSERT_EQ(Status(kSingleVideoList, 0), "成功");
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"3秒后开始", "3秒后开始"},
        {"等待视频生成完成", "等待视频生成完成：带货模板"},
        {"视频生成完成", "视频生成完成"},
        {"处理窗口", "处理窗口，关闭多余窗口"},
    };
    for (const auto& [step, bar] : steps) {
        const auto shown = std::find_if(view.changes.begin(), view.changes.end(),
                                        [&](const FakeMainView::Change& c) { return c.what == "row 0: " + step; });
        ASSERT_NE(shown, view.changes.end()) << step;
        EXPECT_TRUE(std::any_of(view.changes.begin(), view.changes.end(), [&](const FakeMainView::Change& c) {
            return c.trip == shown->trip && c.what == "status bar: " + bar;
        })) << step;
    }
}

TEST_F(SingleVideoBatch, EveryWaitForTheEditorEnds) {
    limits = {30, 40, 10, 20};
    view.checks[Control::选择框_自动识别字幕] = true;
    struct Case {
        const char* name;
        std::function<void(ModelEditor&)> arrange;
        std::string status;
        int64_t limitMs;
        bool windowsClosed;
    };
    const Case cases[] = {
        {"recognition", [](ModelEditor& m) { m.recognitionHangs = true; }, "字幕识别超时", 30'000, true},
        {"export", [](ModelEditor& m) { m.exportNever = true; }, "导出超时", 40'000, true},
        // The product was collected before the windows would not close: made, the time-out counted for the night.
        {"closing", [](ModelEditor& m) { m.refuseToClose = true; }, "成功", 10'000, false},
        {"the draft opening", [](ModelEditor& m) { m.openTakes = 1'000'000'000; }, "打开草稿超时", 20'000, true},
        {"the export dialog", [](ModelEditor& m) { m.chordsToMiss = 5; }, "导出超时", 20'000, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string clip = clips.Write("a.mp4", MiniMp4(10));
        std::filesystem::remove(ToFsPath(JoinPath(output.Path(), "a.mp4")));
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        k.arrange(model);
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        RunSingleVideoBatch(env);
        EXPECT_EQ(Status(kSingleVideoList, 0), k.status);
        EXPECT_EQ(FileExists(clip), k.status != "成功");  // kept for another batch unless made
        // Given up after the limit, plus the rest of the clip's steps and the closing.
        EXPECT_GE(model.clock, k.limitMs);
        EXPECT_LE(model.clock, k.limitMs + 40'000 + limits.closeSeconds * 1'000);
        EXPECT_EQ(model.Count("editing") + model.Count("export") == 0, k.windowsClosed);
    }
}

// The model editor, noting at each picture whether the export dialog was still open and a message had come.
struct PictureWatch : ModelEditor {
    PictureWatch(FakeMainView& view, std::string draftFile, std::string output)
        : ModelEditor(std::move(draftFile), "带货模板", std::move(output)), view(view) {}
    bool SaveScreenPicture(std::string_view path, std::string* error) override {
        exportsShown.push_back(Count("export"));
        messagesShown.push_back(view.messages.size());
        return ModelEditor::SaveScreenPicture(path, error);
    }
    FakeMainView& view;
    std::vector<int> exportsShown;
    std::vector<size_t> messagesShown;
};

// What earlier cases of a test left in the output and log folders.
void RemoveBatchTraces(const std::string& output, const std::string& runFolder) {
    std::filesystem::remove_all(ToFsPath(BatchLogFolder(runFolder)));
    std::vector<std::string> traces;
    FindFiles(output, "批量报告-*", traces, {.fullPaths = true});
    for (const std::string& trace : traces) std::filesystem::remove(ToFsPath(trace));
}

std::string DayFolder(const std::string& runFolder) {
    return JoinPath(BatchLogFolder(runFolder), FormatLocalTime(std::chrono::system_clock::now(), "%Y-%m-%d"));
}

// A clip that fails leaves a picture of the screen at that moment, before the editor's windows are closed or a
// message box covers them, named in the row's remark and in the day's log; a success leaves none.
TEST_F(SingleVideoBatch, AFailedClipLeavesAPictureOfTheScreenAtItsMoment) {
    limits.exportSeconds = 20;
    struct Case {
        const char* name;
        std::function<void(PictureWatch&)> arrange;
        std::string status;
        std::vector<int> exportsShown;  // at each picture
    };
    const Case cases[] = {
        {"a success", [](PictureWatch&) {}, "成功", {}},
        {"a time-out", [](PictureWatch& m) { m.exportNever = true; }, "导出超时", {1}},
        {"a covered editor", [](PictureWatch& m) { m.AddForeignWindow(true); }, "剪映窗口被遮挡，已停止", {0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RemoveBatchTraces(output.Path(), run.Path());
        std::filesystem::remove(ToFsPath(JoinPath(output.Path(), "片段 1.mp4")));
        clips.Write("片段 1.mp4", MiniMp4(10));
        view.messages.clear();
        PictureWatch model{view, ContentFile(), output.Path()};
        k.arrange(model);
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        env.failurePictures = true;
        RunSingleVideoBatch(env);
        ASSERT_EQ(view.RowCount(kSingleVideoList), 1);
        EXPECT_EQ(Status(kSingleVideoList, 0), k.status);
        const std::string picture = JoinPath(DayFolder(run.Path()), "第1个-片段 1.png");
        EXPECT_EQ(model.pictures, static_cast<int>(k.exportsShown.size()));
        EXPECT_EQ(model.exportsShown, k.exportsShown);
        for (const size_t messages : model.messagesShown) EXPECT_EQ(messages, 0u);
        EXPECT_EQ(FileExists(picture), !k.exportsShown.empty());
        const auto report = Report();
        ASSERT_EQ(report.size(), 2u);
        EXPECT_EQ(report[1][9], k.exportsShown.empty() ? "" : "失败截图：" + picture);
        std::vector<std::string> logs;
        ASSERT_EQ(FindFiles(BatchLogFolder(run.Path()), "*.log", logs, {.fullPaths = true}), 1u);
        EXPECT_EQ(ReadBytes(logs[0]).find("第 1 个视频：失败截图：" + picture + "\r\n") != std::string::npos,
                  !k.exportsShown.empty());
    }
}

// At most 200 pictures a batch, and the log says when none follow; none with the setting off. A picture that
// cannot be saved is said in its row's remark, and the batch goes on.
TEST_F(SingleVideoBatch, FailurePicturesHaveABoundASettingAndTheirOwnFailure) {
    constexpr int kClips = 203;
    for (int i = 0; i < kClips; ++i) clips.Write("c" + std::to_string(1000 + i) + ".mp4", "c");  // unmeasurable
    struct Case {
        const char* name;
        bool on, fail;
        int pictures, unsaved;
    };
    const Case cases[] = {{"on", true, false, 200, 0}, {"off", false, false, 0, 0}, {"unsaved", true, true, 0, kClips}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RemoveBatchTraces(output.Path(), run.Path());
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        model.picturesFail = k.fail;
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        env.failurePictures = k.on;
        RunSingleVideoBatch(env);
        ASSERT_EQ(view.RowCount(kSingleVideoList), kClips);
        EXPECT_EQ(model.pictures, k.pictures);
        std::vector<std::string> saved;
        FindFiles(DayFolder(run.Path()), "*.png", saved);
        EXPECT_EQ(static_cast<int>(saved.size()), k.pictures);
        int named = 0, unsaved = 0;
        const auto report = Report();
        for (size_t r = 1; r < report.size(); ++r) {
            named += report[r][9].starts_with("失败截图：");
            unsaved += report[r][9] == "失败截图未能保存：the screen is locked";
        }
        EXPECT_EQ(named, k.pictures);
        EXPECT_EQ(unsaved, k.unsaved);
        std::vector<std::string> logs;
        ASSERT_EQ(FindFiles(BatchLogFolder(run.Path()), "*.log", logs, {.fullPaths = true}), 1u);
        EXPECT_EQ(ReadBytes(logs[0]).find("本批已截图 200 张，之后的失败不再截图") != std::string::npos,
                  k.pictures == 200);
    }
}

// The batch ends with its morning page beside its report, naming every row and the time-out's picture; the
// status bar and the end balloon name the page, and a click on the balloon opens it.
TEST_F(SingleVideoBatch, TheBatchEndsWithItsMorningPageBesideTheReport) {
    limits.exportSeconds = 20;
    const std::string a = clips.Write("a.mp4", MiniMp4(10)), b = clips.Write("b.mp4", MiniMp4(10));
    // The first clip's export, then none.
    editor.onPointerMove = [this] {
        if (std::count(editor.log.begin(), editor.log.end(), "close editing") > 0) editor.exportNever = true;
    };
    BatchEnvironment env = Env();
    env.failurePictures = true;
    RunSingleVideoBatch(env);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 2);
    EXPECT_EQ(Status(kSingleVideoList, 0), "成功");
    EXPECT_EQ(Status(kSingleVideoList, 1), "导出超时");
    std::vector<std::string> reports;
    ASSERT_EQ(FindFiles(output.Path(), "批量报告-*.csv", reports, {.fullPaths = true}), 1u);
    const std::string page = MorningPagePath(reports[0]);
    ASSERT_TRUE(FileExists(page));
    const std::string html = ReadBytes(page);
    // (The clips come in the file system's order.)
    const std::string made = view.Cell(kSingleVideoList, 0, 1), late = view.Cell(kSingleVideoList, 1, 1);
    const std::string picture = JoinPath(DayFolder(run.Path()), "第2个-" + FileNameOf(late) + ".png");
    ASSERT_TRUE(FileExists(picture));
    for (const std::string& named : {a, b, std::string("<span class=\"status\">成功</span>"),
                                     std::string("<span class=\"status\">导出超时</span>"), FileUrl(picture),
                                     JoinPath(output.Path(), FileNameOf(made) + ".mp4")})
        EXPECT_NE(html.find(named), std::string::npos) << named;
    EXPECT_EQ(view.status, "批量处理结束：完成 1 个，失败 1 个，跳过 0 个，报告：" + page);
    EXPECT_EQ(view.balloons.back(), "完成 1 个，失败 1 个，跳过 0 个");
    EXPECT_EQ(view.balloonOpens.back(), page);
}

TEST_F(SingleVideoBatch, ATimeOutAfterTheRestartForTwoInARowStopsTheBatch) {
    limits.exportSeconds = 20;
    editor.exportNever = true;
    std::vector<std::string> all;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"}) {
        all.push_back(clips.Write(name, MiniMp4(10)));
    }
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 4);
    EXPECT_EQ(Status(kSingleVideoList, 0), "导出超时");
    EXPECT_EQ(Status(kSingleVideoList, 1), "连续超时，已停止");
    for (const int row : {2, 3}) EXPECT_EQ(Status(kSingleVideoList, row), "未处理（批量已停止）");
    EXPECT_EQ(editor.starts, 1);
    EXPECT_EQ(view.messages.size(), 1u);
    for (const std::string& clip : all) EXPECT_TRUE(FileExists(clip));
    EXPECT_EQ(view.balloons.back(), "完成 0 个，失败 2 个，未处理 2 个，跳过 0 个");
}

TEST_F(SingleVideoBatch, AnEditorClosedDuringTheExportGetsNoMoreInputUntilRestarted) {
    clips.Write("a.mp4", MiniMp4(10));
    clips.Write("b.mp4", MiniMp4(10));
    editor.exportNever = true;
    int inputsAtClose = -1, inputsAtStart = -1;
    int64_t clockAtStart = -1;
    editor.onSleep = [&] {
        if (inputsAtClose < 0 && !editor.log.empty() && editor.log.back() == "click export 540,406") {
            editor.CloseAll();
            editor.exportNever = false;
            inputsAtClose = editor.inputs;
        }
        if (inputsAtStart < 0 && editor.starts > 0) {
            inputsAtStart = editor.inputs;
            clockAtStart = editor.clock;
        }
    };
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 2);
    EXPECT_EQ(Status(kSingleVideoList, 0), "成功");
    EXPECT_EQ(Status(kSingleVideoList, 1), "成功");
    EXPECT_EQ(inputsAtStart, inputsAtClose);
    // Noticed at once, not at the export's time limit: the wait is the editor's to close.
    EXPECT_LT(clockAtStart, 60'000 + restart.closeSeconds * 1'000);
}

// What becomes of the night when the editor is lost, by the rows' statuses and the editor started and ended.
TEST_F(SingleVideoBatch, ALostEditorIsBroughtBack) {
    const auto goneAtExport = [](ModelEditor& m, int times) {
        m.onSleep = [&m, times, seen = 0]() mutable {
            if (!m.log.empty() && m.log.back() == "click export 540,406" && seen < times) {
                ++seen;
                m.Quit(m.EditorProcess());
                m.log.push_back("crashed");
            }
        };
    };
    struct Case {
        const char* name;
        std::function<void(ModelEditor&)> arrange;
        std::vector<std::string> statuses;
        int starts, ends;
        std::string said;  // in the message, when the night stopped
    };
    const Case cases[] = {
        {"window gone: the clip made again", [&](ModelEditor& m) { goneAtExport(m, 1); },
         {"成功", "成功", "成功"}, 1, 0, ""},
        {"two time-outs in a row",
         [](ModelEditor& m) {
             m.exportNever = true;
             m.onSleep = [&m] { m.exportNever = m.starts == 0; };
         },
         {"导出超时", "成功", "成功"}, 1, 1, ""},
        {"an editor that closes when asked is not ended",
         [](ModelEditor& m) {
             m.exportNever = true;
             m.quitsWhenListCloses = true;
             m.onSleep = [&m] { m.exportNever = m.starts == 0; };
         },
         {"导出超时", "成功", "成功"}, 1, 0, ""},
        {"gone again after its restart: marked, the night goes on", [&](ModelEditor& m) { goneAtExport(m, 2); },
         {"重启剪映后仍然失败", "成功", "成功"}, 2, 0, ""},
        {"five restarts", [&](ModelEditor& m) { goneAtExport(m, 100); },
         {"重启剪映后仍然失败", "重启剪映后仍然失败", "剪映重启次数过多，已停止"}, 5, 0, "5 次"},
        {"no draft list within the bound",
         [&](ModelEditor& m) {
             goneAtExport(m, 1);
             m.startShowsNoList = true;
         },
         {"剪映无法重新启动，已停止", "未处理（批量已停止）", "未处理（批量已停止）"}, 1, 0, "120 秒内没有出现草稿列表"},
        {"a time-out, then a crash: the ended editor's late export is no longer waited for",
         [](ModelEditor& m) {
             m.onSleep = [&m, crashed = false]() mutable {
                 const auto made = std::count(m.log.begin(), m.log.end(), "click export 540,406");
                 if (made == 2 && !crashed && m.log.back() == "click export 540,406") {
                     crashed = true;
                     m.Quit(m.EditorProcess());
                 }
                 m.exportNever = made + 1 == 1;
                 m.exportLengthUs = made + 1 == 4 ? 5'000'000 : 0;
             };
         },
         {"导出超时", "成功", "成品时长不符（预期"}, 1, 0, ""},
        {"a notice before the draft list is closed",
         [&](ModelEditor& m) {
             goneAtExport(m, 1);
             m.noticeFirst = 2'000;
         },
         {"成功", "成功", "成功"}, 1, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        view.ClearRows(kSingleVideoList);
        view.messages.clear();
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) clips.Write(name, MiniMp4(10));
        std::filesystem::remove_all(ToFsPath(output.Path()));
        std::filesystem::create_directories(ToFsPath(output.Path()));
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        k.arrange(model);
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        env.restart = restart;
        env.failurePictures = true;
        RemoveBatchTraces(output.Path(), run.Path());
        RunSingleVideoBatch(env);
        ASSERT_EQ(view.RowCount(kSingleVideoList), static_cast<int>(k.statuses.size()));
        for (int row = 0; row < view.RowCount(kSingleVideoList); ++row)
            EXPECT_TRUE(Status(kSingleVideoList, row).starts_with(k.statuses[static_cast<size_t>(row)]))
                << row << ": " << Status(kSingleVideoList, row);
        EXPECT_EQ(model.starts, k.starts);
        EXPECT_EQ(model.ends, k.ends);
        if (k.said.empty()) {
            EXPECT_TRUE(view.messages.empty());
        } else {
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_NE(view.messages[0].find(k.said), std::string::npos) << view.messages[0];
        }
        // Only the editor's process is ever ended.
        EXPECT_EQ(model.ProcessImagePath(ModelEditor::kForeignProcess), ModelEditor::kForeignImage);
        EXPECT_EQ(ReadBytes(ContentFile()), original);
        // A picture of the screen as each restart found it, the failed one too.
        std::vector<std::string> pictures;
        FindFiles(DayFolder(run.Path()), "重新启动剪映-*.png", pictures);
        std::vector<std::string> expected;
        for (int n = 1; n <= k.starts; ++n) expected.push_back("重新启动剪映-第" + std::to_string(n) + "次.png");
        std::sort(pictures.begin(), pictures.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(pictures, expected);
    }
}

// Every 2 clips sent to the editor; the clips whose products are there already do not count, and a restart that
// was planned takes no picture of its own.
TEST_F(SingleVideoBatch, APreventiveRestartEverySoManyClips) {
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4", "f.mp4", "g.mp4"})
        clips.Write(name, MiniMp4(10));
    output.Write("b.mp4", "made before");
    output.Write("c.mp4", "made before");
    restart.everyClips = 2;
    BatchEnvironment env = Env();
    env.failurePictures = true;
    RunSingleVideoBatch(env);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 7);
    std::map<std::string, int> statuses;
    for (int row = 0; row < 7; ++row) ++statuses[Status(kSingleVideoList, row)];
    EXPECT_EQ(statuses, (std::map<std::string, int>{{"成功", 5}, {"已有成品，跳过", 2}}));
    EXPECT_EQ(editor.starts, 2);  // before the 3rd and the 5th clip made
    EXPECT_EQ(editor.pictures, 0);
    int remarked = 0;
    for (const auto& fields : Report()) {
        for (const std::string& field : fields)
            remarked += field.find("剪映已重新启动（第 ") != std::string::npos && field.find("每隔 2 个视频重启") != std::string::npos;
    }
    EXPECT_EQ(remarked, 2);
}

// The user's own input in the middle of the night: the batch sends nothing more and asks. On 继续 the clip under
// way is made from its start, neither a restart nor a failure; on 停止 it ends 已停止. A clip collected before the
// pause came stays 成功 and is not made again. The batch's own input, a hand resting on the mouse, the release of
// a key, and whatever comes during the countdown before a clip pause nothing; what comes between two clips
// without one does.
TEST_F(SingleVideoBatch, TheUsersOwnInputPausesTheNight) {
    using Kind = HeardInput::Kind;
    const auto after = [](std::string input, int times) {
        return [input, times](ModelEditor& m) {
            return !m.log.empty() && m.log.back() == input && std::count(m.log.begin(), m.log.end(), input) == times;
        };
    };
    const Point rest{700, 500};  // where the pointer rests between the batch's clicks
    struct Case {
        const char* name;
        std::function<bool(ModelEditor&)> when;  // the user acts once this holds
        std::vector<HeardInput> heard;           // what the hooks hear then
        bool goOn;
        std::vector<std::string> statuses;
        int asked, opened;    // questions, and drafts opened
        int pausedRow = -1;   // the clip under way at the question
        std::string atQuestion{};  // its status then
        Pace pace = Pace::Auto;    // only the steady pace counts down before every clip
    };
    const Case cases[] = {
        {"a click while the second clip's draft opens, then 继续", after("click list 288,286", 2),
         {{Kind::Press, false, rest}}, true, {"成功", "成功", "成功"}, 1, 4, 1, "已暂停"},
        {"the same, then 停止", after("click list 288,286", 2), {{Kind::Press, false, rest}}, false,
         {"成功", "已停止", "未处理（批量已停止）"}, 1, 2, 1, "已暂停"},
        {"a move across the screen after the first Ctrl+E, then 继续", after("key 17+69", 1),
         {{Kind::Move, false, {rest.x + 60, rest.y + 40}}}, true, {"成功", "成功", "成功"}, 1, 4, 0, "已暂停"},
        {"a key while the second export is awaited: that clip is collected, the next made",
         after("click export 540,406", 2), {{Kind::Press, false}}, true, {"成功", "成功", "成功"}, 1, 3, 1, "成功"},
        {"the batch's own input, a hand resting on the mouse, a key let go", after("click list 288,286", 2),
         {{Kind::Press, true, rest},
          {Kind::Move, true, {100, 100}},
          {Kind::Move, false, {rest.x + 2, rest.y - 1}},
          {Kind::Release, false}},
         true, {"成功", "成功", "成功"}, 0, 3},
        {"a click during the countdown before the second clip",
         [this](ModelEditor&) { return Status(kSingleVideoList, 1) == "3秒后开始"; }, {{Kind::Press, false, rest}}, true,
         {"成功", "成功", "成功"}, 0, 3, -1, {}, Pace::Steady},
        {"a click during the countdown before the first clip",
         [this](ModelEditor&) { return Status(kSingleVideoList, 0) == "3秒后开始"; }, {{Kind::Press, false, rest}}, true,
         {"成功", "成功", "成功"}, 0, 3},
        // No countdown before the second clip at the quick pace: nothing lets the user look away in between.
        {"a click after the first clip's last close, before the second clip", after("close editing", 1),
         {{Kind::Press, false, rest}}, true, {"成功", "成功", "成功"}, 1, 3, 1, "已暂停"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        view.ClearRows(kSingleVideoList);
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) clips.Write(name, MiniMp4(10));
        std::filesystem::remove_all(ToFsPath(output.Path()));
        std::filesystem::create_directories(ToFsPath(output.Path()));
        RemoveBatchTraces(output.Path(), run.Path());
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        UserInputLatch user([&model] { return model.cursor; });
        int inputsAtUser = -1, inputsAtAsk = -1, asked = 0;
        model.onSleep = [&, acted = false]() mutable {
            if (acted || !k.when(model)) return;
            acted = true;
            inputsAtUser = model.inputs;
            for (const HeardInput& input : k.heard) user.Heard(input);
        };
        std::stop_source stop;
        WaitLimits paced = limits;
        paced.pace = k.pace;
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), stop.get_token(), paced};
        env.read = WindowRequests(view, state, run.Path());
        env.userInput = &user;
        env.goOnAfterPause = [&] {
            ++asked;
            inputsAtAsk = model.inputs;
            EXPECT_EQ(Status(kSingleVideoList, k.pausedRow), k.atQuestion);
            if (!k.goOn) stop.request_stop();
            return k.goOn;
        };
        RunSingleVideoBatch(env);
        ASSERT_GE(inputsAtUser, 0);
        ASSERT_EQ(view.RowCount(kSingleVideoList), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(Status(kSingleVideoList, row), k.statuses[static_cast<size_t>(row)]) << row;
        EXPECT_EQ(asked, k.asked);
        EXPECT_EQ(std::count(model.log.begin(), model.log.end(), "click list 288,286"), k.opened);
        // Neither a restart nor a failure: nothing was ended or started, and no picture taken.
        EXPECT_EQ(model.starts + model.ends + model.pictures, 0);
        const std::string log = [&] {
            std::vector<std::string> logs;
            FindFiles(BatchLogFolder(run.Path()), "*.log", logs, {.fullPaths = true});
            return logs.empty() ? std::string() : ReadBytes(logs[0]);
        }();
        if (k.asked == 0) {
            EXPECT_EQ(log.find(kPausedMessage), std::string::npos);
            continue;
        }
        // Nothing went to the editor from the user's input to the question, nor after 停止.
        EXPECT_EQ(inputsAtAsk, inputsAtUser);
        if (!k.goOn) EXPECT_EQ(model.inputs, inputsAtAsk);
        EXPECT_NE(log.find(std::string(kPausedMessage) + "\r\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("继续批量处理") != std::string::npos, k.goOn) << log;
        // Every product made holds its own clip.
        for (int row = 0; row < 3; ++row) {
            if (k.statuses[static_cast<size_t>(row)] != "成功") continue;
            const std::string clip = view.Cell(kSingleVideoList, row, 1);
            EXPECT_TRUE(Product(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")).starts_with("clip=" + clip + ";"));
        }
        if (!k.goOn) EXPECT_EQ(Report()[2][9], "停止时正在：已暂停");
    }
}

// The editor saves what it recognised into the open draft as its editing window closes; the next clip's
// rewrite must not start from that.
TEST_F(SingleVideoBatch, EachClipStartsFromTheTemplateAsTheUserMadeIt) {
    const std::string a = clips.Write("a.mp4", MiniMp4(10)), b = clips.Write("b.mp4", MiniMp4(10));
    view.checks[Control::选择框_自动识别字幕] = true;
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    for (const std::string& clip : {a, b}) {
        const std::string product = Product(JoinPath(output.Path(), FileNameOf(clip) + ".mp4"));
        EXPECT_TRUE(product.starts_with("clip=" + clip + ";") && product.ends_with(";subtitles=[" + clip + "]"))
            << product;
    }
    EXPECT_EQ(ReadBytes(ContentFile()), original);
}

TEST_F(SingleVideoBatch, UnreadableDraftMarksTheRowAndGoesOn) {
    clips.Write("a.mp4", MiniMp4(10));
    drafts.Write("带货模板/draft_content.json", "{broken");
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    EXPECT_EQ(Status(kSingleVideoList, 0), "草稿读取失败");
    EXPECT_EQ(ReadBytes(JoinPath(draftFolder, "draft_content.json")), "{broken");
    EXPECT_TRUE(editor.log.empty());
}

TEST_F(SingleVideoBatch, OfTwoMatchingExportsTheFirstTakesTheNameAndTheOtherIsMovedAside) {
    const std::string a = clips.Write("a.mp4", MiniMp4(10)), b = clips.Write("b.mp4", MiniMp4(10));
    editor.exportTwice = true;
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    // Each clip's wait ends on the first file found; a second one cannot take a name that exists already, and
    // is out of the way before the next export starts: the next clip gets its own.
    std::vector<std::string> names, left;
    EXPECT_EQ(FindFiles(output.Path(), "*.mp4", names), 4u);
    for (const std::string& clip : {a, b})
        EXPECT_TRUE(Product(JoinPath(output.Path(), FileNameOf(clip, true))).starts_with("clip=" + clip + ";"));
    EXPECT_EQ(FindFiles(output.Path(), "带货模板*.mp4", left), 1u);
    EXPECT_EQ(FindFiles(output.Path(), "遗留导出-带货模板*.mp4", left), 1u);
    EXPECT_EQ(Status(kSingleVideoList, 0), "成功");
    EXPECT_EQ(Status(kSingleVideoList, 1), "成功");
}

// The editor takes its own time: a draft that opens late, an export dialog that comes late or not at the first
// Ctrl+E, and a recognition whose progress window is hidden but kept, and left with the focus.
TEST_F(SingleVideoBatch, TheEditorsOwnPace) {
    struct Case {
        const char* name;
        std::function<void(ModelEditor&)> arrange;
        bool recognise;
        int chords;  // Ctrl+E sent over both clips
    };
    const Case cases[] = {
        {"slow to open and to show the export dialog",
         [](ModelEditor& m) {
             m.openTakes = 7'000;
             m.dialogTakes = 4'000;
         },
         false, 2},
        {"the first Ctrl+E missed", [](ModelEditor& m) { m.chordsToMiss = 1; }, false, 3},
        {"a hidden progress window after recognition", [](ModelEditor&) {}, true, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> made;
        for (const char* name : {"a.mp4", "b.mp4"}) {
            std::filesystem::remove(ToFsPath(JoinPath(output.Path(), name)));
            made.push_back(clips.Write(name, MiniMp4(10)));
        }
        view.checks[Control::选择框_自动识别字幕] = k.recognise;
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        k.arrange(model);
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        RunSingleVideoBatch(env);
        ASSERT_EQ(view.RowCount(kSingleVideoList), 2);
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(Status(kSingleVideoList, row), "成功");
            const std::string clip = view.Cell(kSingleVideoList, row, 1);
            EXPECT_TRUE(
                Product(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")).starts_with("clip=" + clip + ";"));
        }
        EXPECT_EQ(std::count(model.log.begin(), model.log.end(), "key 17+69"), k.chords);
        EXPECT_EQ(std::count(model.log.begin(), model.log.end(), "click export 540,406"), 2);
        for (const std::string& line : model.log) EXPECT_FALSE(line.starts_with("click desktop")) << line;
    }
}

// An export the batch gave up on that the editor finishes later is the late clip's, never the next clip's: it is
// moved aside under that clip's name before the next export starts, and the report says where it went.
TEST_F(SingleVideoBatch, ALateExportIsNeverTheNextClipsProduct) {
    limits.pace = Pace::Steady;  // the export's lateness is timed by the fixed waits
    limits.exportSeconds = 40;
    editor.lateExportTakes = 50'000;  // lands while the next clip is being opened
    std::vector<std::string> all;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
        all.push_back(clips.Write(name, MiniMp4(10)));
    }
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 3);
    const std::string late = view.Cell(kSingleVideoList, 0, 1);
    EXPECT_EQ(Status(kSingleVideoList, 0), "导出超时");
    EXPECT_TRUE(FileExists(late));
    for (int row = 1; row < 3; ++row) {
        EXPECT_EQ(Status(kSingleVideoList, row), "成功");
        const std::string clip = view.Cell(kSingleVideoList, row, 1);
        EXPECT_TRUE(Product(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")).starts_with("clip=" + clip + ";"))
            << clip;
    }
    const std::string aside = JoinPath(output.Path(), "超时导出-" + FileNameOf(late) + ".mp4");
    EXPECT_TRUE(Product(aside).starts_with("clip=" + late + ";"));
    const auto report = Report();
    ASSERT_EQ(report.size(), 4u);
    EXPECT_NE(report[1][9].find(aside), std::string::npos) << report[1][9];
    EXPECT_EQ(report[2][9], "");
}

// No click or chord reaches a window of the editor while it still changes: each settling waits until the window
// has looked the same for 0.5 s. One that never stops changing gets the fixed time: its input comes no sooner,
// and the night takes no longer than at the steady pace, which is quicker for neither.
TEST_F(SingleVideoBatch, NoInputBeforeTheEditorsWindowIsStill) {
    struct Case {
        const char* name;
        Pace pace;
        int64_t settleTakes;
        bool neverStill;
    } cases[] = {
        {"still at once", Pace::Auto, 0, false},
        {"still after 0.3 s", Pace::Auto, 300, false},
        {"still after 1.2 s", Pace::Auto, 1200, false},
        {"never still", Pace::Auto, 0, true},
        {"steady, still after 1.2 s", Pace::Steady, 1200, false},
    };
    std::map<std::string, int64_t> took;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) clips.Write(name, MiniMp4(10));
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(output.Path())))
            std::filesystem::remove_all(entry.path());
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        model.settleTakes = k.settleTakes;
        model.neverStill = k.neverStill;
        WaitLimits paced = limits;
        paced.pace = k.pace;
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, paced};
        env.read = WindowRequests(view, state, run.Path());
        RunSingleVideoBatch(env);
        ASSERT_EQ(view.RowCount(kSingleVideoList), 3);
        for (int row = 0; row < 3; ++row) EXPECT_EQ(Status(kSingleVideoList, row), "成功");
        took[k.name] = model.clock;
        if (!k.neverStill) {
            EXPECT_TRUE(model.early.empty()) << model.early.front();
            continue;
        }
        // Every input came into a moving window, each after its step's fixed time at least: Ctrl+E 3 s after the
        // editing window, the export click 2 + 3 s after its dialog, the next draft's click 4 s after the list
        // showed again (the first after the countdown).
        ASSERT_EQ(model.early.size(), 9u);
        int lists = 0;
        for (const std::string& input : model.early) {
            const size_t after = input.find(" after ");
            ASSERT_NE(after, std::string::npos) << input;
            const int64_t ms = std::stoll(input.substr(after + 7));
            const std::string what = input.substr(0, after);
            const int64_t least = what == "key 17+69"              ? 3000
                                  : what == "click export 540,406" ? 5000
                                  : what == "click list 288,286"   ? (lists++ == 0 ? 3000 : 4000)
                                                                   : -1;
            EXPECT_GE(ms, least) << input;
            EXPECT_GE(least, 0) << input;
        }
    }
    EXPECT_LT(took["still after 1.2 s"] + 3 * 4000, took["steady, still after 1.2 s"]);
    EXPECT_LE(took["never still"], took["steady, still after 1.2 s"]);
}

// At the quick pace "3秒后开始" comes before the first clip only, and again after 继续 from a pause: the user's
// hand is still on the mouse. At the steady pace before every clip.
TEST_F(SingleVideoBatch, TheCountdownComesBeforeTheFirstClipOnly) {
    struct Case {
        const char* name;
        Pace pace;
        bool pause;  // the user's click while the second clip's draft opens, then 继续
        std::vector<int> counted;  // the rows that counted down, from 1
    } cases[] = {
        {"quick", Pace::Auto, false, {1}},
        {"quick, a pause", Pace::Auto, true, {1, 2}},
        {"steady", Pace::Steady, false, {1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        view.ClearRows(kSingleVideoList);
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) clips.Write(name, MiniMp4(10));
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(output.Path())))
            std::filesystem::remove_all(entry.path());
        RemoveBatchTraces(output.Path(), run.Path());
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        UserInputLatch user([&model] { return model.cursor; });
        model.onSleep = [&, acted = false]() mutable {
            if (acted || !k.pause || std::count(model.log.begin(), model.log.end(), "click list 288,286") != 2) return;
            acted = true;
            user.Heard({HeardInput::Kind::Press, false, {700, 500}});
        };
        WaitLimits paced = limits;
        paced.pace = k.pace;
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, paced};
        env.read = WindowRequests(view, state, run.Path());
        env.userInput = &user;
        env.goOnAfterPause = [] { return true; };
        RunSingleVideoBatch(env);
        for (int row = 0; row < 3; ++row) EXPECT_EQ(Status(kSingleVideoList, row), "成功");
        std::vector<std::string> logs;
        ASSERT_EQ(FindFiles(BatchLogFolder(run.Path()), "*.log", logs, {.fullPaths = true}), 1u);
        const std::string log = ReadBytes(logs[0]);
        std::vector<int> counted;
        for (int row = 1; row <= 3; ++row) {
            const std::string line = "第 " + std::to_string(row) + " 个视频：3秒后开始\r\n";
            if (log.find(line) != std::string::npos) counted.push_back(row);
        }
        EXPECT_EQ(counted, k.counted) << log;
        EXPECT_NE(log.find(std::string("节奏：") + (k.pace == Pace::Steady ? "稳妥" : "自动")), std::string::npos);
    }
}

// The output folder is looked at every 0.5 s: an export is collected within 0.5 s of being complete (its size the
// same for 2 s). At the steady pace, every 2 s.
TEST_F(SingleVideoBatch, AnExportIsCollectedSoonAfterItIsComplete) {
    struct Case {
        Pace pace;
        int64_t exportTakes;
        int64_t most;  // ms from its last byte to its collection
    } cases[] = {
        {Pace::Auto, 4300, 2500}, {Pace::Auto, 5100, 2500}, {Pace::Auto, 6900, 2500}, {Pace::Steady, 4300, 4000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.exportTakes) + (k.pace == Pace::Steady ? " steady" : " quick"));
        const std::string clip = clips.Write("a.mp4", MiniMp4(10));
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(output.Path())))
            std::filesystem::remove_all(entry.path());
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        model.exportTakes = k.exportTakes;
        const std::string product = JoinPath(output.Path(), "a.mp4");
        int64_t clicked = -1, collected = -1;
        model.onSleep = [&] {
            if (clicked < 0 && !model.log.empty() && model.log.back() == "click export 540,406") clicked = model.clock;
            if (collected < 0 && FileExists(product)) collected = model.clock;
        };
        WaitLimits paced = limits;
        paced.pace = k.pace;
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, paced};
        env.read = WindowRequests(view, state, run.Path());
        RunSingleVideoBatch(env);
        ASSERT_EQ(Status(kSingleVideoList, 0), "成功");
        ASSERT_GE(clicked, 0);
        ASSERT_GE(collected, 0);
        const int64_t afterLastByte = collected - (clicked + k.exportTakes);
        EXPECT_GE(afterLastByte, ExportSizeWatch::kSteadyFor.count());
        EXPECT_LE(afterLastByte, k.most);
        if (k.pace == Pace::Steady) EXPECT_GT(afterLastByte, 2500);
    }
}

// Only a complete export of the clip's length made after its export started is its product. A late export
// found during the next clip's wait, whether of another length or begun before that export started, is set
// aside under the late clip's name with the figures, and the next clip waits for its own; a file still
// growing is never renamed; a clip whose wait finds only a file of the wrong length is "成品时长不符".
TEST_F(SingleVideoBatch, OnlyACheckedExportIsAClipsProduct) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::function<void(ModelEditor&)> arrange;
        int clips;
        std::vector<std::string> statuses;  // the start of each row's status
        const char* aside;                  // the file set aside, holding the first row's export, before its name
        std::vector<std::string> remark;    // parts of the first row's remark
    } cases[] = {
        {"a late export of another length while the next export runs",
         [](ModelEditor& m) {
             m.lateExportTakes = 45'000;  // the next export starts 42 s after this one
             m.lateExportLengthUs = 8'200'000;
         },
         2, {"导出超时", "成功"}, "超时导出-", {"超时后导出的视频已移到：", "时长不符", "实际 8.20 秒"}},
        {"a late export of the same length begun before the next export started",
         [](ModelEditor& m) {
             m.lateExportTakes = 45'000;  // the next export starts 42 s after this one
             m.lateExportWrites = 14'000;
             // The clock the file's making is told by is the system's: let it see the next export start later.
             m.onExportMade = [](bool late) {
                 if (late) std::this_thread::sleep_for(2500ms);
             };
         },
         2, {"导出超时", "成功"}, "超时导出-", {"超时后导出的视频已移到：", "创建早于本次导出开始"}},
        {"a whole MP4 that still grows",
         [](ModelEditor& m) { m.exportTailAfter = 1500; }, 2, {"成功", "成功"}, "", {}},
        {"only a file of the wrong length",
         [](ModelEditor& m) { m.exportLengthUs = 8'200'000; }, 1, {"成品时长不符（预期 ", "成功"}, "待检查-",
         {"不是本视频的成品，已移到：", "时长不符", "实际 8.20 秒"}},
    };
    limits.exportSeconds = 20;
    limits.pace = Pace::Steady;  // the late exports are timed by the fixed waits
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const TempFolder* folder : {&clips, &output})
            for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(folder->Path())))
                std::filesystem::remove_all(entry.path());
        for (int i = 0; i < k.clips; ++i) clips.Write(std::string(1, static_cast<char>('a' + i)) + ".mp4", MiniMp4(10));
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        model.exportTakes = 15'000;
        k.arrange(model);
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        RunSingleVideoBatch(env);
        ASSERT_EQ(view.RowCount(kSingleVideoList), k.clips);
        const std::string first = view.Cell(kSingleVideoList, 0, 1);
        for (int row = 0; row < k.clips; ++row) {
            const std::string clip = view.Cell(kSingleVideoList, row, 1);
            EXPECT_TRUE(Status(kSingleVideoList, row).starts_with(k.statuses[static_cast<size_t>(row)]))
                << Status(kSingleVideoList, row);
            if (k.statuses[static_cast<size_t>(row)] == "成功")
                EXPECT_TRUE(Product(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")).starts_with("clip=" + clip + ";"))
                    << clip;
        }
        if (k.statuses[0] != "成功") {
            // The figures: the draft's length as the row shows it, and the file's.
            const std::string expected = view.Cell(kSingleVideoList, 0, 3);
            EXPECT_EQ(Status(kSingleVideoList, 0).find("成品时长不符") == 0,
                      Status(kSingleVideoList, 0).find("实际 8.20 秒") != std::string::npos);
            EXPECT_FALSE(expected.empty());
        }
        std::vector<std::string> left;
        EXPECT_EQ(FindFiles(output.Path(), "带货模板*.mp4", left), 0u) << left[0];
        const auto report = Report();
        ASSERT_EQ(report.size(), static_cast<size_t>(k.clips + 1));
        if (*k.aside) {
            const std::string aside = JoinPath(
                output.Path(), k.aside + FileNameOf(first) + (k.statuses[0] == "导出超时" ? "" : "-时长不符") + ".mp4");
            EXPECT_TRUE(Product(aside).starts_with("clip=" + first + ";")) << aside;
            EXPECT_NE(report[1][9].find(aside), std::string::npos) << report[1][9];
        }
        for (const std::string& part : k.remark) EXPECT_NE(report[1][9].find(part), std::string::npos) << report[1][9];
        if (k.clips > 1) EXPECT_EQ(report[2][9], "");
    }
}

// Clips named like the template have products that look like its exports: each keeps its own, and none is
// moved aside by a later clip's export. A product of that name from before is an old export, renamed first.
TEST_F(SingleVideoBatch, AProductNamedLikeTheTemplateIsNeverTakenForAnExport) {
    std::vector<std::string> all;
    for (const char* name : {"带货模板 甲.mp4", "带货模板 乙.mp4", "带货模板 丙.mp4"})
        all.push_back(clips.Write(name, MiniMp4(10)));
    output.Write("带货模板 丙.mp4", "an old export");
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 3);
    for (int row = 0; row < 3; ++row) {
        const std::string clip = view.Cell(kSingleVideoList, row, 1);
        EXPECT_EQ(Status(kSingleVideoList, row), "成功") << clip;
        EXPECT_TRUE(Product(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")).starts_with("clip=" + clip + ";"))
            << clip;
    }
    std::vector<std::string> aside;
    EXPECT_EQ(FindFiles(output.Path(), "遗留导出-*", aside), 0u) << aside[0];
    EXPECT_EQ(ReadBytes(JoinPath(output.Path(), "成品带货模板 丙.mp4")), "an old export");
}

TEST_F(SingleVideoBatch, AFailureInAClipMarksItsRowAndEndsTheBatch) {
    // Not ISO media inside: their durations are ffprobe's to read.
    const std::string matroska = "\x1A\x45\xDF\xA3" + std::string(60, '\0');
    clips.Write("a.mp4", matroska);
    clips.Write("b.mp4", matroska);
    runner.failure = "无法启动 ffprobe.exe";
    BatchEnvironment env = Env();
    RunSingleVideoBatch(env);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 2);
    EXPECT_EQ(Status(kSingleVideoList, 0), "出错：无法启动 ffprobe.exe");
    EXPECT_EQ(Status(kSingleVideoList, 1), "未处理（批量已停止）");
    EXPECT_TRUE(editor.log.empty());
}

// A set-up that cannot succeed: one message that says what to fix, no row, no input, the template untouched.
TEST_F(SingleVideoBatch, ABatchThatCannotSucceedDoesNotStart) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const std::string missing = JoinPath(output.Path(), "不存在");
    const Case cases[] = {
        {"no material folder", [this] { view.texts[Control::编辑框_单视频素材文件夹] = ""; },
         "请先选择素材文件夹（单视频替换编辑）"},
        {"a material folder that is gone", [&] { view.texts[Control::编辑框_单视频素材文件夹] = missing; },
         "素材文件夹（单视频替换编辑）不存在：" + missing},
        {"no output folder", [this] { view.texts[Control::编辑框_单视频成品] = ""; },
         "保存文件夹（全局设置选项）为空：请填写剪映的导出文件夹"},
        {"an output folder that is gone", [&] { view.texts[Control::编辑框_单视频成品] = missing; },
         "保存文件夹（全局设置选项）不存在：" + missing},
        {"a move-to folder that is gone", [&] { view.texts[Control::编辑框_移动目标] = missing; },
         "移动到文件夹（全局设置选项）不存在：" + missing},
        {"no clip", [this] { std::filesystem::remove(ToFsPath(JoinPath(clips.Path(), "a.mp4"))); },
         "素材文件夹（单视频替换编辑）里没有 .mp4 视频"},
        {"never analysed", [this] { state.Update([](TemplateFigures& f) { f = {}; }); }, "请先读取模板数据"},
        {"no draft chosen", [this] { view.SelectItem(Control::组合框_草稿箱, -1); },
         "请先在“要操作的草稿箱”里选择模板草稿，再点击“读取数据：”"},
        {"another draft chosen since",
         [this] {
             view.AddItem(Control::组合框_草稿箱, "别的草稿");
             view.SelectItem(Control::组合框_草稿箱, 1);
         },
         "请先读取模板数据：读取的是草稿【带货模板】，现在要用的是【别的草稿】。请点击“读取数据：”"},
    };
    const auto texts = view.texts;
    const auto figures = state.Current();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        view.texts = texts;
        state.Update([&](TemplateFigures& f) { f = *figures; });
        view.SelectItem(Control::组合框_草稿箱, 0);
        clips.Write("a.mp4", MiniMp4(10));
        view.messages.clear();
        editor.log.clear();
        k.arrange();
        BatchEnvironment env = Env();
        RunSingleVideoBatch(env);
        EXPECT_EQ(view.messages, std::vector<std::string>{"信息：|" + k.message});
        EXPECT_EQ(view.RowCount(kSingleVideoList), 0);
        EXPECT_TRUE(editor.log.empty());
        EXPECT_EQ(ReadBytes(ContentFile()), original);
    }
}

class MattingBatch : public SingleVideoBatch {
protected:
    void SetUp() override {
        SingleVideoBatch::SetUp();
        testing::CopyFixtureDraft(drafts, "plemora");
        CheckMattingTemplate(view, state, drafts.Path());
        view.messages.clear();
        editor = std::make_unique<ModelEditor>(JoinPath(JoinPath(drafts.Path(), "plemora"), "draft_content.json"),
                                               "plemora", output.Path());
        editor->describe = [](const DraftDocument& d) {
            return "clip=" + d.GetText("//materials.videos[2].path") +
                   ";background=" + d.GetText("//materials.videos[1].path");
        };
        view.texts[Control::编辑框_抠图素材] = clips.Path();
        view.texts[Control::编辑框_抠图背景] = backgrounds.Path();
    }
    BatchEnvironment MattingEnv() {
        BatchEnvironment env{view, *editor, runner, state, run.Path(), Cache(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        return env;
    }
    std::string Cache() const { return cache.Folder("JianyingPro/User Data/Cache/matting"); }
    TempFolder backgrounds, cache;
    std::unique_ptr<ModelEditor> editor;
};

TEST_F(MattingBatch, WaitsForMattingAndCleansTheCache) {
    const std::string a = clips.Write("跳舞 a.mp4", MiniMp4(30)), b = clips.Write("b.mp4", MiniMp4(1.5));
    const std::string bg = backgrounds.Write("海边.jpg", "j"), bg2 = backgrounds.Write("山.png", "p");
    backgrounds.Write("notes.txt", "x");
    cache.Write("JianyingPro/User Data/Cache/matting/job/frame.png", "x");
    view.checks[Control::选择框_清理缓存] = true;
    editor->MattingTakes(15000);
    BatchEnvironment env = MattingEnv();
    RunMattingBatch(env);
    ASSERT_EQ(view.RowCount(kMattingList), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(view.Cell(kMattingList, row, 4), "成功");
        const std::string clip = view.Cell(kMattingList, row, 1);
        const std::string product = Product(JoinPath(output.Path(), FileNameOf(clip, true)));
        EXPECT_TRUE(product == "clip=" + clip + ";background=" + bg || product == "clip=" + clip + ";background=" + bg2)
            << product;
        EXPECT_EQ(view.Cell(kMattingList, row, 3), clip == a ? "28" : "1.5");
    }
    // The export was asked for again until matting had finished.
    EXPECT_GE(std::count(editor->log.begin(), editor->log.end(), "refused: matting"), 2);
    EXPECT_TRUE(ListSubfolders(Cache(), true).empty());
    EXPECT_EQ(view.texts[Control::按钮15], "清理完成");
    EXPECT_TRUE(FileExists(JoinPath(JoinPath(run.Path(), "已使用素材"), "b.mp4")));  // a move-to folder was prepared
}

// The export is asked for every 2 s while the editor's matting runs; its beginning, a new file in the output
// folder, is seen within 0.5 s (at the steady pace only at the next 2 s).
TEST_F(MattingBatch, TheExportsBeginningIsSeenWithinHalfASecond) {
    backgrounds.Write("海边.jpg", "j");
    for (const Pace pace : {Pace::Auto, Pace::Steady}) {
        SCOPED_TRACE(pace == Pace::Steady ? "steady" : "quick");
        view.ClearRows(kMattingList);
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(output.Path())))
            std::filesystem::remove_all(entry.path());
        clips.Write("a.mp4", MiniMp4(10));
        editor = std::make_unique<ModelEditor>(JoinPath(JoinPath(drafts.Path(), "plemora"), "draft_content.json"),
                                               "plemora", output.Path());
        editor->MattingTakes(9000);
        editor->exportTakes = 600;  // its file comes 200 ms after the click the editor takes
        int64_t made = -1, seen = -1;
        editor->onExportMade = [&](bool) { made = editor->clock; };
        editor->onSleep = [&] {
            if (made >= 0 && seen < 0) seen = editor->clock;
        };
        limits.pace = pace;
        BatchEnvironment env = MattingEnv();
        RunMattingBatch(env);
        ASSERT_EQ(view.Cell(kMattingList, 0, 4), "成功");
        EXPECT_GE(std::count(editor->log.begin(), editor->log.end(), "refused: matting"), 1);
        ASSERT_GE(made, 0);
        if (pace == Pace::Auto) {
            EXPECT_LE(seen - made, 500);
        } else {
            EXPECT_GT(seen - made, 1000);
        }
    }
}

TEST_F(MattingBatch, ABatchThatCannotSucceedDoesNotStart) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"no background folder", [this] { view.texts[Control::编辑框_抠图背景] = ""; },
         "请先选择背景图片文件夹（视频抠图换背景）"},
        {"no picture", [] {}, "背景图片文件夹（视频抠图换背景）里没有图片（.jpg、.png）"},
        {"the single-video template read last",
         [this] {
             backgrounds.Write("海.jpg", "j");
             AnalyseTemplate(view, state, drafts.Path(), view.Text(Control::组合框_草稿箱));
         },
         "请先读取模板数据：读取的是草稿【带货模板】，现在要用的是【plemora】。请点击“检测模板”"},
    };
    const auto texts = view.texts;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        view.texts = texts;
        clips.Write("a.mp4", MiniMp4(10));
        view.messages.clear();
        k.arrange();
        BatchEnvironment env = MattingEnv();
        RunMattingBatch(env);
        EXPECT_EQ(view.messages, std::vector<std::string>{"信息：|" + k.message});
        EXPECT_EQ(view.RowCount(kMattingList), 0);
        EXPECT_TRUE(editor->log.empty());
    }
}

// A folder of recordings through the single-video template and the editor's speech recognition.
class SubtitleBatch : public SingleVideoBatch {
protected:
    void SetUp() override {
        SingleVideoBatch::SetUp();
        view.texts[Control::编辑框7] = clips.Path();
        view.checks[Control::单选框12] = false;
        view.checks[Control::单选框9] = true;  // srt
        view.checks[Control::单选框_普通识别] = true;
    }
    std::map<std::string, int> RowsByName() {
        std::map<std::string, int> rows;
        for (int row = 0; row < view.RowCount(kSubtitleList); ++row) rows[view.Cell(kSubtitleList, row, 2)] = row;
        return rows;
    }
    std::string Cell(int row, SubtitleColumn column) { return view.Cell(kSubtitleList, row, static_cast<int>(column)); }
};

TEST_F(SubtitleBatch, RecordingsBecomeSubtitleFilesOfTheirOwnSpeech) {
    const std::string talk = clips.Write("访谈 一.mp4", MiniMp4(10)), song = clips.Write("歌😀.MP3", "2");
    const std::string bad = clips.Write("坏.wav", "3");
    clips.Write("说明.txt", "not a medium");
    const std::string older = clips.Write("访谈 一.mp4.srt", "made before");
    runner.durations = {{"歌😀.MP3", "4"}};
    BatchEnvironment env = Env();
    RunSubtitleBatch(env);

    const auto rows = RowsByName();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Cell(rows.at("坏.wav"), SubtitleColumn::Note), "时长读取失败");
    EXPECT_EQ(Cell(rows.at("坏.wav"), SubtitleColumn::VideoPath), bad);
    EXPECT_EQ(ReadBytes(older), "made before");
    for (const auto& [name, media] : {std::pair{"访谈 一.mp4", talk}, std::pair{"歌😀.MP3", song}}) {
        SCOPED_TRACE(name);
        const int row = rows.at(name);
        const std::string file = Cell(row, SubtitleColumn::SubtitleFile);
        EXPECT_EQ(file, media == talk ? media + " (2).srt" : media + ".srt");
        const std::string srt = ReadBytes(file);
        // Only what the editor heard: one cue every 2.5 s of the fitted draft, none of the template's own texts.
        size_t cues = 0;
        for (size_t at = srt.find(" --> "); at != std::string::npos; at = srt.find(" --> ", at + 1)) ++cues;
        EXPECT_GE(cues, 1u);
        EXPECT_EQ(Cell(row, SubtitleColumn::Note), "成功（" + std::to_string(cues) + " 条）");
        EXPECT_TRUE(srt.starts_with("1\r\n00:00:00,000 --> 00:00:02,500\r\n第1句\r\n")) << srt;
        EXPECT_EQ(srt.find("默认文本"), std::string::npos) << srt;
        EXPECT_EQ(srt.find('<'), std::string::npos) << srt;
    }
    // Nothing was exported, the recordings stay, and the template is as the user made it.
    EXPECT_TRUE(std::filesystem::is_empty(ToFsPath(output.Path())));
    EXPECT_TRUE(FileExists(talk));
    EXPECT_EQ(std::count(editor.log.begin(), editor.log.end(), "key 17+69"), 0);
    EXPECT_EQ(ReadBytes(ContentFile()), original);
    // The report lies with the recordings and names each subtitle file.
    std::vector<std::string> reports;
    ASSERT_EQ(FindFiles(clips.Path(), "批量报告-*.csv", reports, {.fullPaths = true}), 1u);
    const std::string report = ReadBytes(reports[0]);
    EXPECT_TRUE(
        report.starts_with("\xEF\xBB\xBF序号,视频路径,视频文件名,字幕,说明,开始时间,结束时间,成品路径,备注\r\n"));
    EXPECT_NE(report.find(song + ".srt,\r\n"), std::string::npos) << report;
}

TEST_F(SubtitleBatch, WhatTheEditorDoesNotFinishEndsTheRowOrTheBatch) {
    struct Case {
        const char* name;
        std::function<void(ModelEditor&, std::stop_source&)> arrange;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {"nothing heard",
         [](ModelEditor& m, std::stop_source&) { m.recognitionHearsNothing = true; },
         {"未识别到字幕", "未识别到字幕"}},
        {"recognition that never ends",
         [](ModelEditor& m, std::stop_source&) { m.recognitionHangs = true; },
         {"字幕识别超时", "连续超时，已停止"}},
        {"a stop during the first recording's recognition",
         [](ModelEditor& m, std::stop_source& stop) {
             m.onSleep = [&m, &stop] {
                 if (!m.log.empty() && m.log.back() == "click editing 193,246") stop.request_stop();
             };
         },
         {"已停止", "未处理（批量已停止）"}},
    };
    limits.recognitionSeconds = 30;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        view.ClearRows(kSubtitleList);
        for (const char* name : {"a.mp4", "b.mp4"}) clips.Write(name, MiniMp4(10));
        std::stop_source stop;
        ModelEditor model{ContentFile(), "带货模板", output.Path()};
        k.arrange(model, stop);
        BatchEnvironment env{view, model, runner, state, run.Path(), run.Path(), stop.get_token(), limits};
        env.read = WindowRequests(view, state, run.Path());
        env.restart = DefaultSettings().restart;
        RunSubtitleBatch(env);
        ASSERT_EQ(view.RowCount(kSubtitleList), static_cast<int>(k.statuses.size()));
        for (int row = 0; row < view.RowCount(kSubtitleList); ++row) {
            EXPECT_TRUE(Cell(row, SubtitleColumn::Note).starts_with(k.statuses[static_cast<size_t>(row)]))
                << Cell(row, SubtitleColumn::Note);
            EXPECT_EQ(Cell(row, SubtitleColumn::SubtitleFile), "");
        }
        std::vector<std::string> written;
        EXPECT_EQ(FindFiles(clips.Path(), "*.srt", written), 0u);
        // Put back now, or (the editor still holding the draft after a stop) at the next start.
        RestoreAbandonedTemplates(drafts.Path());
        EXPECT_EQ(ReadBytes(ContentFile()), original);
    }
}

TEST_F(SubtitleBatch, DoesNotStartWithoutWhatItNeeds) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"no folder", [this] { view.texts[Control::编辑框7] = ""; }, "请先选择视频或音频素材文件夹（剪映字幕提取）"},
        {"a folder that is gone", [this] { view.texts[Control::编辑框7] = JoinPath(clips.Path(), "无"); },
         "视频或音频素材文件夹（剪映字幕提取）不存在：" + JoinPath(clips.Path(), "无")},
        {"no recording", [this] { clips.Write("a.txt", "x"); },
         "视频或音频素材文件夹（剪映字幕提取）里没有视频或音频文件（mp4、mov、mkv、avi、mp3、wav、m4a、aac、flac）"},
        {"no analysis",
         [this] {
             clips.Write("a.mp3", "x");
             state.Update([](TemplateFigures& figures) { figures = TemplateFigures{}; });
         },
         "请先读取模板数据"},
    };
    const auto texts = view.texts;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        view.texts = texts;
        view.messages.clear();
        k.arrange();
        BatchEnvironment env = Env();
        RunSubtitleBatch(env);
        EXPECT_EQ(view.messages, std::vector<std::string>{"信息：|" + k.message});
        EXPECT_EQ(view.RowCount(kSubtitleList), 0);
        EXPECT_TRUE(editor.log.empty());
    }
}

// Without ffprobe.exe the formats read here need nothing: the batch runs, and a recording of another format
// says what it needs and where to put it. Only when no recording can be measured is the batch refused, with
// the component fetched where it can be.
TEST_F(SubtitleBatch, WithoutFfprobeOnlyTheOtherFormatsNeedIt) {
    std::filesystem::remove(ToFsPath(ProbeToolPath(run.Path())));
    clips.Write("访谈.mp4", MiniMp4(10));
    clips.Write("录音.WAV", testing::MiniWav(4));
    clips.Write("歌.mp3", testing::MiniMp3(4));
    clips.Write("片段.mkv", "\x1A\x45\xDF\xA3");
    BatchEnvironment env = Env();
    RunSubtitleBatch(env);
    ASSERT_EQ(view.RowCount(kSubtitleList), 4);
    const auto rows = RowsByName();
    for (const char* name : {"访谈.mp4", "录音.WAV", "歌.mp3"}) {
        EXPECT_TRUE(Cell(rows.at(name), SubtitleColumn::Note).starts_with("成功（")) << name;
        EXPECT_TRUE(FileExists(Cell(rows.at(name), SubtitleColumn::SubtitleFile))) << name;
    }
    EXPECT_EQ(Cell(rows.at("片段.mkv"), SubtitleColumn::Note),
              "时长读取失败：这种格式（.mkv）需要 ffprobe.exe 才能读取时长，请把它放到 " + JoinPath(run.Path(), "bin"));
    // The log box says what to do about it, once.
    const std::string log = view.texts[Control::编辑框_显示日志];
    const std::string advice = "需要组件 ffprobe.exe：素材 片段.mkv 的格式（.mkv）要用它才能读取时长";
    ASSERT_NE(log.find(advice), std::string::npos) << log;
    EXPECT_EQ(log.find("需要组件 ffprobe.exe："), log.rfind("需要组件 ffprobe.exe：")) << log;
    EXPECT_NE(log.find("Plemora.exe 旁边的文件夹 " + JoinPath(run.Path(), "bin")), std::string::npos) << log;

    // Recordings that all need it: refused, and the component fetched when a checked source is configured.
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "a source to fetch from" : "no source");
        TempFolder only;
        only.Write("歌.flac", "fLaC");
        view.texts[Control::编辑框7] = only.Path();
        view.messages.clear();
        view.ClearRows(kSubtitleList);
        int fetched = 0;
        BatchEnvironment refused = Env();
        if (configured) refused.component = {"https://example.invalid/ffprobe.exe", "ab12"};
        refused.fetchProbeTool = [&] { ++fetched; };
        RunSubtitleBatch(refused);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0],
                  "信息：|" + MissingProbeMessage(run.Path(), refused.component, JoinPath(only.Path(), "歌.flac")));
        EXPECT_EQ(view.RowCount(kSubtitleList), 0);
        EXPECT_EQ(fetched, configured ? 1 : 0);
    }
}

}  // namespace
}  // namespace plemora
