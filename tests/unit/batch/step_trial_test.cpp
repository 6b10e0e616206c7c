#include "batch/step_trial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/batch_request_reader.h"
#include "app/settings.h"
#include "batch/batch_runs.h"
#include "common/file_search.h"
#include "common/local_time.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/matting_commands.h"
#include "drafts/template_commands.h"
#include "fake_main_view.h"
#include "mini_media.h"
#include "model_editor.h"
#include "stand_in_probe.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;

constexpr uint32_t kGround = 0x808080;

Picture Flat(int width, int height) {
    return {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, kGround)};
}

uint32_t PixelAt(const Picture& p, int x, int y) { return p.pixels[static_cast<size_t>(y) * p.width + x]; }

bool Inside(const PictureBox& box, int x, int y) {
    return x >= box.left && x < box.left + box.width && y >= box.top && y < box.top + box.height;
}

// The cross at its point with the gap that leaves the target seen, the label beside it within the picture, and
// nothing drawn anywhere else.
TEST(TrialMarks, TheCrossAndTheNameOnThePicture) {
    struct Case {
        const char* name;
        int width, height;
        std::optional<Point> at;
    };
    const Case cases[] = {
        {"in the middle", 400, 300, Point{200, 150}},
        {"near the bottom right corner", 400, 300, Point{392, 294}},
        {"near the top left corner", 400, 300, Point{2, 3}},
        {"right edge, room below", 400, 300, Point{390, 40}},
        {"no point: the key chord", 400, 300, std::nullopt},
    };
    const std::string text = "第 3 步：点击识别字幕（61,293）";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Picture picture = Flat(k.width, k.height);
        std::vector<std::pair<PictureBox, std::string>> painted;
        MarkStep(picture, k.at, text, [&](Picture& p, const PictureBox& box, std::string_view said) {
            EXPECT_EQ(&p, &picture);
            painted.emplace_back(box, std::string(said));
        });
        ASSERT_EQ(painted.size(), 1u);
        const PictureBox box = painted[0].first;
        EXPECT_EQ(painted[0].second, text);
        EXPECT_EQ(box, LabelBox(k.width, k.height, k.at, LabelWidth(text)));
        EXPECT_EQ(box.width, LabelWidth(text));
        EXPECT_EQ(box.height, kLabelHeight);
        EXPECT_GE(box.left, 0);
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.left + box.width, k.width);
        EXPECT_LE(box.top + box.height, k.height);
        EXPECT_EQ(PixelAt(picture, box.left, box.top), kMarkColour);  // its frame
        EXPECT_EQ(PixelAt(picture, box.left + box.width / 2, box.top + box.height / 2), kLabelGround);
        const auto onCross = [&](int x, int y) {
            if (!k.at) return false;
            const int dx = std::abs(x - k.at->x), dy = std::abs(y - k.at->y);
            return (dy <= 1 && dx >= kCrossGap && dx <= kCrossArm) || (dx <= 1 && dy >= kCrossGap && dy <= kCrossArm);
        };
        for (int y = 0; y < k.height; ++y) {
            for (int x = 0; x < k.width; ++x) {
                const uint32_t expected = onCross(x, y) ? kMarkColour : kGround;
                if (Inside(box, x, y)) {
                    // The label never covers the cross.
                    EXPECT_FALSE(onCross(x, y)) << x << "," << y;
                } else if (PixelAt(picture, x, y) != expected) {
                    ADD_FAILURE() << x << "," << y << " is " << std::hex << PixelAt(picture, x, y);
                    return;
                }
            }
        }
        if (k.at) {
            EXPECT_EQ(PixelAt(picture, k.at->x, k.at->y), kGround);  // the target itself stays to be seen
            EXPECT_FALSE(Inside(box, k.at->x, k.at->y));
        }
    }
}

