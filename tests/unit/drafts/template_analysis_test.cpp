#include "drafts/template_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "common/path_names.h"
#include "draft_builder.h"
#include "drafts/template_commands.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::FixturePath;
using testing::TempFolder;
namespace gen = draftgen;

// EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion can't be used in a function that
// returns a value. Bad JSON therefore marks the test as failed, but the document is still returned
// and the test runs on.
DraftDocument Load(const std::string& json) {
    DraftDocument doc;
    EXPECT_TRUE(doc.LoadText(json));
    return doc;
}

TEST(TemplateAnalysis, ReportAndFiguresOfTheFixture) {
    DraftDocument draft;
    TemplateInfo info;
    ASSERT_TRUE(draft.LoadFile(FixturePath("drafts/带货模板/draft_content.json")));
    const TemplateAnalysis a = AnalyseDraft(draft, info);
    // Each line once: the tracks counted as tracks, the video materials as such, lengths in seconds with the
    // exact microseconds, texts without the editor's markup.
    EXPECT_EQ(
        a.report,
        "当前模板使用的剪映版本：2.3.0\r\n视频输出长度：18 秒（18000000 微秒）\r\n"
        "共有4条轨道\r\n"
        "  第1条（主轨道）：视频，3段\r\n  第2条：文字，1段\r\n  第3条：视频，1段\r\n  第4条：视频，2段\r\n"
        "共有2段文字\r\n  第1段：默认文本\r\n  第2段：你好\r\n"
        "共有6个视频素材\r\n"
        "  第1个：片段1.mp4，长度：11.99 秒（11993908 微秒）\r\n"
        "  第2个：片段2.mp4，长度：15.06 秒（15060816 微秒）\r\n"
        "  第3个：封面3.png，长度：3 秒（3000000 微秒）\r\n"
        "  第4个：叠加1_0.mp4，长度：16 秒（16000000 微秒）\r\n"
        "  第5个：叠加2_0.mp4，长度：3 秒（3000000 微秒）\r\n"
        "  第6个：叠加2_1.mp4，长度：14 秒（14000000 微秒）\r\n"
        "主轨道的素材：\r\n"
        "  第1段：D:/素材/模板/片段1.mp4\r\n  第2段：D:/素材/模板/片段2.mp4\r\n  第3段：D:/素材/模板/封面3.png\r\n"
        // The picture counts with the 4 s it is shown, not with the editor's 3 hours.
        "本次编辑把原素材缩短了13.05 秒（13054724 微秒）\r\n");
    EXPECT_EQ(a.trimDifference, 13'054'724);
    EXPECT_EQ(a.materials,
              (std::vector<std::string>{"D:/素材/模板/片段1.mp4", "D:/素材/模板/片段2.mp4", "D:/素材/模板/封面3.png"}));
    EXPECT_EQ(info.totalLength, 18'000'000);
    EXPECT_EQ(info.editorVersion, "2.3.0");
    EXPECT_EQ(info.textCount, 2);
    EXPECT_EQ(info.videoCount, 6);
    EXPECT_EQ(info.Video(3).length, 10'800'000'000);  // the picture's true length is kept
    EXPECT_EQ(info.VideoNumberOf("0C5C7FD0-A6A3-A450-6513-270E269E0D37"), 1);
    EXPECT_EQ(info.MainSegmentAt(2).materialId, "099950D8-36F6-75CC-81E7-4EF5E8E25D94");
    EXPECT_EQ(info.MainSegmentAt(2).videoNumber, 2);
    EXPECT_EQ(info.MainSegmentAt(2).times.targetStart, 8'000'000);
    EXPECT_EQ(info.MainSegmentAt(3).times.sourceDuration, 4'000'000);
    // Tracks 2 and 3 both have one segment: the shared figures hold track 3's, each track its own.
    EXPECT_EQ(info.trackEndsBySegmentCount.at(1).times.targetStart, 2'000'000);
    EXPECT_EQ(info.TrackEnd(2).times.targetDuration, 18'000'000);
    EXPECT_EQ(info.TrackEnd(3).times.targetStart, 2'000'000);
    EXPECT_EQ(info.TrackEnd(4).times.targetStart, 4'000'000);
    EXPECT_EQ(info.TrackEnd(4).videoNumber, 6);
}

// The summary (the dry run's page shows it) is the report's own head; a long template's stops at 20 tracks and
// 20 texts and counts the rest, while the report lists them all.
TEST(TemplateAnalysis, TheSummaryIsTheReportsHead) {
    DraftDocument fixture;
    ASSERT_TRUE(fixture.LoadFile(FixturePath("drafts/带货模板/draft_content.json")));
    TemplateInfo info;
    const std::string report = AnalyseDraft(fixture, info).report;
    EXPECT_EQ(TemplateSummary(fixture), "【模板摘要】\r\n" + report.substr(0, report.find("共有6个视频素材")));

    gen::Draft many;
    many.duration = 1'000'000;
    for (int i = 1; i <= 25; ++i)
        many.texts.push_back({"T" + std::to_string(i), gen::TextMarkup("字" + std::to_string(i))});
    for (int t = 1; t <= 22; ++t) many.tracks.push_back({t == 1 ? "video" : "sticker", {}});
    const DraftDocument draft = Load(gen::DraftJson(many));
    const std::string summary = TemplateSummary(draft);
    const std::string whole = AnalyseDraft(draft, info).report;
    EXPECT_NE(summary.find("共有22条轨道\r\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  第20条：贴纸，0段\r\n共有25段文字\r\n  （下面是前20段）\r\n  第1段：字1\r\n"),
              std::string::npos)
        << summary;
    EXPECT_TRUE(summary.ends_with("  第20段：字20\r\n")) << summary;
    EXPECT_EQ(summary.find("第21"), std::string::npos) << summary;
    EXPECT_NE(whole.find("  第22条：贴纸，0段\r\n共有25段文字\r\n  第1段：字1\r\n"), std::string::npos) << whole;
    EXPECT_NE(whole.find("  第25段：字25\r\n"), std::string::npos) << whole;
}

// A text material's line in the report: the text as the editor shows it, on one line.
TEST(TemplateAnalysis, TextsAreReportedWithoutTheEditorsMarkup) {
    const std::pair<std::string, std::string> cases[] = {
        {gen::TextMarkup("默认文本"), "默认文本"},  // the editor's own: font, colour and size around the text
        {"<font id=\"\"><size=12.0><color=(1.0, 0.0, 0.0, 1.0)>红</color>字</size></font>", "红字"},  // nested
        {"<outline=(0.1)><shadow>影子</shadow></outline>", "影子"},          // tags of any name, once paired
        {"<size=15.0>a < b 且 3>2</size>", "a < b 且 3>2"},                  // '<' and '>' of the text itself
        {"<size=15.0>x<y and z>w</size>", "x<y and z>w"},                    // looks like a tag, nothing closes it
        {"<size=15.0>&lt;标题&gt; &amp; 😀</size>", "&lt;标题&gt; &amp; 😀"},  // the editor writes no entities
        {"<size=15.0>第一行\n第二行</size>", "第一行 第二行"},
        {R"({"styles":[{"range":[0,2]}],"text":"新版\n字幕"})", "新版 字幕"},  // newer editors: a JSON object
        {"", ""},
    };
    for (const auto& [content, shown] : cases) {
        SCOPED_TRACE(content);
        gen::Draft draft;
        draft.texts = {{"T1", content}};
        TemplateInfo info;
        const std::string report = AnalyseDraft(Load(gen::DraftJson(draft)), info).report;
        EXPECT_NE(report.find("共有1段文字\r\n  第1段：" + shown + "\r\n共有0个视频素材"), std::string::npos) << report;
        EXPECT_EQ(info.texts.at(0), content);  // the figures keep the content as the editor wrote it
    }
}

TEST(TemplateAnalysis, WholeMaterialUsedAndEmptyMainTrack) {
    gen::Draft whole;
    whole.duration = 5'000'000;
    whole.videos = {{"V1", "C:/a.mp4", "a.mp4", 5'000'000}};
    whole.tracks = {{"video", {{"V1", 0, 5'000'000, 0, 5'000'000}}}};
    TemplateInfo info;
    TemplateAnalysis a = AnalyseDraft(Load(gen::DraftJson(whole)), info);
    EXPECT_EQ(a.trimDifference, 0);
    EXPECT_TRUE(a.report.ends_with("本次编辑把原素材增加了0 秒（0 微秒）\r\n")) << a.report;

    // A clip used past its end (a negative difference) reads as lengthened.
    whole.tracks[0].segments[0].targetDuration = 6'500'000;
    a = AnalyseDraft(Load(gen::DraftJson(whole)), info);
    EXPECT_TRUE(a.report.ends_with("本次编辑把原素材增加了1.5 秒（1500000 微秒）\r\n")) << a.report;

    whole.tracks[0].segments.clear();
    a = AnalyseDraft(Load(gen::DraftJson(whole)), info);
    EXPECT_FALSE(a.trimDifference.has_value());
    EXPECT_TRUE(a.materials.empty());
    // Nothing to list under the main track, and no change to tell.
    EXPECT_TRUE(a.report.ends_with("共有1个视频素材\r\n  第1个：a.mp4，长度：5 秒（5000000 微秒）\r\n")) << a.report;
}

// Analysing into a TemplateInfo that was used before overwrites its counts but doesn't remove old
// entries. After the six-video template comes one with two, and Video(6) still answers with the
// earlier name. Code that walks the videos must stop at videoCount and not take an entry's
// presence as proof that it belongs to the current template.
TEST(TemplateAnalysis, KeysOfAnEarlierLargerTemplateStay) {
    DraftDocument draft;
    TemplateInfo info;
    ASSERT_TRUE(draft.LoadFile(FixturePath("drafts/带货模板/draft_content.json")));
    AnalyseDraft(draft, info);
    ASSERT_TRUE(draft.LoadFile(FixturePath("drafts/plemora/draft_content.json")));
    AnalyseDraft(draft, info);
    EXPECT_EQ(info.videoCount, 2);
    EXPECT_EQ(info.Video(6).name, "叠加2_1.mp4");
    EXPECT_EQ(info.totalLength, 8'000'000);
}

TEST(TemplateAnalysis, WindowGetsReportMaterialsAndChoice) {
    TempFolder root;
    const std::string draft = testing::CopyFixtureDraft(root, "带货模板");
    FakeMainView view;
    view.AddItem(Control::组合框_草稿箱, "带货模板");
    view.SelectItem(Control::组合框_草稿箱, 0);
    view.texts[Control::编辑框_单视频素材文件夹] = "D:\\素材";
    TemplateState state;
    AnalyseTemplate(view, state, root.Path(), view.Text(Control::组合框_草稿箱));
    EXPECT_EQ(state.Current()->draftFile, JoinPath(draft, "draft_content.json"));
    EXPECT_EQ(state.Current()->trimDifference, 13'054'724);
    // The report, once: its head in seconds, with the tracks and the texts as a user reads them.
    EXPECT_TRUE(view.texts[Control::编辑框_显示日志].starts_with(
        "当前模板使用的剪映版本：2.3.0\r\n视频输出长度：18 秒（18000000 微秒）\r\n共有4条轨道\r\n"
        "  第1条（主轨道）：视频，3段\r\n  第2条：文字，1段\r\n  第3条：视频，1段\r\n  第4条：视频，2段\r\n"
        "共有2段文字\r\n  第1段：默认文本\r\n  第2段：你好\r\n共有6个视频素材\r\n"))
        << view.texts[Control::编辑框_显示日志];
    EXPECT_EQ(view.texts[Control::编辑框_显示日志].find("【"), std::string::npos);
    EXPECT_EQ(view.ItemCount(Control::组合框_待替换素材), 3);
    EXPECT_EQ(view.SelectedIndex(Control::组合框_待替换素材), 0);

    view.SelectItem(Control::组合框_待替换素材, 2);
    ShowMaterialChoice(view, state, view.Text(Control::组合框_待替换素材), view.Text(Control::编辑框_单视频素材文件夹));
    EXPECT_EQ(state.SelectedExtension(), ".png");
    EXPECT_EQ(view.texts[Control::编辑框_显示日志],
              "您选择替换的资源是：\r\nD:/素材/模板/"
              "封面3.png\r\n\r\n软件将会使用目录：【D:\\素材】中的所有.png文件替换此资源，并批量生成视频");
}

// A long template's materials reach the list in several trips: all of them, in the main track's order, and
// the first chosen only once they are in.
TEST(TemplateAnalysis, ALongTemplateListsEveryMaterialInOrder) {
    TempFolder root;
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "长模板"), gen::LargeDraft(600'000, 3)));
    DraftDocument draft;
    TemplateInfo info;
    ASSERT_TRUE(draft.LoadFile(JoinPath(root.Path(), "长模板/draft_content.json")));
    const std::vector<std::string> expected = AnalyseDraft(draft, info).materials;
    ASSERT_EQ(expected.size(), 400u);  // a trip of 250 and one partly filled

    FakeMainView view;
    view.AddItem(Control::组合框_草稿箱, "长模板");
    view.SelectItem(Control::组合框_草稿箱, 0);
    view.AddItem(Control::组合框_待替换素材, "上一次的素材");
    TemplateState state;
    AnalyseTemplate(view, state, root.Path(), view.Text(Control::组合框_草稿箱));
    ASSERT_EQ(view.ItemCount(Control::组合框_待替换素材), static_cast<int>(expected.size()));
    EXPECT_EQ(view.items[Control::组合框_待替换素材], expected);
    EXPECT_EQ(view.SelectedIndex(Control::组合框_待替换素材), 0);
}

TEST(TemplateAnalysis, ADraftThatCannotBeReadSaysSoAndLeavesNoTemplate) {
    TempFolder root;
    testing::CopyFixtureDraft(root, "带货模板");
    root.Write("坏的/draft_content.json", "{\"tracks\": [");
    root.Write("坏的/draft_meta_info.json", "{}");
    for (const char* name : {"不存在", "坏的"}) {
        SCOPED_TRACE(name);
        FakeMainView view;
        view.AddItem(Control::组合框_草稿箱, "带货模板");
        view.AddItem(Control::组合框_草稿箱, name);
        view.SelectItem(Control::组合框_草稿箱, 0);
        TemplateState state;
        AnalyseTemplate(view, state, root.Path(), view.Text(Control::组合框_草稿箱));  // a good template first
        ASSERT_FALSE(state.Current()->draftFile.empty());
        view.SelectItem(Control::组合框_草稿箱, 1);
        AnalyseTemplate(view, state, root.Path(), view.Text(Control::组合框_草稿箱));
        EXPECT_EQ(view.texts[Control::编辑框_显示日志], std::string("草稿读取失败：") + name);
        EXPECT_TRUE(state.Current()->draftFile.empty());
        EXPECT_EQ(state.Current()->trimDifference, 0);
        EXPECT_EQ(state.Current()->info.videoCount, 0);
        EXPECT_EQ(view.ItemCount(Control::组合框_待替换素材), 0);
    }
}

// The draft box as the window reads it for 读取数据.
DraftBox Box(FakeMainView& view) {
    return {view.ItemCount(Control::组合框_草稿箱) > 0, view.Text(Control::组合框_草稿箱)};
}

// 读取数据 never guesses: an empty draft box says where it looked, a list with nothing chosen asks for a choice,
// and only a chosen draft is read.
TEST(TemplateAnalysis, ReadDataAsksInsteadOfGuessing) {
    TempFolder root;
    FakeMainView view;
    TemplateState state;
    const std::string report = JoinPath(root.Path(), "模板分析.txt");
    const std::string drafts = root.Folder("草稿箱");
    ReadTemplateData(view, state, drafts, report, Box(view));
    EXPECT_EQ(view.messages,
              std::vector<std::string>{"信息：|剪映草稿箱里没有草稿（" + drafts + "），请先在剪映里做一个模板"});

    TempFolder box;
    testing::CopyFixtureDraft(box, "plemora");
    testing::CopyFixtureDraft(box, "带货模板");
    view.messages.clear();
    // The list is filled, and nothing is chosen for the user.
    ReadTemplateData(view, state, box.Path(), report, Box(view));
    EXPECT_EQ(view.ItemCount(Control::组合框_草稿箱), 2);
    EXPECT_EQ(view.messages,
              std::vector<std::string>{"信息：|请先在“要操作的草稿箱”里选择模板草稿，再点击“读取数据：”"});
    EXPECT_TRUE(state.Current()->draftFile.empty());
    EXPECT_FALSE(FileExists(report));

    const auto& names = view.items[Control::组合框_草稿箱];
    view.SelectItem(Control::组合框_草稿箱,
                    static_cast<int>(std::find(names.begin(), names.end(), "带货模板") - names.begin()));
    view.messages.clear();
    ReadTemplateData(view, state, box.Path(), report, Box(view));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(state.Current()->draftFile.ends_with("draft_content.json"));
    EXPECT_EQ(view.Text(Control::组合框_待替换素材), "D:/素材/模板/片段1.mp4");
    EXPECT_TRUE(FileExists(report));
}

// At start the draft and material kept from the last close are chosen and read again while they exist; the log
// box gets one line, and what the start said before it stays.
TEST(TemplateAnalysis, TheKeptTemplateIsChosenAndReadAgainAtStart) {
    TempFolder box;
    testing::CopyFixtureDraft(box, "plemora");
    testing::CopyFixtureDraft(box, "带货模板");
    const std::string report = JoinPath(box.Path(), "模板分析.txt");
    const std::string notice = "上次批量处理没有正常结束\r\n";
    struct Case {
        const char* name;
        // Holds the draft name, the material's path and its place in the list. The path decides:
        // in "the place moved" the kept place is 0, where 片段1.mp4 stands, yet 封面3.png is chosen.
        // When the path is gone the first material is taken, not the one at the kept place 1,
        // which would be 片段2.mp4.
        KeptTemplate kept;
        std::string draft, material;  // chosen afterwards
        std::string log;              // after the notice
    } cases[] = {
        {"draft and material",
         {"带货模板", "D:/素材/模板/封面3.png", 2},
         "带货模板",
         "D:/素材/模板/封面3.png",
         "已选中上次使用的模板草稿【带货模板】，待替换素材：D:/素材/模板/封面3.png\r\n"},
        {"a material no longer there",
         {"带货模板", "D:/别处/x.mp4", 1},
         "带货模板",
         "D:/素材/模板/片段1.mp4",
         "已选中上次使用的模板草稿【带货模板】，待替换素材：D:/素材/模板/片段1.mp4\r\n"},
        {"the place moved",
         {"带货模板", "D:/素材/模板/封面3.png", 0},
         "带货模板",
         "D:/素材/模板/封面3.png",
         "已选中上次使用的模板草稿【带货模板】，待替换素材：D:/素材/模板/封面3.png\r\n"},
        {"a draft that is gone",
         {"旧模板", "D:/a.mp4", 0},
         "",
         "",
         "上次使用的模板草稿【旧模板】已不在草稿箱里，请重新选择草稿并点击“读取数据：”\r\n"},
        {"nothing kept", {}, "", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeMainView view;
        TemplateState state;
        view.texts[Control::编辑框_显示日志] = notice;
        ChooseKeptTemplate(view, state, box.Path(), k.kept, report);
        // The draft list is filled in every case, even when nothing was kept or the kept draft is
        // gone.
        EXPECT_EQ(view.ItemCount(Control::组合框_草稿箱), 2);
        EXPECT_EQ(view.Text(Control::组合框_草稿箱), k.draft);
        EXPECT_EQ(view.Text(Control::组合框_待替换素材), k.material);
        // Reading at start must add its line after the notice and must not put the report in the
        // log box, as a read asked for by the user does.
        EXPECT_EQ(view.texts[Control::编辑框_显示日志], notice + k.log);
        EXPECT_EQ(state.Current()->draftFile.empty(), k.draft.empty());
        if (!k.material.empty()) EXPECT_EQ(state.SelectedExtension(), FileExtensionOf(k.material));
    }
}

TEST(FormatSeconds, DecimalWithoutTrailingZeros) {
    // The fraction is padded to six digits before its trailing zeros go, so 1 gives 0.000001 and
    // 1,500,000 gives 1.5. Zeros of the whole part stay, as in 10800, and the point disappears
    // when no fraction is left.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0"},        {3'000'000, "3"},     {11'993'908, "11.993908"}, {1'500'000, "1.5"},
        {1, "0.000001"}, {-2'500'000, "-2.5"}, {10'800'000'000, "10800"}};
    for (const auto& [micros, text] : cases) EXPECT_EQ(FormatSeconds(micros), text);
}

// Two decimals for the eye, the microseconds for the exact figure; a short length is never shown as 0 s.
TEST(FormatSeconds, SecondsWithTheMicrosecondsInBrackets) {
    const std::pair<int64_t, std::string> cases[] = {
        {12'733'333, "12.73 秒（12733333 微秒）"},
        {18'000'000, "18 秒（18000000 微秒）"},
        {1'500'000, "1.5 秒（1500000 微秒）"},
        {11'993'908, "11.99 秒（11993908 微秒）"},
        {1'995'000, "2 秒（1995000 微秒）"},  // halves round up, into the next second
        {1'994'999, "1.99 秒（1994999 微秒）"},
        {1'005'000, "1.01 秒（1005000 微秒）"},
        {0, "0 秒（0 微秒）"},
        {5'000, "0.01 秒（5000 微秒）"},
        {4'999, "0.004999 秒（4999 微秒）"},
        {1, "0.000001 秒（1 微秒）"},
        {-1'500'000, "-1.5 秒（-1500000 微秒）"},
        {-4'000, "-0.004 秒（-4000 微秒）"},
        {10'800'000'000, "10800 秒（10800000000 微秒）"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854.78 秒（-9223372036854775808 微秒）"},
    };
    for (const auto& [micros, text] : cases) EXPECT_EQ(SecondsAndMicros(micros), text) << micros;
}

// The report goes whole to its file; the log box gets a long one's head, cut at a line end, and says so.
TEST(TemplateAnalysis, ALongReportShowsItsHeadAndKeepsTheWholeInAFile) {
    TempFolder folder;
    std::string longReport;
    // 3000 lines plus the last one below make the 3001 named in the note. Each line ends in
    // characters of several bytes, so a cut at a bare byte count could split one; a cut at a line
    // end can't.
    for (int i = 1; i <= 3000; ++i) longReport += "第" + std::to_string(i) + "段：字幕😀\r\n";
    longReport += "末行";
    struct Case {
        const char* name;
        std::string report;
        bool withFile;
    };
    const Case cases[] = {
        {"short", "当前模板\r\n共有1段文字", true}, {"long", longReport, true}, {"long, no file", longReport, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeMainView view;
        const std::string file = JoinPath(folder.Path(), std::string(k.name) + ".txt");
        ShowReport(view, k.report, k.withFile ? file : std::string());
        const std::string& shown = view.texts[Control::编辑框_显示日志];
        // A report of exactly the limit still counts as short and is shown unchanged, without a
        // note. The file check in this branch relies on the short case having a file.
        if (k.report.size() <= kLogBoxReportBytes) {
            EXPECT_EQ(shown, k.report);
            EXPECT_EQ(testing::ReadBytes(file), "\xEF\xBB\xBF" + k.report);
            continue;
        }
        // The 300 bytes leave room for the closing note, which includes the path of the report
        // file.
        EXPECT_LT(shown.size(), kLogBoxReportBytes + 300);
        // The note begins with its own line break, so the position found is also the length of the
        // head that was shown. The next two checks use it to compare that head with the report and
        // to confirm that the report has a line break at the same place.
        const size_t note = shown.find("\r\n……（报告共 3001 行，这里显示前 ");
        ASSERT_NE(note, std::string::npos) << shown.substr(shown.size() - 200);
        EXPECT_EQ(k.report.compare(0, note, shown, 0, note), 0);  // the head as it was, whole lines
        EXPECT_EQ(k.report.substr(note, 2), "\r\n");
        EXPECT_EQ(shown.ends_with("；完整报告已保存到：" + file + "）"), k.withFile) << shown.substr(note);
        if (k.withFile) {
            // The file starts with the UTF-8 byte order mark, followed by the full report,
            // including the part the log box leaves out.
            EXPECT_EQ(testing::ReadBytes(file), "\xEF\xBB\xBF" + k.report);
        }
    }
}

}  // namespace
}  // namespace plemora
