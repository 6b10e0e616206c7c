/*
 * Checks how an editor version is judged against the 2.3 design version and what a batch does when
 * it differs or changes midway. Two table tests call the functions that compare versions and build
 * the texts. The others run whole batches of three clips against a model editor: a test sets the
 * version of the editor's image, lets RunNight do the batch to its end, then reads the outcome
 * from the list rows, questions, messages, day log and report files.
 */
#include "batch/editor_version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/batch_request_reader.h"
#include "app/settings.h"
#include "batch/batch_runs.h"
#include "batch/morning_page.h"
#include "common/file_search.h"
#include "common/local_time.h"
#include "common/paths.h"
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

// k230 and k237 share their first two numbers, which is enough for both to count as the design
// version, yet replacing one with the other is still a change.
constexpr FileVersion k230{2, 3, 0, 0}, k237{2, 3, 7, 12}, k360{3, 6, 0, 0};

TEST(EditorVersion, OnlyAnotherVersionThan23WithoutRecordedPointsIsWarnedOf) {
    const std::string for360 =
        "剪映版本是 3.6.0，Plemora 的默认点击位置按 2.3.0 设计：建议先在“校准点击位置”里录制一次";
    struct Case {
        std::optional<FileVersion> version;
        bool recordedPoints;
        bool design;
        std::string warning;
    };
    const Case cases[] = {
        {k230, false, true, ""},
        {k237, false, true, ""},
        {FileVersion{2, 2, 0, 0}, false, false,
         "剪映版本是 2.2.0，Plemora 的默认点击位置按 2.3.0 设计：建议先在“校准点击位置”里录制一次"},
        {FileVersion{2, 4, 0, 0}, false, false,
         "剪映版本是 2.4.0，Plemora 的默认点击位置按 2.3.0 设计：建议先在“校准点击位置”里录制一次"},
        {k360, false, false, for360},
        {FileVersion{3, 6, 0, 9}, false, false, for360},
        {FileVersion{1, 3, 0, 0}, false, false,
         "剪映版本是 1.3.0，Plemora 的默认点击位置按 2.3.0 设计：建议先在“校准点击位置”里录制一次"},
        {k360, true, false, ""},
        {std::nullopt, false, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version ? VersionText(*k.version, true) : "unknown");
        // An unknown version has nothing to pass to IsDesignVersion, so `design` is not looked at
        // in that case; VersionWarning takes the empty optional itself and must return an empty
        // text.
        if (k.version) {
            EXPECT_EQ(IsDesignVersion(*k.version), k.design);
        }
        EXPECT_EQ(VersionWarning(k.version, k.recordedPoints), k.warning);
    }
}

TEST(EditorVersion, AChangeNamesWhichReplacedWhich) {
    struct Case {
        std::optional<FileVersion> before, now;
        std::optional<std::string> status;
    };
    const Case cases[] = {
        {k230, k230, std::nullopt},
        {k230, k360, "剪映版本已改变，已停止：2.3.0 → 3.6.0"},
        {k360, k230, "剪映版本已改变，已停止：3.6.0 → 2.3.0"},
        {k230, k237, "剪映版本已改变，已停止：2.3.0 → 2.3.7"},
        // Only the build tells them apart: it is shown.
        {FileVersion{2, 3, 0, 100}, FileVersion{2, 3, 0, 200}, "剪映版本已改变，已停止：2.3.0.100 → 2.3.0.200"},
        // A version that could not be read is no change: nothing to compare.
        {std::nullopt, k360, std::nullopt},
        {k230, std::nullopt, std::nullopt},
    };
    for (const Case& k : cases) {
        const auto change = ChangeOfVersion(k.before, k.now);
        // A mismatch ends the test here, because the lines below dereference both optionals. Once
        // past the `continue`, both hold a value.
        ASSERT_EQ(change.has_value(), k.status.has_value());
        if (!change) continue;
        EXPECT_EQ(VersionChangeStatus(*change), *k.status);
        const std::string message = VersionChangeMessage(*change);
        EXPECT_NE(message.find("从 " + change->before + " 变成了 " + change->now), std::string::npos) << message;
        EXPECT_NE(message.find("批量处理已停止"), std::string::npos) << message;
    }
}