// A picture smaller than the label, and a point outside it: what falls inside is drawn, nothing beyond.
TEST(TrialMarks, SmallPicturesAndPointsOutside) {
    Picture tiny = Flat(30, 12);
    MarkStep(tiny, Point{15, 6}, "第 1 步：点击第一个草稿（288,286）", {});
    EXPECT_EQ(LabelBox(30, 12, Point{15, 6}, 200), (PictureBox{0, 0, 200, kLabelHeight}));
    Picture picture = Flat(100, 80);
    MarkStep(picture, Point{110, 40}, "按键", {});
    EXPECT_EQ(PixelAt(picture, 99, 40), kMarkColour);  // the left arm reaches in
    Picture empty;
    MarkStep(empty, Point{1, 1}, "x", [](Picture&, const PictureBox&, std::string_view) { ADD_FAILURE(); });
    EXPECT_TRUE(empty.pixels.empty());
}

TEST(TrialWords, StepLabelsAndTheSummary) {
    EXPECT_EQ(TrialStepLabel(3, {"识别字幕", 1, editor_layout::ClientPoint{61, 293}}),
              "第 3 步：点击识别字幕（61,293）");
    EXPECT_EQ(TrialStepLabel(2, {"Ctrl+E", 1, std::nullopt}), "第 2 步：按键 Ctrl+E");
    EXPECT_EQ(LabelWidth("Ctrl+E"), 6 * 8 + 12);
    EXPECT_EQ(LabelWidth("第 2 步"), 2 * 15 + 3 * 8 + 12);
    struct Case {
        int sent, stoppedAt;
        bool stopped;
        const char* folder;
        std::string summary;
    };
    const Case cases[] = {
        {8, 0, false, "D:\\日志\\试运行",
         "单步试运行结束，完成了 8 步，第一个视频：成功。\r\n每一步之前和之后的画面保存在：D:\\日志\\试运行"},
        {2, 3, true, "D:\\日志\\试运行",
         "单步试运行在第 3 步：点击识别字幕（61,293） 停止，完成了 2 "
         "步。\r\n每一步之前和之后的画面保存在：D:\\日志\\试运行"},
        {1, 0, true, "D:\\日志\\试运行",
         "单步试运行已停止，完成了 1 步。\r\n每一步之前和之后的画面保存在：D:\\日志\\试运行"},
        {0, 0, false, "", "单步试运行结束，完成了 0 步，第一个视频：成功。"},
    };
    for (const Case& k : cases) {
        StepTrial trial;
        trial.sent = k.sent;
        trial.stoppedAt = k.stoppedAt;
        if (k.stoppedAt) trial.stoppedLabel = "第 3 步：点击识别字幕（61,293）";
        trial.folder = k.folder;
        EXPECT_EQ(TrialSummary(trial, "成功", k.stopped), k.summary);
    }
}

// The trial is the single-video batch for its first clip, with the model editor: every step asked in the
// scripts' order, a picture before and after each, and 停止 at a step sends nothing more.
class SingleVideoTrial : public ::testing::Test {
protected:
    void SetUp() override {
        draftFolder = testing::CopyFixtureDraft(drafts, "带货模板");
        view.AddItem(Control::组合框_草稿箱, "带货模板");
        view.SelectItem(Control::组合框_草稿箱, 0);
        AnalyseTemplate(view, state, drafts.Path(), view.Text(Control::组合框_草稿箱));
        view.SelectItem(Control::组合框_待替换素材, 0);
        view.texts[Control::编辑框_单视频素材文件夹] = clips.Path();
        view.texts[Control::编辑框_单视频成品] = output.Path();
        view.checks[Control::单选框_不处理] = true;
        view.checks[Control::选择框_显示进度] = false;
        view.checks[Control::选择框_自动识别字幕] = true;
        run.Write("bin/ffprobe.exe", "MZ");
        original = ReadBytes(ContentFile());
        clips.Write("a.mp4", testing::MiniMp4(10));
        clips.Write("b.mp4", testing::MiniMp4(10));
        trial.capture = [this](const Bounds& area) {
            ++captures;
            return Flat(area.Width(), area.Height());
        };
        trial.paint = [this](Picture&, const PictureBox&, std::string_view text) { painted.emplace_back(text); };
        trial.tell = [this](std::string_view summary) { told.emplace_back(summary); };
    }
    void RunTrial(std::stop_source& stop) {
        BatchEnvironment env{view,
                             editor,
                             runner,
                             state,
                             run.Path(),
                             JoinPath(run.Path(), "cache"),
                             stop.get_token(),
                             DefaultSettings().limits};
        env.read = WindowRequests(view, state, run.Path());
        env.restart = DefaultSettings().restart;
        env.trial = &trial;
        RunSingleVideoBatch(env);
    }
    std::string ContentFile() const { return JoinPath(draftFolder, "draft_content.json"); }
    std::vector<std::string> Pictures() {
        std::vector<std::string> found;
        if (!trial.folder.empty()) FindFiles(trial.folder, "*.png", found);
        std::sort(found.begin(), found.end());
        return found;
    }

