/*
 * Tests the way from a draft's texts to a subtitle file. Text segments become timed cues, the cues
 * are rendered in the chosen format, and the result is written beside the draft's video and shown
 * as a row in the page's list. The txt format differs from the others in that it takes the text
 * materials themselves and needs no timing. Most drafts are generated into temporary folders or
 * read from memory, and FormatCases serves both the byte comparison and the JSON round trip.
 * Choosing a draft, comparing two sets of cues and finding a free file name are tested on their
 * own.
 */
#include "drafts/subtitles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>

#include "app/batch_request_reader.h"
#include "common/atomic_file.h"
#include "common/paths.h"
#include "draft_builder.h"
#include "drafts/draft_document.h"
#include "drafts/subtitle_commands.h"
#include "editor_env/draft_commands.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::ReadBytes;
using testing::TempFolder;
namespace gen = draftgen;

// As its button does it: the page's draft and format read as it is pressed.
void ExtractAll(FakeMainView& view, const std::string& draftRoot) {
    ExtractAllSubtitles(view, draftRoot, view.Text(Control::组合框_字幕草稿), SelectedSubtitleFormat(view));
}

// The texts become materials T0, T1 and so on, with no track set to place them in time, so they
// yield text but no cues. An empty videoPath leaves the draft without a video.
gen::Draft WithTexts(const std::string& videoPath, std::vector<std::string> texts) {
    gen::Draft draft;
    if (!videoPath.empty()) draft.videos = {{"V", videoPath, "v", 1'000'000}};
    for (size_t i = 0; i < texts.size(); ++i) draft.texts.push_back({"T" + std::to_string(i), texts[i]});
    return draft;
}

TEST(Subtitles, OnlyTheFirstDraftWithContentIsExtracted) {
    TempFolder root, clips;
    const std::string video = JoinPath(clips.Path(), "素材 1.mp4");
    root.Folder("a");  // listed, but has no content file
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "b"), WithTexts(video, {"你好", "世界"})));
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "c"), WithTexts(video, {"别的"})));

    FakeMainView view;
    ExtractAll(view, root.Path());
    ExtractAll(view, root.Path());  // rows are only ever added
    // How many rows a run adds can depend on where the file system lists the folder without
    // content, so the test halves the total of the two equal runs and fixes no number.
    const int rows = view.RowCount(Control::超级列表框3);
    ASSERT_GE(rows, 2);
    ASSERT_EQ(rows % 2, 0);
    // Each run numbers from 1 and ends at its extracted row; the file system decides the order.
    const int perRun = rows / 2;
    EXPECT_EQ(view.Cell(Control::超级列表框3, 0, 0), "1");
    EXPECT_EQ(view.Cell(Control::超级列表框3, perRun, 0), "1");
    const int last = perRun - 1;
    EXPECT_EQ(view.Cell(Control::超级列表框3, last, 1), video);
    EXPECT_EQ(view.Cell(Control::超级列表框3, last, 2), "素材 1.mp4");
    EXPECT_EQ(view.Cell(Control::超级列表框3, last, 3), video + ".txt");
    const std::string text = view.Cell(Control::超级列表框3, last, 4);
    // Either draft may be met first, but the texts of the two must not be mixed.
    EXPECT_TRUE(text == "你好\r\n世界" || text == "别的") << text;
    // The byte order mark belongs to the file only; the cell shows the text without it.
    EXPECT_EQ(ReadBytes(video + ".txt"), "\xEF\xBB\xBF" + text);
}

