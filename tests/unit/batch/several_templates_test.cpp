// A single-video batch over several templates: each clip rewritten from its own template, exactly as a batch of
// that template alone would, and every template the user's again however the batch ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <regex>

#include "app/settings.h"
#include "app/batch_request_reader.h"
#include "batch/batch_plan.h"
#include "batch/batch_runs.h"
#include "preview/dry_run.h"
#include "preview/preview_runs.h"
#include "batch/template_keeper.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/file_search.h"
#include "draft_builder.h"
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
using testing::StandInProbe;
using testing::TempFolder;

constexpr const char* kNames[] = {"带货模板", "样例模板", "展示模板"};

class SeveralTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        testing::CopyFixtureDraft(drafts, kNames[0]);
        ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(drafts.Path(), kNames[1]), draftgen::SampleTemplate("D:/样例")));
        ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(drafts.Path(), kNames[2]), draftgen::ShowcaseTemplate("D:/展示")));
        for (const char* name : kNames) {
            originals[name] = ReadBytes(ContentFile(name));
            editor.AddDraft(ContentFile(name), name);
        }
        view.texts[Control::编辑框_单视频素材文件夹] = clips.Path();
        view.texts[Control::编辑框_单视频成品] = output.Path();
        view.checks[Control::单选框_不处理] = true;
        view.checks[Control::选择框_显示进度] = false;
        for (int i = 0; i < 5; ++i)
            clips.Write(std::string(1, static_cast<char>('a' + i)) + ".mp4", MiniMp4(4 + 3 * i));
    }
    std::string ContentFile(const std::string& name) const {
        return JoinPath(JoinPath(drafts.Path(), name), "draft_content.json");
    }
    // The choice as the dialog leaves it, read as 读取数据 reads it.
    void Choose(size_t count, TemplateOrder order, uint32_t seed = 0, std::map<size_t, int> materials = {}) {
        TemplateChoice choice{.order = order, .seed = seed};
        for (size_t i = 0; i < count; ++i) choice.templates.push_back({.draft = kNames[i], .materialIndex = materials[i]});
        state.SetChoice(choice);
        AnalyseChosenTemplates(view, state, drafts.Path(), {});
    }
    // The page's one template, as before several could be chosen.
    void ChooseOne(TemplateState& one, const std::string& name) {
        view.ClearItems(Control::组合框_草稿箱);
        view.AddItem(Control::组合框_草稿箱, name);
        view.SelectItem(Control::组合框_草稿箱, 0);
        AnalyseTemplate(view, one, drafts.Path(), view.Text(Control::组合框_草稿箱));
        view.SelectItem(Control::组合框_待替换素材, 0);
    }
    void Run(std::stop_token stop = {}) { Run(state, editor, stop); }
    void Run(TemplateState& with, ModelEditor& desktop, std::stop_token stop = {}) {
        desktop.SeeDrafts();
        BatchEnvironment env{view, desktop, runner, with, run.Path(), {}, stop, limits};
        env.read = WindowRequests(view, with, run.Path());
        RunSingleVideoBatch(env);
    }
    void ExpectTemplatesBack() {
        for (const char* name : kNames) {
            EXPECT_EQ(ReadBytes(ContentFile(name)), originals[name]) << name;
            EXPECT_FALSE(FileExists(ContentFile(name) + std::string(kKeptTemplateSuffix))) << name;
        }
    }
    std::vector<std::string> TemplateColumn() {
        std::vector<std::string> column;
        for (int row = 0; row < view.RowCount(kSingleVideoList); ++row)
            column.push_back(view.Cell(kSingleVideoList, row, BatchColumn::Template));
        return column;
    }
    // Each clip's name, and the draft the editor opened for it.
    std::map<std::string, std::string> OpenedByClip() {
        std::map<std::string, std::string> byClip;
        for (size_t i = 0; i < editor.openedDrafts.size(); ++i)
            byClip[FileNameOf(view.Cell(kSingleVideoList, static_cast<int>(i), BatchColumn::ClipPath))] =
                editor.openedDrafts[i];
        return byClip;
    }

    TempFolder drafts, clips, output, run;
    std::map<std::string, std::string> originals;
    WaitLimits limits = DefaultSettings().limits;
    FakeMainView view;
    TemplateState state;
    StandInProbe runner;
    ModelEditor editor{ContentFile(kNames[0]), kNames[0], output.Path()};
};