    testing::TempFolder drafts, clips, output, run;
    std::string draftFolder, original;
    testing::FakeMainView view;
    TemplateState state;
    testing::StandInProbe runner;
    testing::ModelEditor editor{JoinPath(JoinPath(drafts.Path(), "带货模板"), "draft_content.json"), "带货模板",
                                output.Path()};
    StepTrial trial;
    int captures = 0;
    std::vector<std::string> asked, painted, told;
};

const std::vector<std::string> kSteps = {"第 1 步：点击第一个草稿（288,286）",
                                         "第 2 步：点击文本（155,64）",
                                         "第 3 步：点击识别字幕（61,293）",
                                         "第 4 步：点击识别字幕（159,298）",
                                         "第 5 步：点击识别字幕（193,246）",
                                         "第 6 步：点击字幕样式（856,45）",
                                         "第 7 步：按键 Ctrl+E",
                                         "第 8 步：点击导出（540,406）"};

TEST_F(SingleVideoTrial, EveryStepIsAskedAndPicturedBeforeAndAfter) {
    std::stop_source stop;
    trial.ask = [&](const TrialQuestion& q) {
        asked.push_back(q.label);
        EXPECT_EQ(q.number, static_cast<int>(asked.size()));
        EXPECT_TRUE(q.picture && !q.picture->Empty());
        EXPECT_TRUE(FileExists(q.picturePath)) << q.picturePath;
        // Asked before its input: the editor has had only the steps before it.
        EXPECT_EQ(editor.inputs, q.number - 1) << q.label;
        return true;
    };
    RunTrial(stop);
    EXPECT_EQ(asked, kSteps);
    EXPECT_EQ(painted, kSteps);
    ASSERT_EQ(view.RowCount(kSingleVideoList), 1);  // the first clip only
    EXPECT_EQ(view.Cell(kSingleVideoList, 0, 4), "成功");
    // The other clip is left for a batch.
    const std::string other = FileNameOf(view.Cell(kSingleVideoList, 0, 1), true) == "a.mp4" ? "b.mp4" : "a.mp4";
    EXPECT_TRUE(FileExists(JoinPath(clips.Path(), other)));
    EXPECT_FALSE(FileExists(JoinPath(output.Path(), other)));
    EXPECT_TRUE(FileExists(JoinPath(output.Path(), FileNameOf(view.Cell(kSingleVideoList, 0, 1), true))));
    std::vector<std::string> expected;
    for (const char* part : {"第1步-点击第一个草稿", "第2步-点击文本", "第3步-点击识别字幕", "第4步-点击识别字幕",
                             "第5步-点击识别字幕", "第6步-点击字幕样式", "第7步-按键 Ctrl+E", "第8步-点击导出"})
        for (const char* when : {"-之前.png", "-之后.png"}) expected.push_back(std::string(part) + when);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Pictures(), expected);
    EXPECT_EQ(trial.folder, JoinPath(JoinPath(BatchLogFolder(run.Path()),
                                              FormatLocalTime(std::chrono::system_clock::now(), "%Y-%m-%d")),
                                     "试运行"));
    EXPECT_EQ(captures, 16);
    EXPECT_EQ(told, std::vector<std::string>{"单步试运行结束，完成了 8 步，第一个视频：成功。\r\n"
                                             "每一步之前和之后的画面保存在：" +
                                             trial.folder});
    EXPECT_EQ(ReadBytes(ContentFile()), original);
}