// The subtitle page reads the draft chosen on it, the newest by default, not whatever draft the box lists
// first; a file that cannot be written says why.
TEST(Subtitles, ThePageReadsItsOwnChoiceAndSaysWhyAWriteFailed) {
    TempFolder root, clips;
    const std::string video = JoinPath(clips.Path(), "口播.mp4");
    // The parent folder is not created, which is what makes the write for this draft fail.
    const std::string gone = JoinPath(JoinPath(clips.Path(), "不存在"), "bg1.jpg");
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "带货模板"), WithTexts(video, {"你好"})));
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "plemora"), WithTexts(gone, {"背景"})));
    // Sets the time of the content file, which decides the order of the list. The two drafts are
    // written almost together, so their natural times would be a poor basis for it.
    const auto age = [&](const char* draft, int hoursAgo) {
        const auto folder = ToFsPath(JoinPath(root.Path(), draft));
        const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(hoursAgo);
        std::filesystem::last_write_time(folder / "draft_content.json", when);
    };
    age("带货模板", 1);
    age("plemora", 2);

    FakeMainView view;
    ListSubtitleDrafts(view, root.Path());
    EXPECT_EQ(view.items[Control::组合框_字幕草稿], (std::vector<std::string>{"带货模板", "plemora"}));
    EXPECT_EQ(view.Text(Control::组合框_字幕草稿), "带货模板");  // the newest
    // From 1 hour to 3 hours old, this draft falls behind the other. The choice below moves from
    // index 1 to index 0, so it can only survive if it is kept by name and not by position.
    age("带货模板", 3);
    view.SelectItem(Control::组合框_字幕草稿, 1);
    ListSubtitleDrafts(view, root.Path());  // listed again: the choice stays while the draft is there
    EXPECT_EQ(view.items[Control::组合框_字幕草稿], (std::vector<std::string>{"plemora", "带货模板"}));
    EXPECT_EQ(view.Text(Control::组合框_字幕草稿), "plemora");

    ExtractAll(view, root.Path());
    ASSERT_EQ(view.RowCount(Control::超级列表框3), 1);
    const std::string failed = view.Cell(Control::超级列表框3, 0, 3);
    // On failure the message takes the place of the file path in this column, with the reason in
    // the brackets.
    EXPECT_TRUE(failed.starts_with("字幕文件写入失败：" + gone + ".txt（")) << failed;
    // Longer than the message with empty brackets, so some reason must stand between them,
    // whatever its wording on this system.
    EXPECT_GT(failed.size(), ("字幕文件写入失败：" + gone + ".txt（）").size()) << failed;

    // After the second listing, index 1 is the draft whose video folder exists.
    view.SelectItem(Control::组合框_字幕草稿, 1);
    ExtractAll(view, root.Path());
    ASSERT_EQ(view.RowCount(Control::超级列表框3), 2);
    EXPECT_EQ(view.Cell(Control::超级列表框3, 1, 3), video + ".txt");
    EXPECT_EQ(ReadBytes(video + ".txt"), "\xEF\xBB\xBF你好");
}

TEST(Subtitles, NoTextsAndNoVideo) {
    TempFolder root, clips;
    const std::string video = JoinPath(clips.Path(), "v.mp4");
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "empty"), WithTexts(video, {})));
    ExtractedTexts texts = ExtractTexts(JoinPath(root.Path(), "empty"));
    // Having no texts is not a failure: a file is still written and holds just the byte order
    // mark.
    EXPECT_TRUE(texts.written);
    EXPECT_EQ(ReadBytes(video + ".txt"), "\xEF\xBB\xBF");

    // The file name is derived from the video's path, so without a video nothing can be written,
    // yet the text itself is still returned.
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "novideo"), WithTexts("", {"字"})));
    texts = ExtractTexts(JoinPath(root.Path(), "novideo"));
    EXPECT_FALSE(texts.written);
    EXPECT_TRUE(texts.textFile.empty());  // no stray ".txt" in the working folder
    EXPECT_FALSE(FileExists(".txt"));
    EXPECT_EQ(texts.text, "字");
}

// Starts from WithTexts for the video and then sets texts and tracks separately, so that a case
// can have a segment without a material or a text without a segment. The default canvas is the one
// kAssPortrait expects.
gen::Draft TimedTexts(std::vector<gen::Text> texts, std::vector<gen::Track> tracks, int width = 1080,
                      int height = 1920) {
    gen::Draft draft = WithTexts("D:/素材/片.mp4", {});
    draft.texts = std::move(texts);
    draft.tracks = std::move(tracks);
    draft.canvasWidth = width;
    draft.canvasHeight = height;
    return draft;
}