TEST_F(SeveralTemplates, ClipsTakeTurnsAndEachIsWhatItsTemplateAloneMakes) {
    Choose(2, TemplateOrder::Turns);
    Run();
    const std::vector<std::string> turns{kNames[0], kNames[1], kNames[0], kNames[1], kNames[0]};
    EXPECT_EQ(editor.opened, turns);
    EXPECT_EQ(TemplateColumn(), turns);
    // Each product is its own clip's (the clips come in the file system's order).
    for (int row = 0; row < view.RowCount(kSingleVideoList); ++row) {
        const std::string clip = view.Cell(kSingleVideoList, row, BatchColumn::ClipPath);
        EXPECT_EQ(view.Cell(kSingleVideoList, row, BatchColumn::Status), "成功");
        EXPECT_NE(ReadBytes(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")).find(clip), std::string::npos) << clip;
    }
    EXPECT_EQ(view.balloons.back(),
              "完成 5 个，失败 0 个，跳过 0 个\r\n【带货模板】完成 3 个，失败 0 个，跳过 0 个\r\n"
              "【样例模板】完成 2 个，失败 0 个，跳过 0 个");
    // The report names each clip's template.
    std::vector<std::string> reports;
    FindFiles(output.Path(), "批量报告-*.csv", reports, {.fullPaths = true});
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = ReadBytes(reports[0]);
    EXPECT_NE(report.find(",状态,模板,"), std::string::npos);
    EXPECT_NE(report.find(",成功,样例模板,"), std::string::npos);
    ExpectTemplatesBack();

    // Each clip's draft is byte for byte what a batch of its template alone writes for it.
    const auto several = OpenedByClip();
    std::map<std::string, std::string> templateOf;
    for (int row = 0; row < view.RowCount(kSingleVideoList); ++row)
        templateOf[FileNameOf(view.Cell(kSingleVideoList, row, BatchColumn::ClipPath))] = TemplateColumn()[row];
    std::map<std::string, std::map<std::string, std::string>> alone;
    for (const char* name : {kNames[0], kNames[1]}) {
        for (const char* clip : {"a", "b", "c", "d", "e"})
            std::filesystem::remove(ToFsPath(JoinPath(output.Path(), std::string(clip) + ".mp4")));
        editor.openedDrafts.clear();
        view.ClearRows(kSingleVideoList);
        TemplateState one;
        ChooseOne(one, name);
        Run(one, editor);
        alone[name] = OpenedByClip();
    }
    for (const auto& [clip, draft] : several) {
        SCOPED_TRACE(clip);
        const std::string& own = templateOf.at(clip);
        // Whole drafts: compared, not printed.
        EXPECT_TRUE(draft == alone[own].at(clip));
        EXPECT_FALSE(draft == alone[own == kNames[0] ? kNames[1] : kNames[0]].at(clip));
    }
    ExpectTemplatesBack();
}

// 随机 with a seed draws the same templates in the dry run, in the batch and on every machine.
TEST_F(SeveralTemplates, ASeedDrawsTheSameTemplatesInTheDryRunAndTheBatch) {
    Choose(3, TemplateOrder::Random, 20261215);
    // 读取数据: a line per template.
    const std::string log = view.Text(Control::编辑框_显示日志);
    EXPECT_TRUE(log.starts_with("读取 3 个模板（随机）：\r\n模板 1【带货模板】时长 ")) << log;
    EXPECT_NE(log.find("\r\n模板 3【展示模板】时长 12 秒，待替换素材：D:/展示/口播.mp4\r\n"), std::string::npos) << log;
    std::vector<std::string> pages;
    BatchEnvironment env{view, editor, runner, state, run.Path(), {}, {}, limits};
    env.read = WindowRequests(view, state, run.Path());
    RunSingleVideoPreview(env, [&](const std::string& page) { pages.push_back(page); });
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = ReadBytes(pages[0]);
    std::filesystem::remove(ToFsPath(pages[0]));
    std::vector<std::string> shown;
    const std::regex line("<p class=\"line\">模板：([^ <]+) · ");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), line); it != std::sregex_iterator(); ++it)
        shown.push_back((*it)[1]);
    EXPECT_TRUE(editor.log.empty());

    Run();
    // The seed's draws, as std::mt19937 gives them everywhere.
    const std::vector<std::string> drawn{kNames[0], kNames[1], kNames[2], kNames[0], kNames[2]};
    EXPECT_EQ(editor.opened, drawn);
    EXPECT_EQ(TemplateColumn(), drawn);
    EXPECT_EQ(shown, drawn);
    EXPECT_NE(page.find("3 个，随机（随机种子 20261215）"), std::string::npos);
    ExpectTemplatesBack();
}