TEST_F(SingleVideoTrial, StopAtTheThirdStepSendsNothingMoreAndPutsTheTemplateBack) {
    std::stop_source stop;
    trial.ask = [&](const TrialQuestion& q) {
        asked.push_back(q.label);
        if (q.number < 3) return true;
        stop.request_stop();  // as the dialog's 停止 stops the batch before it answers
        return false;
    };
    RunTrial(stop);
    EXPECT_EQ(asked, std::vector<std::string>(kSteps.begin(), kSteps.begin() + 3));
    // Two clicks, then the windows the clip opened closed: no click nor key after the stop.
    ASSERT_GE(editor.log.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(editor.log.begin(), editor.log.begin() + 2),
              (std::vector<std::string>{"click list 288,286", "click editing 155,64"}));
    for (size_t i = 2; i < editor.log.size(); ++i) EXPECT_TRUE(editor.log[i].starts_with("close ")) << editor.log[i];
    EXPECT_EQ(editor.Count("editing"), 0);
    EXPECT_EQ(ReadBytes(ContentFile()), original);
    EXPECT_FALSE(FileExists(ContentFile() + ".plemora-template"));
    EXPECT_EQ(view.Cell(kSingleVideoList, 0, 4), "已停止");
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"第1步-点击第一个草稿-之前.png", "第1步-点击第一个草稿-之后.png",
                                                    "第2步-点击文本-之前.png", "第2步-点击文本-之后.png",
                                                    "第3步-点击识别字幕-之前.png"}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("单步试运行在第 3 步：点击识别字幕（61,293） 停止，完成了 2 步。")) << told[0];
}

// The matting page's trial: its first clip, each of its export's tries asked on its own.
TEST_F(SingleVideoTrial, TheMattingPagesTrialMakesItsFirstClip) {
    testing::CopyFixtureDraft(drafts, "plemora");
    CheckMattingTemplate(view, state, drafts.Path());
    testing::TempFolder backgrounds;
    backgrounds.Write("海边.jpg", "j");
    view.texts[Control::编辑框_抠图素材] = clips.Path();
    view.texts[Control::编辑框_抠图背景] = backgrounds.Path();
    testing::ModelEditor matting{JoinPath(JoinPath(drafts.Path(), "plemora"), "draft_content.json"), "plemora",
                                 output.Path()};
    matting.MattingTakes(15000);
    trial.ask = [&](const TrialQuestion& q) {
        asked.push_back(q.label);
        return true;
    };
    std::stop_source stop;
    BatchEnvironment env{view,
                         matting,
                         runner,
                         state,
                         run.Path(),
                         JoinPath(run.Path(), "cache"),
                         stop.get_token(),
                         DefaultSettings().limits};
    env.read = WindowRequests(view, state, run.Path());
    env.trial = &trial;
    RunMattingBatch(env);
    ASSERT_EQ(view.RowCount(kMattingList), 1);
    EXPECT_EQ(view.Cell(kMattingList, 0, 4), "成功");
    ASSERT_GE(asked.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 2),
              (std::vector<std::string>{"第 1 步：点击第一个草稿（288,286）", "第 2 步：按键 Ctrl+E"}));
    // The editor refused the export while it matted: every try was a step of its own.
    for (size_t i = 2; i < asked.size(); ++i)
        EXPECT_EQ(asked[i], "第 " + std::to_string(i + 1) + " 步：点击导出（540,406）");
    const size_t refused = std::count(matting.log.begin(), matting.log.end(), "refused: matting");
    EXPECT_EQ(asked.size(), 3 + refused);
    EXPECT_EQ(Pictures().size(), 2 * asked.size());
    EXPECT_EQ(told.size(), 1u);
}

}  // namespace
}  // namespace plemora