SubtitleDraft Read(const gen::Draft& draft) {
    DraftDocument document;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(document.LoadText(gen::DraftJson(draft)));
    return ReadSubtitleDraft(document);
}

// The exact header for a canvas of 1080 by 1920. The font size follows the canvas: both sides are
// 1.5 times those of the 1280 by 720 header below, and so is the size, 60 against 40. Margins and
// outline stay the same.
const std::string kAssPortrait =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1080\r\nPlayResY: 1920\r\nScaledBorderAndShadow: yes\r\n\r\n"
    "[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
    "MarginV, Encoding\r\n"
    "Style: Default,Microsoft YaHei,60,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,"
    "10,1\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
const std::string kAssLandscape =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: 720\r\nScaledBorderAndShadow: yes\r\n\r\n"
    "[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
    "MarginV, Encoding\r\n"
    "Style: Default,Microsoft YaHei,40,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,"
    "10,1\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
// For a draft whose canvas is 0 by 0: the PlayRes lines are left out altogether and the size is a
// fixed 16.
const std::string kAssNoCanvas =
    "[Script Info]\r\nScriptType: v4.00+\r\nScaledBorderAndShadow: yes\r\n\r\n"
    "[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
    "MarginV, Encoding\r\n"
    "Style: Default,Microsoft YaHei,16,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,"
    "10,1\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";

// One draft with the complete output expected in each format. The name is used only to tell which
// case failed.
struct FormatCase {
    std::string name;
    gen::Draft draft;
    std::string json, srt, ass, lrc, txt;
};

