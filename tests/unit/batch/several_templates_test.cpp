// A single-video batch over several templates: each clip rewritten from its own template, exactly as a batch of
// that template alone would, and every template the user's again however the batch ends.
#include <gtest/gtest.h>

#include <map>

#include "batch/batch_plan.h"
#include "batch/batch_runs.h"
#include "batch/dry_run.h"
#include "batch/template_keeper.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "batch/file_search.h"
#include "draft_builder.h"
#include "drafts/template_commands.h"
#include "fake_main_view.h"
#include "mini_media.h"
#include "model_editor.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::MiniMp4;
using testing::ModelEditor;
using testing::ReadBytes;
using testing::TempFolder;

class NoProbe : public ProcessRunner {
public:
    ProcessOutput Run(std::string_view, std::stop_token, std::chrono::milliseconds) override {
        return {true, "duration=N/A\r\n"};
    }
};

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
        AnalyseTemplate(view, one, drafts.Path());
        view.SelectItem(Control::组合框_待替换素材, 0);
    }
    void Run(std::stop_token stop = {}) { Run(state, stop); }
    void Run(TemplateState& with, std::stop_token stop = {}) {
        editor.SeeDrafts();
        BatchEnvironment env{view, editor, runner, with, run.Path(), {}, stop, limits};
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
    WaitLimits limits;
    FakeMainView view;
    TemplateState state;
    NoProbe runner;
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
        Run(one);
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

}  // namespace
}  // namespace plemora