// GoogleTest builds a new fixture for each test, but the cases looping inside one test share it.
// What a case leaves in the window or the folders stays until RunNight clears it.
class EditorVersionBatch : public ::testing::Test {
protected:
    void SetUp() override {
        draftFolder = testing::CopyFixtureDraft(drafts, "带货模板");
        view.AddItem(Control::组合框_草稿箱, "带货模板");
        view.SelectItem(Control::组合框_草稿箱, 0);
        // The draft has to be selected first, since its name is read back from the box here. The
        // material to replace is picked after the analysis.
        AnalyseTemplate(view, state, drafts.Path(), view.Text(Control::组合框_草稿箱));
        view.SelectItem(Control::组合框_待替换素材, 0);
        view.texts[Control::编辑框_单视频素材文件夹] = clips.Path();
        view.texts[Control::编辑框_单视频成品] = output.Path();
        // With the leave button checked and no move folder, the used clips stay where they are.
        view.texts[Control::编辑框_移动目标] = "";
        view.checks[Control::单选框_不处理] = true;
        view.checks[Control::单选框_移动目标] = false;
        view.checks[Control::选择框_显示进度] = false;
        run.Write("bin/ffprobe.exe", "MZ");
    }
    // A fresh night of three clips with `editor`: nothing left of the one before.
    void RunNight(ModelEditor& editor, bool recordedPoints = false) {
        // OnlyFile expects a single match, so reports of an earlier case must be gone. The folder
        // is made again because the window still names it as the output.
        std::filesystem::remove_all(ToFsPath(output.Path()));
        std::filesystem::create_directories(ToFsPath(output.Path()));
        std::filesystem::remove_all(ToFsPath(BatchLogFolder(run.Path())));
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) clips.Write(name, MiniMp4(10));
        view.ClearRows(kSingleVideoList);
        view.messages.clear();
        view.questions.clear();
        BatchEnvironment env{view, editor, runner, state, run.Path(), run.Path(), {}, limits};
        env.read = WindowRequests(view, state, run.Path());
        env.restart = DefaultSettings().restart;
        // The export button recorded where 2.3.0 has it, in the model's export dialog (584 x 461 of client).
        if (recordedPoints) env.points[ClickPointId::ExportButton] = RecordedPoint{540, 406, {584, 461}};
        RunSingleVideoBatch(env);
    }
    std::string DraftFile() const { return JoinPath(draftFolder, "draft_content.json"); }
    // Its program file says 2.3.0.
    static void Installed(ModelEditor& editor) { editor.versions[std::string(ModelEditor::kEditorImage)] = k230; }
    std::string Status(int row) { return view.Cell(kSingleVideoList, row, 4); }
    // The log is looked up by today's local date. RunNight removes the log folder before the
    // batch, so what is found here was written by the latest run.
    std::string DayLog() {
        return ReadBytes(JoinPath(BatchLogFolder(run.Path()),
                                  FormatLocalTime(std::chrono::system_clock::now(), "%Y-%m-%d") + ".log"));
    }
    // ASSERT_EQ can't be used in a function that returns a value, so a wrong count is recorded and
    // the code goes on. The empty string covers the case of no match, where found[0] would be out
    // of range.
    std::string OnlyFile(const std::string& pattern) {
        std::vector<std::string> found;
        EXPECT_EQ(FindFiles(output.Path(), pattern, found, {.fullPaths = true}), 1u) << pattern;
        return found.empty() ? std::string() : ReadBytes(found[0]);
    }
    // Counts how often the first draft in the editor's list was clicked. Three clips without a
    // break give 3, and a clip begun again after a restart adds one.
    static int FirstDraftClicks(const ModelEditor& editor) {
        return static_cast<int>(std::count(editor.log.begin(), editor.log.end(), "click list 288,286"));
    }

    TempFolder drafts, clips, output, run;
    std::string draftFolder;
    WaitLimits limits = DefaultSettings().limits;
    FakeMainView view;
    TemplateState state;
    testing::StandInProbe runner;
};