// Every format's bytes for drafts that cover what the formats must get right.
std::vector<FormatCase> FormatCases() {
    // In the first case neither text gives a cue, one being on a sticker track and the other
    // lacking its material, so json is an empty array and ass is the bare header. In the second, B
    // runs from -400,000 for 900,000: its end is 500,000 and its start is raised to 0, which cuts
    // the length to 500,000. E has a negative length, so its end is set to its start at 7,000,000.
    // Cues are ordered by start, and 甲 comes before 丙 at the same start because its track comes
    // first.
    return {
        {"no text cue: the text is used on a sticker track only, the text segment's material is missing",
         TimedTexts({{"T", "孤立的字"}},
                    {{"sticker", {gen::TextSegment("T", 0, 1'000'000)}}, {"text", {gen::TextSegment("GONE", 0, 5)}}}, 0,
                    0),
         "[]", "", kAssNoCanvas, "", "\xEF\xBB\xBF孤立的字"},
        {"overlaps, equal starts, rounding halves up, a negative start and a negative length",
         TimedTexts(
             {{"A", "甲"}, {"B", "乙"}, {"C", "丙"}, {"D", "丁"}, {"E", "戊"}},
             {{"text", {gen::TextSegment("A", 1'000'000, 1'999'500), gen::TextSegment("D", 5'005'000, 1'000'000)}},
              {"video", {}},
              {"text",
               {gen::TextSegment("B", -400'000, 900'000), gen::TextSegment("C", 1'000'000, 234'567),
                gen::TextSegment("E", 7'000'000, -1'000'000)}}}),
         "[{\"start_us\":0,\"end_us\":500000,\"text\":\"乙\"},\r\n"
         "{\"start_us\":1000000,\"end_us\":2999500,\"text\":\"甲\"},\r\n"
         "{\"start_us\":1000000,\"end_us\":1234567,\"text\":\"丙\"},\r\n"
         "{\"start_us\":5005000,\"end_us\":6005000,\"text\":\"丁\"},\r\n"
         "{\"start_us\":7000000,\"end_us\":7000000,\"text\":\"戊\"}]",
         "1\r\n00:00:00,000 --> 00:00:00,500\r\n乙\r\n\r\n"
         "2\r\n00:00:01,000 --> 00:00:03,000\r\n甲\r\n\r\n"
         "3\r\n00:00:01,000 --> 00:00:01,235\r\n丙\r\n\r\n"
         "4\r\n00:00:05,005 --> 00:00:06,005\r\n丁\r\n\r\n"
         "5\r\n00:00:07,000 --> 00:00:07,000\r\n戊\r\n\r\n",
         kAssPortrait + "Dialogue: 0,0:00:00.00,0:00:00.50,Default,,0,0,0,,乙\r\n"
                        "Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,甲\r\n"
                        "Dialogue: 0,0:00:01.00,0:00:01.23,Default,,0,0,0,,丙\r\n"
                        "Dialogue: 0,0:00:05.01,0:00:06.01,Default,,0,0,0,,丁\r\n"
                        "Dialogue: 0,0:00:07.00,0:00:07.00,Default,,0,0,0,,戊\r\n",
         "[00:00.00]乙\r\n[00:00.50]\r\n"
         "[00:01.00]甲\r\n"
         "[00:01.00]丙\r\n[00:01.23]\r\n"
         "[00:05.01]丁\r\n[00:06.01]\r\n"
         "[00:07.00]戊\r\n[00:07.00]\r\n",
         "\xEF\xBB\xBF甲\r\n乙\r\n丙\r\n丁\r\n戊"},
        {"across the hour, and past a hundred hours where rounding carries into the seconds",
         TimedTexts(
             {{"H", "跨小时"}, {"F", "一百小时"}},
             {{"text", {gen::TextSegment("H", 3'599'500'000, 1'750'000), gen::TextSegment("F", 360'001'999'996, 4)}}},
             1280, 720),
         "[{\"start_us\":3599500000,\"end_us\":3601250000,\"text\":\"跨小时\"},\r\n"
         "{\"start_us\":360001999996,\"end_us\":360002000000,\"text\":\"一百小时\"}]",
         "1\r\n00:59:59,500 --> 01:00:01,250\r\n跨小时\r\n\r\n"
         "2\r\n100:00:02,000 --> 100:00:02,000\r\n一百小时\r\n\r\n",
         kAssLandscape + "Dialogue: 0,0:59:59.50,1:00:01.25,Default,,0,0,0,,跨小时\r\n"
                         "Dialogue: 0,100:00:02.00,100:00:02.00,Default,,0,0,0,,一百小时\r\n",
         "[59:59.50]跨小时\r\n[60:01.25]\r\n[6000:02.00]一百小时\r\n[6000:02.00]\r\n",
         "\xEF\xBB\xBF跨小时\r\n一百小时"},
        {"several lines, blank ones among them",
         TimedTexts({{"M", "第一行\r\n第二行\r第三行"}, {"N", "上\n\n  \n下\n"}},
                    {{"text", {gen::TextSegment("M", 0, 1'000'000), gen::TextSegment("N", 1'000'000, 1'000'000)}}}),
         "[{\"start_us\":0,\"end_us\":1000000,\"text\":\"第一行\\n第二行\\n第三行\"},\r\n"
         "{\"start_us\":1000000,\"end_us\":2000000,\"text\":\"上\\n\\n  \\n下\\n\"}]",
         "1\r\n00:00:00,000 --> 00:00:01,000\r\n第一行\r\n第二行\r\n第三行\r\n\r\n"
         "2\r\n00:00:01,000 --> 00:00:02,000\r\n上\r\n下\r\n\r\n",
         kAssPortrait + "Dialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,第一行\\N第二行\\N第三行\r\n"
                        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,上\\N下\r\n",
         "[00:00.00]第一行 第二行 第三行\r\n[00:01.00]上 下\r\n[00:02.00]\r\n",
         "\xEF\xBB\xBF第一行\r\n第二行\r第三行\r\n上\n\n  \n下\n"},
        {"Chinese and emoji in markup, a JSON object's text, characters JSON escapes",
         TimedTexts({{"K", gen::TextMarkup("你好🌏世界")},
                     {"L", R"({"styles":[{"range":[0,2]}],"text":"新版\n字幕"})"},
                     {"Q", "他说\"好\" \\ a < b\tx<y and z>w\x01"}},
                    {{"text",
                      {gen::TextSegment("K", 0, 1'000'000), gen::TextSegment("L", 1'000'000, 1'000'000),
                       gen::TextSegment("Q", 2'000'000, 1'000'000)}}}),
         "[{\"start_us\":0,\"end_us\":1000000,\"text\":\"你好🌏世界\"},\r\n"
         "{\"start_us\":1000000,\"end_us\":2000000,\"text\":\"新版\\n字幕\"},\r\n"
         "{\"start_us\":2000000,\"end_us\":3000000,\"text\":\"他说\\\"好\\\" \\\\ a < b\\tx<y and z>w\\u0001\"}]",
         "1\r\n00:00:00,000 --> 00:00:01,000\r\n你好🌏世界\r\n\r\n"
         "2\r\n00:00:01,000 --> 00:00:02,000\r\n新版\r\n字幕\r\n\r\n"
         "3\r\n00:00:02,000 --> 00:00:03,000\r\n他说\"好\" \\ a < b\tx<y and z>w\x01\r\n\r\n",
         kAssPortrait + "Dialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,你好🌏世界\r\n"
                        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,新版\\N字幕\r\n"
                        "Dialogue: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,他说\"好\" \\ a < b\tx<y and z>w\x01\r\n",
         "[00:00.00]你好🌏世界\r\n[00:01.00]新版 字幕\r\n[00:02.00]他说\"好\" \\ a < b\tx<y and z>w\x01\r\n"
         "[00:03.00]\r\n",
         "\xEF\xBB\xBF<font id=\"\" path=\"C:/Program Files/JianyingPro/2.3.0.6763/Resources/Font/"
         "SourceHanSansCN-Regular.otf\"><color=(1.000000, 1.000000, 1.000000, 1.000000)><size=15.000000>你好🌏世界"
         "</size></color></font>\r\n"
         "{\"styles\":[{\"range\":[0,2]}],\"text\":\"新版\\n字幕\"}\r\n"
         "他说\"好\" \\ a < b\tx<y and z>w\x01"},
    };
}

TEST(Subtitles, EveryFormatsBytes) {
    for (const FormatCase& c : FormatCases()) {
        SCOPED_TRACE(c.name);
        const SubtitleDraft draft = Read(c.draft);
        // Times stay in whole microseconds, so this format loses nothing to rounding. Each kind of
        // line break within a text becomes a single \n.
        EXPECT_EQ(RenderSubtitles(draft, SubtitleFormat::Json), c.json);
        // Times are rounded to milliseconds with halves going up: 2,999,500 becomes 00:00:03,000
        // and 1,234,567 becomes 00:00:01,235. Blank lines within a text are dropped, since a blank
        // line ends a cue in SRT. Hours may grow past two digits.
        EXPECT_EQ(RenderSubtitles(draft, SubtitleFormat::Srt), c.srt);
        // Rounded to hundredths from the microseconds: 5,005,000 is 500.5 hundredths and becomes
        // 0:00:05.01. A line break is written as \N, because an event has to stay on one line.
        EXPECT_EQ(RenderSubtitles(draft, SubtitleFormat::Ass), c.ass);
        // Minutes carry the hours, so 3,601,250,000 is 60:01.25. LRC has no end times, so an empty
        // stamp closes a cue, but only if the next one starts later than it ends: 甲 ends at
        // 2,999,500 while 丙 has already started at 1,000,000, so 甲 gets none. The last cue gets
        // one too. Lines of one text are joined by a space.
        EXPECT_EQ(RenderSubtitles(draft, SubtitleFormat::Lrc), c.lrc);
        // Takes the materials in their own order, not the cues by time, which is why 甲 comes
        // before 乙 here and the text on the sticker track appears. Markup and inner line breaks
        // are left as stored.
        EXPECT_EQ(RenderSubtitles(draft, SubtitleFormat::Txt), c.txt);
    }
}

TEST(Subtitles, JsonReadsBackAsTheCues) {
    for (const FormatCase& c : FormatCases()) {
        SCOPED_TRACE(c.name);
        const SubtitleDraft draft = Read(c.draft);
        DraftDocument back;
        // Wrapped in an object so that the array has a member name by which the path lookups can
        // reach it.
        ASSERT_TRUE(back.LoadText("{\"a\":" + RenderSubtitles(draft, SubtitleFormat::Json) + "}"));
        ASSERT_EQ(back.CountAt("//a"), static_cast<int>(draft.cues.size()));
        for (size_t i = 0; i < draft.cues.size(); ++i) {
            // Path indexes count from 1, cues from 0.
            const std::string at = "//a[" + std::to_string(i + 1) + "].";
            EXPECT_EQ(back.GetInt64(at + "start_us"), draft.cues[i].startUs);
            EXPECT_EQ(back.GetInt64(at + "end_us"), draft.cues[i].endUs);
            EXPECT_EQ(back.GetText(at + "text"), draft.cues[i].text);
        }
    }
}

// A tag is removed only together with its partner, and other angle brackets stay as text. In "<b>a
// <i>b</b> c" the closing tag pairs with the <b> before it, and the <i> left open between them
// remains. Content that parses as a JSON object gives its text member with tags kept and line
// breaks made \n, or nothing if that member is absent or not a string. Content that merely begins
// with a brace is treated as markup.
TEST(Subtitles, PlainTextOfContent) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<font id=\"\" path=\"C:/a.otf\"><color=(1.0, 1.0, 1.0, 1.0)><size=15.0>字</size></color></font>", "字"},
        {"a < b", "a < b"},
        {"1<2 and 3>2", "1<2 and 3>2"},
        {"x<y and z>w", "x<y and z>w"},   // looks like a tag, but nothing closes it
        {"</b>a<b>", "</b>a<b>"},         // closed before it opens
        {"<i>斜</i><b>粗", "斜<b>粗"},    // only the pair goes
        {"<b>a <i>b</b> c", "a <i>b c"},  // the one left open inside stays
        {"<size=12><3</size>", "<3"},     // "<3" is no tag
        {"<a <b>x</b>", "<a x"},          // a tag has no '<' inside
        {"行一\r\n行二\r行三\n", "行一\n行二\n行三\n"},
        {R"({"styles":[],"text":"新\r\n<b>版</b>"})", "新\n<b>版</b>"},  // the text member as it is
        {R"({"styles":[]})", ""},
        {R"( {"text":5})", ""},
        {"{not json <b>x</b>", "{not json x"},
    };
    for (const auto& [content, plain] : cases) EXPECT_EQ(SubtitleText(content), plain) << content;
}

