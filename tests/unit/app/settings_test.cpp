/*
 * Takes settings through real files in temporary folders: a fake window is filled and saved, the
 * bytes or the reloaded Settings are checked, and often the result is applied to a second window
 * that never held the values. Files the program would not write itself, such as garbled or older
 * ones, are made with IniFile or as raw GBK bytes. LoadSettings reads the file again at each call,
 * so a test can change it and load once more. The last test covers IniFile alone, in memory.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "app/ini_file.h"
#include "common/gbk.h"
#include "common/paths.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::ReadBytes;
using testing::TempFolder;

// A value has one line in the file, so a line break inside an edit text would cut it short. The
// break is stored as ><br>< and a quote as #引号, which the first case shows in both directions.
TEST(SettingsCodec, EditTextsStayOnOneLine) {
    struct Case {
        std::string text, stored, restored;
    } cases[] = {
        {"第一行\r\n说\"你好\"", "第一行><br><说#引号你好#引号", "第一行\r\n说\"你好\""},
        {"写着><br><和#引号", "写着><br><和#引号", "写着\r\n和\""},  // the escapes themselves come back decoded
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeEditText(c.text), c.stored);
        EXPECT_EQ(UnescapeEditText(EscapeEditText(c.text)), c.restored);
    }
}

TEST(Settings, SaveCreatesDataFolderAndGbkFileThatLoadsBack) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    // Checked before anything is saved: asking for the file's path is already enough to make the
    // folder.
    EXPECT_TRUE(IsDirectory(JoinPath(run.Path(), "data")));
    FakeMainView before;
    before.texts[Control::编辑框_单视频成品] = "D:\\成品 \"新\"";
    before.texts[Control::编辑框_建议] = "第一行\r\n第二行";
    before.checks[Control::选择框_清理缓存] = true;
    before.checks[Control::选择框_显示进度] = false;
    before.checks[Control::单选框_删除] = true;
    before.checks[Control::单选框_不处理] = false;
    SaveAllControlStates(before, file);

    // Looks at the bytes themselves, since a mistake that saving and loading share would cancel
    // out in the round trip below.
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find(Utf8ToGbk("[编辑框]\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(Utf8ToGbk("编辑框_建议=第一行><br><第二行\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(Utf8ToGbk("选择框_清理缓存=真")), std::string::npos);
    EXPECT_NE(bytes.find(Utf8ToGbk("单选框_删除=真")), std::string::npos);

    FakeMainView after;
    ApplyControlStates(after, LoadSettings(file));
    EXPECT_EQ(after.texts[Control::编辑框_单视频成品], "D:\\成品 \"新\"");
    EXPECT_EQ(after.texts[Control::编辑框_建议], "第一行\r\n第二行");
    EXPECT_TRUE(after.checks[Control::选择框_清理缓存]);
    EXPECT_FALSE(after.checks[Control::选择框_显示进度]);
    // The choice of what becomes of used clips comes back too.
    EXPECT_TRUE(after.checks[Control::单选框_删除]);
    // Both buttons of the choice are checked: if the one switched off were not brought back as
    // well, two could be on at once.
    EXPECT_FALSE(after.checks[Control::单选框_不处理]);
}

// The log box speaks of one run and is not kept; a form text the program itself once filled in (with a made-up
// contact number) is not brought back from an older settings file, while the user's own text is.
TEST(Settings, NeitherTheLogNorAnOldDefaultComesBack) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    IniFile old;
    old.Set(kEditBoxSection, NameOf(Control::编辑框_显示日志), "界面很乱，后面更新下");
    // Stored escaped, as a save would have left it, because the form has line breaks or quotes to
    // lose otherwise.
    old.Set(kEditBoxSection, NameOf(Control::编辑框_建议), EscapeEditText(controls_text::kRetiredFeedbackForm));
    old.Set(kEditBoxSection, NameOf(Control::编辑框_联系方式), "QQ 10001");
    ASSERT_TRUE(old.Save(file));
    FakeMainView view;
    ApplyControlStates(view, LoadSettings(file));
    EXPECT_EQ(view.texts[Control::编辑框_显示日志], controls_text::kLogHint);
    // The retired form is replaced by the present one, not left blank; the contact text in the
    // same section shows that other boxes are untouched by this.
    EXPECT_EQ(view.texts[Control::编辑框_建议], controls_text::kFeedbackForm);
    EXPECT_EQ(view.texts[Control::编辑框_联系方式], "QQ 10001");
    view.texts[Control::编辑框_显示日志] = "您选择替换的资源是：D:/a.mp4";
    SaveAllControlStates(view, file);
    // Searches for the new log text alone; the old log line put into the file above is not looked
    // at.
    EXPECT_EQ(ReadBytes(file).find(Utf8ToGbk("您选择替换的资源是")), std::string::npos);
}

// The chosen draft and material are kept; a close before the start had chosen anything keeps what was kept.
TEST(Settings, TheChosenTemplateIsKept) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    FakeMainView view;
    // Names GBK cannot hold (an emoji, a character outside it, an escape's own look) come back as they were.
    for (const char* draft : {"带货 模板😀 &#x41; 한", "plemora"}) view.AddItem(Control::组合框_草稿箱, draft);
    // The same path is listed twice, so the path cannot tell which segment was meant; the index
    // kept beside it, 2 here, does.
    for (const char* material : {"D:/a.mp4", "D:/b.png", "D:/a.mp4"})
        view.AddItem(Control::组合框_待替换素材, material);
    view.SelectItem(Control::组合框_草稿箱, 0);
    view.SelectItem(Control::组合框_待替换素材, 2);
    SaveAllControlStates(view, file);
    const KeptTemplate kept = LoadSettings(file).keptTemplate;
    EXPECT_EQ(kept.draft, "带货 模板😀 &#x41; 한");
    EXPECT_EQ(kept.material, "D:/a.mp4");
    EXPECT_EQ(kept.materialIndex, 2);

    // A start that has not listed the materials yet keeps what was kept; nothing chosen keeps it all.
    view.ClearItems(Control::组合框_待替换素材);
    // The draft is still chosen while the material list is empty, so this save has a draft to
    // write but no material, and must not overwrite the kept material with nothing.
    SaveAllControlStates(view, file);
    EXPECT_EQ(LoadSettings(file).keptTemplate.material, "D:/a.mp4");
    EXPECT_EQ(LoadSettings(file).keptTemplate.materialIndex, 2);
    FakeMainView fresh;
    SaveAllControlStates(fresh, file);
    EXPECT_EQ(LoadSettings(file).keptTemplate.draft, "带货 模板😀 &#x41; 한");
    // The temporary folder lives until the end of this check and holds no settings file, so the
    // kept draft reads as empty.
    EXPECT_EQ(LoadSettings(SettingsFile(TempFolder().Path())).keptTemplate.draft, "");

    // Whatever a folder's name holds comes back: the settings file trims blanks and one pair of quotes.
    for (const std::string name : {" 前后有空格 ", "\"引号\"", "'单引号'", "　全角空格　", "a&b", "&#x41;", "😀"}) {
        SCOPED_TRACE(name);
        FakeMainView one;
        one.AddItem(Control::组合框_草稿箱, name);
        one.SelectItem(Control::组合框_草稿箱, 0);
        // All the names go into the same file one after another, so each has to replace the one
        // before it.
        SaveChosenTemplate(one, file);
        EXPECT_EQ(LoadSettings(file).keptTemplate.draft, name);
    }
    // A value written by hand with what only looks like an escape is read as it stands, the rest decoded.
    IniFile hand = IniFile::Load(file);
    // Of the six look-alikes just &#x6A21; is decoded, to 模. The others have letters that are not
    // hex digits, a number beyond Unicode, a surrogate, no digits at all, and no closing
    // semicolon.
    hand.Set(kTemplateSection, NameOf(Control::组合框_草稿箱), "&#xZZ;&#xFFFFFFFFF;&#xD800;&#x;&#x6A21;&#x");
    ASSERT_TRUE(hand.Save(file));
    EXPECT_EQ(LoadSettings(file).keptTemplate.draft, "&#xZZ;&#xFFFFFFFFF;&#xD800;&#x;模&#x");
}

TEST(Settings, OnlyTheFalseWordClearsACheckBox) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    // Except for the empty value, the box starts as the opposite of what is expected, so leaving
    // it untouched would fail. 0 and false still check it, since 假 is the word for off; an empty
    // value does not clear a checked box.
    struct Case {
        std::string stored;
        bool initial, expected;
    } cases[] = {
        {"真", false, true}, {"0", false, true}, {"false", false, true}, {"假", true, false}, {"", true, true}};
    for (const Case& c : cases) {
        IniFile ini;
        ini.Set(kCheckBoxSection, NameOf(Control::选择框_清理缓存), c.stored);
        ASSERT_TRUE(ini.Save(file));
        FakeMainView view;
        view.checks[Control::选择框_清理缓存] = c.initial;
        ApplyControlStates(view, LoadSettings(file));
        EXPECT_EQ(view.checks[Control::选择框_清理缓存], c.expected) << c.stored;
    }
}

TEST(Settings, WaitLimitsInWholeSecondsOrTheirDefaults) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    const WaitLimits defaults = LoadSettings(file).limits;  // no file yet
    EXPECT_EQ(defaults.recognitionSeconds, 600);
    EXPECT_EQ(defaults.exportSeconds, 3600);
    EXPECT_EQ(defaults.closeSeconds, 60);
    EXPECT_EQ(defaults.openSeconds, 60);
    // A refused value gives the default, not the nearest allowed one: 0 and -5 are not positive,
    // 12秒 has a unit after the digits, and 99999999999 does not fit a 32-bit int.
    const std::pair<std::string, int> cases[] = {{"90", 90},    {"0", 600}, {"-5", 600},
                                                 {"12秒", 600}, {"", 600},  {"99999999999", 600}};
    for (const auto& [stored, seconds] : cases) {
        IniFile ini;
        ini.Set(kBatchSection, kRecognitionLimitKey, stored);
        ini.Set(kBatchSection, kExportLimitKey, "7");
        ini.Set(kBatchSection, kOpenLimitKey, "20");
        ASSERT_TRUE(ini.Save(file));
        const WaitLimits limits = LoadSettings(file).limits;
        EXPECT_EQ(limits.recognitionSeconds, seconds) << stored;
        EXPECT_EQ(limits.exportSeconds, 7);
        // No line for this limit is written, so it keeps its default while its neighbours are
        // read: a bad or missing value affects its own key alone.
        EXPECT_EQ(limits.closeSeconds, 60);
        EXPECT_EQ(limits.openSeconds, 20);
    }
}

// The tolerance of a product's length: seconds with up to six decimals, 0 allowed; anything else is the default.
TEST(Settings, TheProductToleranceInSecondsWithDecimals) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    EXPECT_EQ(LoadSettings(file).exportToleranceUs, 250'000);  // no file yet
    // The result is in microseconds: 2.000001 is 2 × 1,000,000 + 1. A seventh decimal is refused
    // rather than rounded, a point needs digits on both sides, and a sign, a comma or a unit gives
    // the default of a quarter of a second.
    const std::pair<std::string, int64_t> cases[] = {
        {"0.5", 500'000},   {"1", 1'000'000}, {"0", 0},           {"2.000001", 2'000'001}, {"0.1234567", 250'000},
        {"-0.5", 250'000}, {".5", 250'000},  {"1.", 250'000},    {"0.2秒", 250'000},      {"", 250'000},
        {"1,5", 250'000},  {"+1", 250'000},  {"99999999999", 250'000}};
    for (const auto& [stored, micros] : cases) {
        IniFile ini;
        ini.Set(kBatchSection, kProductToleranceKey, stored);
        ASSERT_TRUE(ini.Save(file));
        EXPECT_EQ(LoadSettings(file).exportToleranceUs, micros) << stored;
    }
}

TEST(Settings, LongValuesAreCutOnACharacterBoundary) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    // Two ASCII bytes, then double-byte characters: byte 10239 would be the middle of one.
    std::string log = "xy";
    while (log.size() < 3 * 6000) log += "字";
    // The loop stops at 6000 characters of three UTF-8 bytes each; in GBK they take two, so with
    // the two letters in front the value is 12,002 bytes, well over the limit.
    IniFile ini;
    ini.Set(kEditBoxSection, NameOf(Control::编辑框_建议), log);
    ASSERT_TRUE(ini.Save(file));
    FakeMainView view;
    ApplyControlStates(view, LoadSettings(file));
    const std::string restored = view.texts[Control::编辑框_建议];
    // The GBK size is two plus twice the number of characters, so it is even. One byte below the
    // limit means the character that would have straddled the limit was dropped whole.
    EXPECT_EQ(Utf8ToGbk(restored).size(), kSettingsValueLimit - 1);
    // What is left must be an unchanged beginning of the text, with no replacement character at
    // the cut.
    EXPECT_EQ(restored, log.substr(0, restored.size()));
}

TEST(Settings, MalformedFileAppliesWhatCanBeRead) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    using namespace std::string_literals;
    // The s suffix makes a std::string of the full literal; as a plain C string it would end at
    // the zero byte and the rest of the line would be lost.
    std::string bytes = "garbage without equals\r\n[\r\n=no key\r\n\xFF\xFE\x00\x01 binary\r\n"s;
    // The first value has blanks around the equals sign and after the text, which are trimmed on
    // reading; the second is two bytes that are not valid GBK.
    bytes += Utf8ToGbk("[编辑框]\r\n编辑框_抠图素材 =  D:\\抠图  \r\n编辑框_抠图背景=") + "\xFF\xFF\r\n";
    // A very long line with no equals sign, which must be passed over without losing the section
    // after it.
    bytes += std::string(200000, 'z') + "\r\n";
    bytes += Utf8ToGbk("[选择框]\nno-crlf=1\n选择框_随机字幕样式=真");  // Unix line ends, no final one
    run.Write("data/setsoft.ini", bytes);
    FakeMainView view;
    ApplyControlStates(view, LoadSettings(file));
    EXPECT_EQ(view.texts[Control::编辑框_抠图素材], "D:\\抠图");
    EXPECT_FALSE(view.texts[Control::编辑框_抠图背景].empty());  // undecodable bytes become replacement characters
    EXPECT_TRUE(view.checks[Control::选择框_随机字幕样式]);
    // The file does not name this box, so applying the settings leaves it empty.
    EXPECT_EQ(view.texts[Control::编辑框_单视频成品], "");
}

TEST(Settings, SeveralTemplatesComeBackWithTheirMaterialsOrderAndSeed) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    TemplateChoice choice;
    // The first name and path hold characters GBK lacks. The second template has no material, and
    // that gap must survive so that materials and indices still belong to the right template.
    choice.templates = {{.draft = "带货😀模板", .material = "D:/素材/片段✨.mp4", .materialIndex = 2},
                        {.draft = "plemora", .material = "", .materialIndex = 0}};
    choice.order = TemplateOrder::Random;
    // The largest value a uint32_t holds; reading it through a signed 32-bit number would fail.
    choice.seed = 4294967295u;
    SaveTemplateChoice(file, choice);
    EXPECT_NE(ReadBytes(file).find(Utf8ToGbk("[多个模板]\r\n")), std::string::npos);

    const TemplateChoice loaded = LoadSettings(file).templates;
    ASSERT_EQ(loaded.templates.size(), 2u);
    EXPECT_EQ(loaded.templates[0].draft, "带货😀模板");
    EXPECT_EQ(loaded.templates[0].material, "D:/素材/片段✨.mp4");
    EXPECT_EQ(loaded.templates[0].materialIndex, 2);
    EXPECT_EQ(loaded.templates[1].draft, "plemora");
    EXPECT_EQ(loaded.templates[1].material, "");
    EXPECT_EQ(loaded.templates[1].materialIndex, 0);
    EXPECT_EQ(loaded.order, TemplateOrder::Random);
    EXPECT_EQ(loaded.seed, 4294967295u);

    // An empty choice saved over it leaves no template behind.
    SaveTemplateChoice(file, TemplateChoice{});
    EXPECT_TRUE(LoadSettings(file).templates.templates.empty());
}

// 每个视频不同…'s choices and seed come back as saved; one switched off saves empty and reads as off, and a value
// out of its range reads as off too.
TEST(Settings, TheVariationsAndTheirSeedComeBack) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    EXPECT_FALSE(LoadSettings(file).variations.Any());
    VariationChoices all;
    all.seed = 4294967295u;
    all.mirrorPercent = 35;
    // Ranges are kept in whole hundredths and written as decimals: 101 to 108 becomes 1.01-1.08, a
    // shift of 3 becomes 0.03, and a volume of 80 becomes 0.80 with its final zero.
    all.zoom = HundredthsRange{101, 108};
    all.shift = 3;
    all.volume = HundredthsRange{80, 100};
    all.music = true;
    all.musicFolder = "D:/音乐😀";
    all.textsFile = "D:/文案.csv";
    SaveVariations(file, all);
    EXPECT_NE(ReadBytes(file).find(Utf8ToGbk("[每个视频不同]\r\n镜像=35\r\n缩放=1.01-1.08\r\n位移=0.03\r\n音量=0.80-1.00\r\n")),
              std::string::npos)
        << ReadBytes(file);
    const VariationChoices loaded = LoadSettings(file).variations;
    EXPECT_EQ(loaded.seed, all.seed);
    EXPECT_EQ(loaded.mirrorPercent, 35);
    // Stops the test here if one is missing, since the checks below dereference all three.
    ASSERT_TRUE(loaded.zoom && loaded.volume && loaded.shift);
    EXPECT_EQ(std::pair(loaded.zoom->low, loaded.zoom->high), std::pair(101, 108));
    EXPECT_EQ(std::pair(loaded.volume->low, loaded.volume->high), std::pair(80, 100));
    EXPECT_EQ(*loaded.shift, 3);
    EXPECT_TRUE(loaded.music);
    EXPECT_EQ(loaded.musicFolder, "D:/音乐😀");
    EXPECT_EQ(loaded.textsFile, "D:/文案.csv");

    // A seed by itself is not a variation: Any() is false although 7 is saved and comes back.
    SaveVariations(file, VariationChoices{.seed = 7});
    const VariationChoices off = LoadSettings(file).variations;
    EXPECT_FALSE(off.Any());
    EXPECT_EQ(off.seed, 7u);
    (void)run.Write("data/setsoft.ini", Utf8ToGbk("[每个视频不同]\r\n镜像=101\r\n缩放=0.9-1.1\r\n位移=x\r\n种子=-1\r\n"));
    // One check covers all the bad values: if a single one were accepted, Any() would be true. 101
    // is over a hundred percent and x is no number; the seed -1 becomes 0 rather than wrapping
    // round.
    EXPECT_FALSE(LoadSettings(file).variations.Any());
    EXPECT_EQ(LoadSettings(file).variations.seed, 0u);
}

TEST(Settings, AFileWithoutSeveralTemplatesHasNone) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    (void)run.Write("data/setsoft.ini", Utf8ToGbk("[组合框]\r\n组合框_草稿箱=带货模板\r\n"));
    const TemplateChoice loaded = LoadSettings(file).templates;
    // The single kept draft is not turned into a list of one; the choice of several comes from its
    // own section, and without it the order is Turns and the seed 0.
    EXPECT_TRUE(loaded.templates.empty());
    EXPECT_EQ(loaded.order, TemplateOrder::Turns);
    EXPECT_EQ(loaded.seed, 0u);
}

TEST(Settings, AGarbledSeedReadsAsZero) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    (void)run.Write("data/setsoft.ini", Utf8ToGbk("[多个模板]\r\n模板=甲|乙\r\n顺序=随机\r\n随机种子=12ab\r\n"));
    const TemplateChoice loaded = LoadSettings(file).templates;
    // The bad seed costs nothing but itself: both templates and the random order are still read.
    // 12ab is refused whole, not read as 12.
    EXPECT_EQ(loaded.templates.size(), 2u);
    EXPECT_EQ(loaded.order, TemplateOrder::Random);
    EXPECT_EQ(loaded.seed, 0u);
    (void)run.Write("data/setsoft.ini", Utf8ToGbk("[多个模板]\r\n模板=甲|乙\r\n随机种子=4294967296\r\n"));
    // This is one more than the largest uint32_t, 4294967295.
    EXPECT_EQ(LoadSettings(file).templates.seed, 0u);
}

// [坐标] as the calibration writes it: each point recorded comes back, one not recorded (or garbled by hand) is the
// 2.3.0 point, and a file without the section records none.
TEST(Settings, RecordedClickPointsComeBackAndTheOthersAreTheDefaults) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    EXPECT_FALSE(AnyPointRecorded(LoadSettings(file).points));
    ClickPoints points;
    // The four numbers are written in the order given here, so this point is stored as
    // 328,316,848,543.
    points[ClickPointId::FirstDraft] = RecordedPoint{328, 316, {848, 543}};
    points[ClickPointId::ExportButton] = RecordedPoint{580, 436, {584, 461}};
    SaveClickPoints(file, points);
    const std::string stored = GbkToUtf8(ReadBytes(file));
    // A point not recorded still gets its key, with an empty value, which reads back as not
    // recorded.
    EXPECT_NE(stored.find("[坐标]\r\n第一个草稿=328,316,848,543\r\n文本菜单=\r\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("导出按钮=580,436,584,461\r\n"), std::string::npos) << stored;
    const ClickPoints loaded = LoadSettings(file).points;
    // Goes through all the entries, so the points left unrecorded are compared too and must come
    // back empty.
    for (const ClickPointEntry& entry : kClickPointEntries) EXPECT_EQ(loaded[entry.id], points[entry.id]) << entry.key;

    (void)run.Write("data/setsoft.ini", Utf8ToGbk("[坐标]\r\n第一个草稿=328,316\r\n导出按钮=1,2,3,4\r\n"));
    const ClickPoints handMade = LoadSettings(file).points;
    // Two numbers of the four are not enough, so the whole point is dropped; the next line's point
    // is read all the same.
    EXPECT_EQ(handMade[ClickPointId::FirstDraft], std::nullopt);
    EXPECT_EQ(handMade[ClickPointId::ExportButton], (RecordedPoint{1, 2, {3, 4}}));
    // 恢复默认: nothing recorded is left.
    SaveClickPoints(file, ClickPoints{});
    EXPECT_FALSE(AnyPointRecorded(LoadSettings(file).points));
}

// Matting's seed reads as none unless it is a whole number that fits; the services' values stand as written, the
// build's when there are none. Both are cut where they always were.
TEST(Settings, TheSeedAndTheServicesAsWritten) {
    TempFolder run;
    const std::string file = SettingsFile(run.Path());
    // Here a missing or refused seed is nullopt, which differs from a written 0. The last value is
    // 33 characters, 31 zeros and then 79, and reads as 7: just the first 32 characters count.
    const std::pair<std::optional<std::string>, std::optional<uint32_t>> seeds[] = {
        {std::nullopt, std::nullopt},  {"", std::nullopt},         {"0", 0u},
        {"4294967295", 4294967295u},   {"4294967296", std::nullopt}, {"12ab", std::nullopt},
        {"-1", std::nullopt},          {std::string(31, '0') + "7" + "9", 7u},
    };
    for (const auto& [stored, seed] : seeds) {
        IniFile ini;
        // With no value to store the key is left out altogether, which is a different case from a
        // key with nothing after it.
        if (stored) ini.Set(kBatchSection, kBackgroundSeedKey, *stored);
        ASSERT_TRUE(ini.Save(file));
        EXPECT_EQ(LoadSettings(file).backgroundSeed, seed) << stored.value_or("(none)");
    }

    const Settings defaults = DefaultSettings();
    // Compared with the table's fallbacks rather than with literals, so a changed default needs no
    // change here.
    EXPECT_EQ(defaults.component.address, setting::kComponentAddress.fallback);
    EXPECT_EQ(defaults.component.sha256, setting::kComponentDigest.fallback);
    EXPECT_EQ(defaults.updateHost, setting::kUpdateHost.fallback);
    EXPECT_EQ(defaults.feedback.host, setting::kNotifyHost.fallback);
    EXPECT_EQ(defaults.feedback.recipient, setting::kNotifyRecipient.fallback);
    EXPECT_EQ(defaults.feedback.key, setting::kNotifyKey.fallback);
    IniFile ini;
    ini.Set(kServiceSection, setting::kComponentAddress.key, std::string(5000, 'a'));
    ini.Set(kServiceSection, setting::kComponentDigest.key, "");
    ini.Set(kServiceSection, setting::kUpdateHost.key, "update.example");
    ini.Set(kServiceSection, setting::kNotifyHost.key, "notify.example");
    ini.Set(kServiceSection, setting::kNotifyRecipient.key, "someone");
    ini.Set(kServiceSection, setting::kNotifyKey.key, "secret");
    ASSERT_TRUE(ini.Save(file));
    const Settings written = LoadSettings(file);
    // The 5000 characters written come back as the first 4096, without an error.
    EXPECT_EQ(written.component.address.size(), 4096u);
    EXPECT_EQ(written.component.sha256, "");
    EXPECT_EQ(written.updateHost, "update.example");
    EXPECT_EQ(written.feedback.host, "notify.example");
    EXPECT_EQ(written.feedback.recipient, "someone");
    EXPECT_EQ(written.feedback.key, "secret");
}

namespace {

// A page with boxes and checks changed, a template and its material chosen, and two templates of several.
void FillPage(FakeMainView& view, TemplateChoice& choice) {
    // Sets up the window and the choice but saves nothing, so a caller decides which way of saving
    // is tested. Index 2 picks the later of two equal paths, so losing the index would show.
    view.texts[Control::编辑框_单视频成品] = "D:\\成品 \"新\"";
    view.texts[Control::编辑框_建议] = "第一行\r\n第二行";
    view.checks[Control::选择框_清理缓存] = true;
    view.checks[Control::选择框_显示进度] = false;
    view.checks[Control::单选框_删除] = true;
    view.checks[Control::单选框_不处理] = false;
    view.AddItem(Control::组合框_草稿箱, "带货 模板😀");
    view.SelectItem(Control::组合框_草稿箱, 0);
    for (const char* material : {"D:/a.mp4", "D:/b.png", "D:/a.mp4"})
        view.AddItem(Control::组合框_待替换素材, material);
    view.SelectItem(Control::组合框_待替换素材, 2);
    choice.templates = {{.draft = "带货😀模板", .material = "D:/素材/片段✨.mp4", .materialIndex = 2},
                        {.draft = "plemora", .material = "", .materialIndex = 0}};
    choice.order = TemplateOrder::Random;
    choice.seed = 4294967295u;
}

}  // namespace

// What the program writes, read back and written into a file of its own, is that file byte for byte.
TEST(Settings, SavedLoadedAndSavedAgainIsTheSameFile) {
    TempFolder first, second;
    const std::string file = SettingsFile(first.Path()), again = SettingsFile(second.Path());
    FakeMainView before;
    TemplateChoice choice;
    FillPage(before, choice);
    SaveSettings(before, choice, file);

    const Settings settings = LoadSettings(file);
    FakeMainView after;
    ApplyControlStates(after, settings);
    // Saving takes the draft and the material from the chosen items, so the lists have to be
    // filled before the second save.
    after.AddItem(Control::组合框_草稿箱, settings.keptTemplate.draft);
    after.SelectItem(Control::组合框_草稿箱, 0);
    // Blank items fill the places before the kept material: with a kept index of 2, two blanks are
    // added and the path lands on index 2, where it is then chosen.
    for (int i = 0; i < settings.keptTemplate.materialIndex; ++i) after.AddItem(Control::组合框_待替换素材, "");
    after.AddItem(Control::组合框_待替换素材, settings.keptTemplate.material);
    after.SelectItem(Control::组合框_待替换素材, settings.keptTemplate.materialIndex);
    SaveSettings(after, settings.templates, again);
    // Comparing whole files also catches a changed order of sections or keys and an escape applied
    // twice, which comparing values could miss.
    EXPECT_EQ(ReadBytes(again), ReadBytes(file));
}

// Saving everything at once leaves the file as saving the page and then the templates did, whatever it held.
TEST(Settings, SavingAtOnceIsSavingInTurn) {
    // A file with something for each kind of mistake: a comment and two sections the save must
    // leave alone, a draft and a checkbox to replace, and three templates where two are saved, so
    // a leftover third would show.
    const std::string kept = Utf8ToGbk(
        "; 手写\r\n[批量]\r\n导出超时秒数=8\r\n\r\n[组合框]\r\n组合框_草稿箱=旧模板\r\n组合框_待替换素材序号=1\r\n"
        "[多个模板]\r\n模板=甲|乙|丙\r\n[服务]\r\n更新服务器=update.example\r\n[选择框]\r\n选择框_清理缓存=假\r\n");
    struct Case {
        const char* name;
        std::optional<std::string> file;
        bool chosen;
    } cases[] = {{"no file", std::nullopt, true}, {"no file, nothing chosen", std::nullopt, false},
                 {"a file", kept, true},          {"a file, nothing chosen", kept, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder inTurn, atOnce;
        // Both folders start from the same bytes, or both from no file, so a difference at the end
        // comes from the way of saving.
        if (c.file) {
            inTurn.Write("data/setsoft.ini", *c.file);
            atOnce.Write("data/setsoft.ini", *c.file);
        }
        FakeMainView view;
        TemplateChoice choice;
        FillPage(view, choice);
        // Clearing the drafts leaves none chosen while the materials stay listed, the state in
        // which the kept template must not be overwritten.
        if (!c.chosen) view.ClearItems(Control::组合框_草稿箱);
        // The page goes first and the templates second, each save building on the file the one
        // before left; with no file this also settles the order in which new sections appear.
        SaveAllControlStates(view, SettingsFile(inTurn.Path()));
        SaveTemplateChoice(SettingsFile(inTurn.Path()), choice);
        SaveSettings(view, choice, SettingsFile(atOnce.Path()));
        EXPECT_EQ(ReadBytes(SettingsFile(atOnce.Path())), ReadBytes(SettingsFile(inTurn.Path())));
    }
}

TEST(IniFile, SetKeepsOtherContentAndReplacesInPlace) {
    // Parse and Serialize deal in GBK bytes while Set takes UTF-8, so the file's text is converted
    // here and back again at the end.
    IniFile ini = IniFile::Parse(Utf8ToGbk("; 注释\r\n[其他]\r\nk=v\r\n\r\n[编辑框]\r\n编辑框7=旧\r\n"));
    ini.Set("编辑框", NameOf(Control::编辑框7), "新");
    // A new key goes to the end of its section, after the keys already there.
    ini.Set("编辑框", NameOf(Control::编辑框_建议), "a");
    // K finds the existing k, so no second line is added: the line keeps its place and takes on
    // the new spelling and value.
    ini.Set("其他", "K", "w");  // key names ignore ASCII case, as the system's do
    // The section does not exist yet, so it is added at the end of the file, with no blank line
    // before it.
    ini.Set("单选框", NameOf(Control::单选框8), "假");
    EXPECT_EQ(GbkToUtf8(ini.Serialize()),
              "; 注释\r\n[其他]\r\nK=w\r\n\r\n[编辑框]\r\n编辑框7=新\r\n编辑框_建议=a\r\n[单选框]\r\n单选框8=假\r\n");
}

}  // namespace
}  // namespace plemora