// Asked once, before anything goes to the editor; declined, nothing does.
TEST_F(EditorVersionBatch, ThePreflightAsksOnceAboutAnotherVersion) {
    // `answer` is what the fake window replies if it is asked. It is false in the cases that
    // expect no question, so an unwanted question would also show up as a batch that did not run.
    struct Case {
        const char* name;
        std::optional<FileVersion> version;
        bool recordedPoints;
        bool answer;
        bool asked;
        bool runs;
    };
    const Case cases[] = {
        {"2.3.0", k230, false, false, false, true},
        {"2.3.7", k237, false, false, false, true},
        {"3.6.0, gone on with", k360, false, true, true, true},
        {"3.6.0, declined", k360, false, false, true, false},
        {"3.6.0 with recorded points", k360, true, false, false, true},
        {"a program without a version", std::nullopt, false, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ModelEditor editor{DraftFile(), "带货模板", output.Path()};
        // Without an entry in `versions` the model stands for a program whose version can't be
        // read, which must neither ask nor stop the batch.
        if (k.version) editor.versions[std::string(ModelEditor::kEditorImage)] = *k.version;
        view.answer = k.answer;
        RunNight(editor, k.recordedPoints);
        if (k.asked) {
            ASSERT_EQ(view.questions.size(), 1u);
            EXPECT_EQ(view.questions[0],
                      "剪映版本是 3.6.0，Plemora 的默认点击位置按 2.3.0 设计：建议先在“校准点击位置”里录制一次。"
                      "\r\n\r\n仍然开始批量处理吗？");
        } else {
            // The streamed text is evaluated only when the expectation fails, that is when a first
            // question exists, so an empty vector is not indexed.
            EXPECT_TRUE(view.questions.empty()) << view.questions[0];
        }
        if (!k.runs) {
            EXPECT_EQ(editor.inputs, 0);
        }
        // A declined batch leaves the list without rows, and the status loop below then has
        // nothing to check.
        ASSERT_EQ(view.RowCount(kSingleVideoList), k.runs ? 3 : 0);
        for (int row = 0; row < view.RowCount(kSingleVideoList); ++row) EXPECT_EQ(Status(row), "成功") << row;
        EXPECT_TRUE(view.messages.empty()) << view.messages[0];
    }
}

// The version the batch started with is in the day's log, on the report's first row and on the morning page.
TEST_F(EditorVersionBatch, TheVersionIsInTheDayLogAndTheReport) {
    ModelEditor editor{DraftFile(), "带货模板", output.Path()};
    Installed(editor);
    RunNight(editor);
    const std::string line = "剪映版本 2.3.0.0：" + std::string(ModelEditor::kEditorImage);
    EXPECT_NE(DayLog().find("批量处理 " + line + "\r\n"), std::string::npos) << DayLog();
    const std::string report = OnlyFile("批量报告-*.csv");
    // The line break in front ties the match to the start of a row, whose first field is the
    // clip's place in the batch.
    const size_t firstRow = report.find("\r\n1/3,");
    ASSERT_NE(firstRow, std::string::npos) << report;
    // The search for the row's end starts two characters on, past the line break that firstRow
    // points at. Without that it would find the same break and cut out an empty row.
    EXPECT_NE(report.substr(firstRow, report.find("\r\n", firstRow + 2) - firstRow).find(line), std::string::npos)
        << report;
    // From the second row on, the version line must not be repeated.
    EXPECT_EQ(report.find(line, report.find("\r\n2/3,")), std::string::npos) << report;
    EXPECT_NE(OnlyFile("批量报告-*.html").find("<span id=\"editor-version\">2.3.0</span>"), std::string::npos);
}

// Whatever changes the version (an update of the program file, a restart into another one), the batch stops
// before the next click, saying which replaced which; a restart into the same version goes on.
TEST_F(EditorVersionBatch, AVersionThatChangesStopsTheBatchBeforeTheNextClick) {
    const std::string image(ModelEditor::kEditorImage);
    struct Case {
        const char* name;
        // `arrange` only installs hooks and versions on the model; the hooks act later, while the
        // batch is running.
        std::function<void(ModelEditor&)> arrange;
        std::vector<std::string> statuses;
        int firstDraftClicks;
        std::string change;  // empty: none
    };
    // The clip being exported when the version changes still succeeds, and the next one takes the
    // stop. When a restart brings the change, the interrupted clip takes it itself. Clips after
    // the stop are marked as not processed.
    const Case cases[] = {
        {"updated while the first clip exports",
         [&](ModelEditor& m) { m.onExportMade = [&m, image](bool) { m.versions[image] = k360; }; },
         {"成功", "剪映版本已改变，已停止：2.3.0 → 3.6.0", "未处理（批量已停止）"}, 1, "2.3.0 → 3.6.0"},
        {"a restart brings up another version",
         [&](ModelEditor& m) {
             // Quits the editor once, at the first sleep after the export click; `gone` is kept
             // inside the lambda and prevents a second quit. The version is switched only after a
             // start has been counted, so that it arrives with the restarted program.
             m.onSleep = [&m, image, gone = false]() mutable {
                 if (!gone && !m.log.empty() && m.log.back() == "click export 540,406") {
                     gone = true;
                     m.Quit(m.EditorProcess());
                 }
                 if (m.starts > 0) m.versions[image] = k360;
             };
         },
         {"剪映版本已改变，已停止：2.3.0 → 3.6.0", "未处理（批量已停止）", "未处理（批量已停止）"}, 1, "2.3.0 → 3.6.0"},
        {"an update of its build only",
         [&](ModelEditor& m) {
             m.versions[image] = FileVersion{2, 3, 0, 100};
             m.onExportMade = [&m, image](bool) { m.versions[image] = FileVersion{2, 3, 0, 200}; };
         },
         {"成功", "剪映版本已改变，已停止：2.3.0.100 → 2.3.0.200", "未处理（批量已停止）"}, 1,
         "2.3.0.100 → 2.3.0.200"},
        {"a restart into the same version",
         [&](ModelEditor& m) {
             // The same single quit, but the version is untouched. The first clip is done again
             // after the restart, which makes 4 clicks on the first draft for three clips.
             m.onSleep = [&m, gone = false]() mutable {
                 if (!gone && !m.log.empty() && m.log.back() == "click export 540,406") {
                     gone = true;
                     m.Quit(m.EditorProcess());
                 }
             };
         },
         {"成功", "成功", "成功"}, 4, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ModelEditor editor{DraftFile(), "带货模板", output.Path()};
        // Installed comes first so that `arrange` can replace the starting version, as the
        // build-only case does with 2.3.0.100. Both must precede RunNight, which returns only when
        // the batch is over.
        Installed(editor);
        k.arrange(editor);
        RunNight(editor);
        ASSERT_EQ(view.RowCount(kSingleVideoList), 3);
        for (int row = 0; row < 3; ++row) EXPECT_EQ(Status(row), k.statuses[static_cast<size_t>(row)]) << row;
        EXPECT_EQ(FirstDraftClicks(editor), k.firstDraftClicks);
        // Read before the early `continue`, because OnlyFile also checks that exactly one page was
        // written, whether or not the batch was stopped.
        const std::string page = OnlyFile("批量报告-*.html");
        if (k.change.empty()) {
            EXPECT_TRUE(view.messages.empty()) << view.messages[0];
            continue;
        }
        ASSERT_EQ(view.messages.size(), 1u);
        // Splits the expected change into its two versions. For "2.3.0 → 3.6.0" the separator is
        // at 5 and is 5 bytes long in UTF-8, so the new version begins at byte 10.
        const size_t arrow = k.change.find(" → ");
        EXPECT_NE(view.messages[0].find("剪映的版本从 " + k.change.substr(0, arrow) + " 变成了 " +
                                        k.change.substr(arrow + std::string(" → ").size())),
                  std::string::npos)
            << view.messages[0];
        EXPECT_NE(DayLog().find(std::string(kVersionChangedStatus) + "：" + k.change), std::string::npos) << DayLog();
        // The span that holds a single version after an undisturbed batch shows both here, old and
        // new.
        EXPECT_NE(page.find("<span id=\"editor-version\">" + k.change + "</span>"), std::string::npos) << page;
    }
}

}  // namespace
}  // namespace plemora