TEST(Subtitles, FormatNames) {
    for (const SubtitleFormat format :
         {SubtitleFormat::Json, SubtitleFormat::Srt, SubtitleFormat::Ass, SubtitleFormat::Lrc, SubtitleFormat::Txt}) {
        // The extension starts with a dot and the name does not, so the dot is cut off before the
        // round trip.
        EXPECT_EQ(SubtitleFormatNamed(SubtitleExtension(format).substr(1)), format);
    }
    EXPECT_EQ(SubtitleFormatNamed("SRT"), SubtitleFormat::Srt);
    EXPECT_FALSE(SubtitleFormatNamed(".srt"));
    EXPECT_FALSE(SubtitleFormatNamed(""));
}

// What the editor recognised is what the template did not hold: a template text heard again at the same time is
// the template's own once, and every repeat beyond that is new.
TEST(Subtitles, RecognisedCuesAreThoseTheTemplateDidNotHold) {
    // The variants each differ from title in one respect, moved in its end time and other in its
    // text, to show that a match needs both to agree.
    const SubtitleCue title{0, 1'000'000, "标题"}, line{1'000'000, 2'000'000, "你好"};
    const SubtitleCue moved{0, 1'500'000, "标题"}, other{0, 1'000'000, "标题2"};
    const struct {
        const char* name;
        std::vector<SubtitleCue> before, after, added;
    } cases[] = {
        {"nothing heard", {title}, {title}, {}},
        {"a new line", {title}, {title, line}, {line}},
        {"the template's text twice", {title}, {title, title}, {title}},
        {"each template text matched once", {title, title}, {title, line, title}, {line}},
        {"same text, another time", {title}, {moved}, {moved}},
        {"another text, same time", {title}, {other}, {other}},
        {"no template texts", {}, {line, title}, {line, title}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each earlier cue cancels one equal later cue: with title once before and twice after,
        // one title is left over. What remains keeps the order of the after list, even where that
        // is not by time.
        const std::vector<SubtitleCue> added = AddedCues(k.before, k.after);
        // Fatal, because the loop below indexes k.added by the size of added.
        ASSERT_EQ(added.size(), k.added.size());
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(added[i].startUs, k.added[i].startUs);
            EXPECT_EQ(added[i].endUs, k.added[i].endUs);
            EXPECT_EQ(added[i].text, k.added[i].text);
        }
    }
}