// However the batch ends, every template is the user's again: at its end, or at the next start when the editor
// still held a draft open.
TEST_F(SeveralTemplates, EveryTemplateComesBackByteForByte) {
    struct Case {
        const char* name;
        std::function<void(ModelEditor&, std::stop_source&)> arrange;
        size_t opened;  // drafts the editor opened before the end
        bool atNextStart;
    };
    const Case cases[] = {
        {"stopped after the second clip's export",
         [](ModelEditor& editor, std::stop_source& stop) {
             editor.onSleep = [&editor, &stop] {
                 if (editor.opened.size() == 2 && editor.log.back() == "close editing") stop.request_stop();
             };
         },
         2, false},
        {"failed: the editor went away", [](ModelEditor& editor, std::stop_source&) {
             editor.onSleep = [&editor] {
                 if (editor.opened.size() == 3) editor.CloseAll();
             };
         },
         3, false},
        {"the editor kept a draft open (as if killed)",
         [](ModelEditor& editor, std::stop_source& stop) {
             editor.refuseToClose = true;
             // Stopped while the editing window will not close, before a restart would end the editor holding it.
             editor.onSleep = [&editor, &stop] {
                 if (std::count(editor.log.begin(), editor.log.end(), "close editing") >= 5) stop.request_stop();
             };
         },
         1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ModelEditor editor(ContentFile(kNames[0]), kNames[0], output.Path());
        for (const char* name : kNames) editor.AddDraft(ContentFile(name), name);
        view.ClearRows(kSingleVideoList);
        Choose(3, TemplateOrder::Turns);
        std::stop_source stop;
        k.arrange(editor, stop);
        Run(state, editor, stop.get_token());
        EXPECT_EQ(editor.opened.size(), k.opened);
        if (k.atNextStart) {
            // Only the draft the editor holds waits for the next start; the others went back at the end.
            for (const char* name : kNames) {
                EXPECT_EQ(FileExists(ContentFile(name) + std::string(kKeptTemplateSuffix)),
                          name == editor.opened.back())
                    << name;
            }
            EXPECT_EQ(RestoreAbandonedTemplates(drafts.Path()), std::vector<std::string>{editor.opened.back()});
        }
        ExpectTemplatesBack();
        std::vector<std::string> products;
        FindFiles(output.Path(), "*", products, {.fullPaths = true});
        for (const std::string& product : products) std::filesystem::remove(ToFsPath(product));
    }
}

// A template that cannot serve is named before anything is written: one not read, or one whose material is of
// the other kind than the clips.
TEST_F(SeveralTemplates, ThePreflightNamesATemplateThatCannotServe) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"unreadable",
         [this] {
             drafts.Write(std::string(kNames[1]) + "/draft_content.json", "{\"tracks\": [");
             Choose(2, TemplateOrder::Turns);
         },
         "模板【样例模板】不能使用：草稿读取失败：" + ContentFile(kNames[1]) +
             "。请检查后点击“读取数据：”，或在“多个模板…”里去掉它"},
        {"a still picture for video clips",
         [this] { Choose(3, TemplateOrder::Turns, 0, {{2, 1}}); },  // 展示模板's 封面.png
         "模板【展示模板】要替换的素材是图片（D:/展示/封面.png），而素材文件夹里要用的是视频。请在“多个模板…”里为它选择"
         "视频素材，或去掉它"},
        {"gone since it was read: the ones kept already go back",
         [this] {
             Choose(3, TemplateOrder::Turns);
             std::filesystem::remove(ToFsPath(ContentFile(kNames[2])));
         },
         "模板【展示模板】的草稿不能备份，批量处理没有开始："},
        {"never read",
         [this] {
             state.SetChoice({.templates = {{.draft = kNames[0]}, {.draft = kNames[1]}}});
         },
         "模板【带货模板】还没有读取。请检查后点击“读取数据：”，或在“多个模板…”里去掉它"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* name : kNames) drafts.Write(std::string(name) + "/draft_content.json", originals[name]);
        view.messages.clear();
        k.arrange();
        Run();
        ASSERT_FALSE(view.messages.empty());
        EXPECT_NE(view.messages[0].find(k.message), std::string::npos) << view.messages[0];
        EXPECT_EQ(view.RowCount(kSingleVideoList), 0);
        EXPECT_TRUE(editor.log.empty());
        for (const char* name : {kNames[0], kNames[1]}) {
            if (std::string(k.name) != "unreadable") EXPECT_EQ(ReadBytes(ContentFile(name)), originals[name]);
            EXPECT_FALSE(FileExists(ContentFile(name) + std::string(kKeptTemplateSuffix)));
        }
    }
}