// A subtitle file made before is never replaced: the next free name is taken.
TEST(Subtitles, ASubtitleFileGoesToAFreeName) {
    TempFolder folder;
    const std::string media = JoinPath(folder.Path(), "片 1.mp4");
    EXPECT_EQ(FreeSubtitlePath(media, ".srt"), media + ".srt");
    ASSERT_TRUE(WriteFileAtomically(media + ".srt", "1"));
    // The number starts at 2 and goes before the subtitle extension, after the media file's full
    // name.
    EXPECT_EQ(FreeSubtitlePath(media, ".srt"), media + " (2).srt");
    // Only the wanted extension counts, so the .srt files do not push the .ass name on.
    EXPECT_EQ(FreeSubtitlePath(media, ".ass"), media + ".ass");
    ASSERT_TRUE(WriteFileAtomically(media + " (2).srt", "2"));
    EXPECT_EQ(FreeSubtitlePath(media, ".srt"), media + " (3).srt");
}

TEST(Subtitles, TheCheckedRadioButtonChoosesTheFormat) {
    TempFolder root, bare, clips;
    const std::string video = JoinPath(clips.Path(), "片 1.mp4");
    gen::Draft timed = TimedTexts({{"T", gen::TextMarkup("字幕")}}, {{"text", {gen::TextSegment("T", 0, 1'500'000)}}});
    // The helper's fixed path is replaced by one in a temporary folder, since this test really
    // writes the file beside the video.
    timed.videos[0].path = video;
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "d"), timed));
    gen::Draft untimed = timed;
    // The text material stays but no segment places it, so this draft has text and no cues.
    untimed.tracks.clear();
    ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(bare.Path(), "d"), untimed));

    // The last entry checks no button at all and expects txt as the default.
    const std::pair<std::optional<Control>, SubtitleFormat> cases[] = {
        {Control::单选框8, SubtitleFormat::Json}, {Control::单选框9, SubtitleFormat::Srt},
        {Control::单选框10, SubtitleFormat::Ass}, {Control::单选框11, SubtitleFormat::Lrc},
        {Control::单选框12, SubtitleFormat::Txt}, {std::nullopt, SubtitleFormat::Txt}};
    const SubtitleDraft expected = ReadSubtitleDraft(JoinPath(root.Path(), "d"));
    // The cases share one clips folder, and the last two expect the same .txt name, so extraction
    // reuses the plain name and does not move on to a numbered one as FreeSubtitlePath does.
    for (const auto& [button, format] : cases) {
        const std::string file = video + std::string(SubtitleExtension(format));
        SCOPED_TRACE(file);
        // A new view for each case, so that no button stays checked from the one before and the
        // rows start at 0 again.
        FakeMainView view;
        if (button) view.SetChecked(*button, true);
        EXPECT_EQ(SelectedSubtitleFormat(view), format);
        ExtractAll(view, root.Path());
        EXPECT_EQ(view.Cell(Control::超级列表框3, 0, 3), file);
        // The cell shows the stored content with its markup in each format, although the cue text
        // in the file is plain in all but txt.
        EXPECT_EQ(view.Cell(Control::超级列表框3, 0, 4), gen::TextMarkup("字幕"));
        EXPECT_EQ(ReadBytes(file), RenderSubtitles(expected, format));

        // Without a text segment only txt has something to show.
        ExtractAll(view, bare.Path());
        EXPECT_EQ(view.Cell(Control::超级列表框3, 1, 3), file);
        EXPECT_EQ(view.Cell(Control::超级列表框3, 1, 4),
                  format == SubtitleFormat::Txt ? gen::TextMarkup("字幕") : "没有字幕");
    }
}

}  // namespace
}  // namespace plemora