// A clip whose work fails ends the dry run where the batch would stop, whichever template's clip it is: the page
// holds the clips before it in the batch's order, numbered as the batch numbers them.
TEST_F(SeveralTemplates, ADryRunOfSeveralStopsWhereTheBatchWould) {
    clips.Write("坏.mp4", "\x1A\x45\xDF\xA3" + std::string(60, '\0'));  // not ISO media: ffprobe's to read
    run.Write("bin/ffprobe.exe", "MZ");
    runner.failure = "无法启动 ffprobe.exe";
    Choose(2, TemplateOrder::Turns);
    const std::vector<std::string> order = FindSingleVideoClips(ReadSingleVideoRequest(view, state, run.Path())).clips;
    const auto bad = std::find(order.begin(), order.end(), JoinPath(clips.Path(), "坏.mp4"));
    ASSERT_NE(bad, order.end());
    const int failing = static_cast<int>(bad - order.begin()) + 1;
    std::vector<std::string> pages;
    BatchEnvironment env{view, editor, runner, state, run.Path(), {}, {}, limits};
    env.read = WindowRequests(view, state, run.Path());
    RunSingleVideoPreview(env, [&](const std::string& page) { pages.push_back(page); });
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = ReadBytes(pages[0]);
    std::vector<int> shown;
    const std::regex section("<section class=\"clip[^\"]*\" id=\"c([0-9]+)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), section); it != std::sregex_iterator(); ++it)
        shown.push_back(std::stoi((*it)[1]));
    std::vector<int> expected(static_cast<size_t>(failing));
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(shown, expected);
    EXPECT_NE(page.find("第 " + std::to_string(failing) + " 个视频出错，批量处理会在这里停止：出错：无法启动 ffprobe.exe"),
              std::string::npos);
}

}  // namespace
}  // namespace plemora
