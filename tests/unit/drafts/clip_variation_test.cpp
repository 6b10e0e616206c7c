/*
 * Writes a template for numbered clips with and without variations, and compares the two drafts
 * byte by byte around the values that changed. Template keeps the draft's text and analysed
 * figures; its Write loads that text afresh, fits it to the clip, then applies the draw made for
 * the clip's number. Leaves and Differences turn two written drafts into a map of changed paths.
 * The remaining tests look directly at the draw, the music's start, the text table and the reading
 * and showing of ranges.
 */
#include "drafts/clip_variation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "common/gbk.h"
#include "draft_builder.h"
#include "drafts/draft_paths.h"
#include "drafts/template_analysis.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// Every scalar of a JSON text with its path ("tracks[1].segments[1].volume", elements from 1) and where its
// bytes lie: two drafts are compared value by value and byte by byte around the values.
struct Leaf {
    // The text is the raw token, a string with its quotes and escapes, so 1 and 1.0 count as
    // different.
    std::string path, text;
    size_t at = 0;
};

// One pass with a stack of the open objects and arrays. {"a":[5,{"b":6}]} gives a[1] and a[2].b.
// An empty object or array gives no leaf but still takes up its index. The JSON must be well
// formed: brackets and quotes are taken to pair up.
std::vector<Leaf> Leaves(const std::string& json) {
    std::vector<Leaf> leaves;
    // For an array, index is the number of elements begun so far; for an object, key is the member
    // being read.
    struct Level {
        bool array;
        int index;
        std::string key;
    };
    std::vector<Level> levels;
    // The last member name seen. It is copied into its level when the value starts, because a
    // nested object overwrites this variable with names of its own.
    std::string key;
    const auto path = [&] {
        std::string p;
        for (const Level& l : levels) {
            if (l.array) {
                p += "[" + std::to_string(l.index) + "]";
            } else if (!l.key.empty()) {
                p += (p.empty() ? "" : ".") + l.key;
            }
        }
        return p;
    };
    const auto value = [&](size_t from, size_t to) {
        // An element is counted before its path is built, so the first one becomes [1], as in the
        // paths DraftDocument takes.
        if (!levels.empty() && levels.back().array) ++levels.back().index;
        if (!levels.empty() && !levels.back().array) levels.back().key = key;
        leaves.push_back({path(), json.substr(from, to - from), from});
    };
    bool expectKey = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            // A nested object or array is itself an element or member of its parent, so the
            // parent's position moves on before the new level is pushed.
            if (!levels.empty() && levels.back().array) ++levels.back().index;
            if (!levels.empty() && !levels.back().array) levels.back().key = key;
            levels.push_back({c == '[', 0, {}});
            expectKey = c == '{';
        } else if (c == '}' || c == ']') {
            levels.pop_back();
        } else if (c == ',') {
            // After a comma a string is a name in an object but a value in an array. The closing
            // bracket of a nested value has already been popped, so the last level is the one this
            // comma belongs to.
            expectKey = !levels.empty() && !levels.back().array;
        } else if (c == '"') {
            // A backslash skips the byte after it as well, so an escaped quote does not end the
            // string.
            size_t end = i + 1;
            while (json[end] != '"') end += json[end] == '\\' ? 2 : 1;
            if (expectKey) {
                key = json.substr(i + 1, end - i - 1);
                expectKey = false;
            } else {
                value(i, end + 1);
            }
            i = end;
        } else if (c != ':' && c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            // A number, true, false or null runs up to the next delimiter.
            size_t end = i;
            while (end < json.size() && std::string_view(",}] \r\n\t").find(json[end]) == std::string_view::npos) ++end;
            value(i, end);
            // Steps back one because the loop's ++i must land on the delimiter, where a comma or
            // closing bracket still has to be handled.
            i = end - 1;
        }
    }
    return leaves;
}

// The values that differ, by path; fails unless the texts are the same but for those values' bytes.
std::map<std::string, std::string> Differences(const std::string& plain, const std::string& varied) {
    // Leaves are paired by position. One value more or less would shift the later pairs, so
    // differing counts end the comparison early.
    const std::vector<Leaf> a = Leaves(plain), b = Leaves(varied);
    std::map<std::string, std::string> differ;
    EXPECT_EQ(a.size(), b.size());
    if (a.size() != b.size()) return differ;
    // Copies of both texts with '#' for each value that differs. {"v":1.0,"w":2} and
    // {"v":0.85,"w":2} both become {"v":#,"w":2}, and the map gets v with 0.85.
    std::string maskedA, maskedB;
    size_t fromA = 0, fromB = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].path, b[i].path);
        if (a[i].text == b[i].text) continue;
        differ[b[i].path] = b[i].text;
        maskedA += plain.substr(fromA, a[i].at - fromA) + "#";
        maskedB += varied.substr(fromB, b[i].at - fromB) + "#";
        // The two offsets move separately, since the old and new values may differ in length.
        fromA = a[i].at + a[i].text.size();
        fromB = b[i].at + b[i].text.size();
    }
    EXPECT_EQ(maskedA + plain.substr(fromA), maskedB + varied.substr(fromB));
    return differ;
}

// Text that does not start with a number gives 0, which the lower bounds for zoom and volume
// reject.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// A template in a folder of its own, analysed, rewritten for clips with and without variations.
class Template {
public:
    // With a generated draft, the name is that of the folder to write it to; without one, it names
    // the fixture to copy. Failures are reported with EXPECT, as the ASSERT macros return and
    // cannot be used in a constructor.
    Template(const TempFolder& root, const std::string& name, const draftgen::Draft* generated = nullptr) {
        folder_ = generated ? JoinPath(root.Path(), name) : testing::CopyFixtureDraft(root, name);
        if (generated) { EXPECT_TRUE(draftgen::WriteDraftFolder(folder_, *generated)); }
        figures.draftFile = JoinPath(folder_, "draft_content.json");
        DraftDocument draft;
        EXPECT_TRUE(draft.LoadFile(figures.draftFile));
        AnalyseDraft(draft, figures.info);
        // Kept in memory so that a later Write starts from the template and not from an earlier
        // clip's result.
        template_ = ReadBytes(figures.draftFile);
    }
    // The draft as written for the clip, and its 变化.
    std::pair<std::string, std::string> Write(const ClipInput& clip, const VariationChoices* choices, int clipNumber,
                                              bool replaceText = false) {
        // Fitting and varying change the document in place, so reusing one would carry a clip's
        // changes into the next.
        DraftDocument draft;
        EXPECT_TRUE(draft.LoadText(template_, RewriteReach()));
        EXPECT_EQ(FitDraftToClip(draft, figures, 1, replaceText, clip), RewriteStatus::Done);
        std::string said;
        // Comes after the fit for two reasons: a table's text must win over the name that
        // replaceText puts in, and the music has to match the length the fitted draft has. Without
        // choices the description stays empty.
        if (choices) said = ApplyVariation(draft, 1, *choices, DrawForClip(*choices, clipNumber), clip, clipNumber);
        // A file of its own beside the template, which stays as it was.
        const std::string out = JoinPath(folder_, "out.json");
        EXPECT_TRUE(draft.SaveFile(out));
        return {ReadBytes(out), said};
    }
    TemplateFigures figures;

private:
    std::string folder_, template_;
};

// Clip(3) is E:/新素材/第3条.mp4, named 第3条.mp4 and 第3条 without its extension, 9 s long in
// microseconds. A CSV table may find it by either name.
ClipInput Clip(int n, int64_t length = 9'000'000) {
    const std::string name = "第" + std::to_string(n) + "条.mp4";
    return {"E:/新素材/" + name, name, "第" + std::to_string(n) + "条", length};
}

// Written as Leaves builds paths, without the "//" that DraftDocument's paths start with.
const std::string kMain = "tracks[1].segments[1].";

// At 50 percent a clip may or may not be mirrored, so the check has to accept both.
VariationChoices Mirror() {
    VariationChoices c;
    c.mirrorPercent = 50;
    return c;
}
// Ranges are in hundredths: 102 to 108 means a factor of 1.02 to 1.08.
VariationChoices Zoom() {
    VariationChoices c;
    c.zoom = HundredthsRange{102, 108};
    return c;
}
// Builds on the zoom because the zoom drawn limits the shift: at 1.02 it is at most 2 hundredths
// of the 3 asked for, and without a zoom it is 0.
VariationChoices Shift() {
    VariationChoices c = Zoom();
    c.shift = 3;
    return c;
}
VariationChoices Volume() {
    VariationChoices c;
    c.volume = HundredthsRange{80, 100};
    return c;
}
// The lengths are in microseconds: 61.25 s and 45 s.
VariationChoices Music() {
    VariationChoices c;
    c.music = true;
    c.musicFiles = {{"D:/音乐/夏日.mp3", "夏日.mp3", 61'250'000}, {"D:/音乐/晚风.mp3", "晚风.mp3", 45'000'000}};
    return c;
}
// Of the six clips tried, 1, 2 and 4 find a text. Clip 3 meets the empty line, and 5 and 6 are
// past the end.
VariationChoices Texts() {
    VariationChoices c;
    c.texts = ParseTextTable("第一句\n第二句\n\n第四句\n", false);
    return c;
}

// Each clip is written plain and then varied. What the fit changes is in both drafts, so the
// differences left come from the variation. The clips run from 7.5 s to 15 s.
TEST(ClipVariation, OnlyTheNamedFieldsDifferFromThePlainRewriteAndStayInRange) {
    TempFolder root;
    const draftgen::Draft showcase = draftgen::ShowcaseTemplate("D:/素材");
    // The generated template has a music track to fill; the fixture has none and must answer with
    // kNoMusicTrack.
    Template goods(root, "带货模板"), shown(root, "样板", &showcase);
    struct Case {
        const char* what;
        VariationChoices choices;
        std::set<std::string> fields;  // those that may differ
        std::function<void(const std::map<std::string, std::string>&, const std::string& said)> check;
    } cases[] = {
        {"mirror", Mirror(), {kMain + "clip.flip.horizontal"},
         [](const auto& d, const std::string& said) {
             // A clip that is not mirrored changes nothing and is not described.
             EXPECT_EQ(d.empty(), said.empty());
             if (!d.empty()) { EXPECT_EQ(d.at(kMain + "clip.flip.horizontal"), "true"); }
             if (!d.empty()) { EXPECT_EQ(said, "镜像"); }
         }},
        {"zoom", Zoom(), {kMain + "clip.scale.x", kMain + "clip.scale.y"},
         [](const auto& d, const std::string& said) {
             // A missing path means the template's value stayed, read here as 1.0. That is below
             // the lowest zoom, so an unchanged scale fails.
             const double x = Number(d.count(kMain + "clip.scale.x") ? d.at(kMain + "clip.scale.x") : "1.0");
             EXPECT_GE(x, 1.02);
             EXPECT_LE(x, 1.08);
             // Both axes must get the same text, which keeps the picture's proportions.
             EXPECT_EQ(d.count(kMain + "clip.scale.y") ? d.at(kMain + "clip.scale.y") : "", d.at(kMain + "clip.scale.x"));
             EXPECT_TRUE(said.starts_with("缩放 1.0")) << said;
         }},
        {"shift", Shift(),
         {kMain + "clip.scale.x", kMain + "clip.scale.y", kMain + "clip.transform.x", kMain + "clip.transform.y"},
         [](const auto& d, const std::string& said) {
             for (const char* axis : {"x", "y"}) {
                 // A shift drawn as 0 may leave the template's value as it is, so an axis can be
                 // missing here.
                 const auto found = d.find(kMain + "clip.transform." + axis);
                 if (found != d.end()) { EXPECT_LE(std::fabs(Number(found->second)), 0.03 + 1e-9); }
             }
             EXPECT_NE(said.find(" · 位移 ("), std::string::npos) << said;
         }},
        {"volume", Volume(), {kMain + "volume"},
         [](const auto& d, const std::string& said) {
             // A draw of 100 leaves a volume of 1.0 unchanged, so here a missing path is a valid
             // result.
             const double v = Number(d.count(kMain + "volume") ? d.at(kMain + "volume") : "1.0");
             EXPECT_GE(v, 0.8);
             EXPECT_LE(v, 1.0);
             EXPECT_TRUE(said.starts_with("音量 ")) << said;
         }},
        {"music", Music(),
         {"materials.audios[1].path", "materials.audios[1].name", "materials.audios[1].duration",
          "tracks[2].segments[1].source_timerange.start", "tracks[2].segments[1].source_timerange.duration",
          "tracks[2].segments[1].target_timerange.duration"},
         [](const auto& d, const std::string& said) {
             // Where there is no track to fill, the draft has to stay byte for byte the plain one.
             if (said == kNoMusicTrack) {
                 EXPECT_TRUE(d.empty());
                 return;
             }
             const std::string name = d.at("materials.audios[1].name");
             EXPECT_TRUE(name == "\"夏日.mp3\"" || name == "\"晚风.mp3\"") << name;
             // The map holds raw tokens, so the quotes come off before the name is compared with
             // the description.
             EXPECT_TRUE(said.starts_with("音乐 " + name.substr(1, name.size() - 2) + " 从 ")) << said;
         }},
        {"texts", Texts(), {"materials.texts[1].content"},
         [](const auto& d, const std::string& said) {
             // Covers both the empty line and the clips past the table's end: the text stays as
             // the fit left it.
             if (said == kNoTextLine) {
                 EXPECT_TRUE(d.empty());
                 return;
             }
             EXPECT_TRUE(said.starts_with("文案第 ")) << said;
             EXPECT_TRUE(d.at("materials.texts[1].content").starts_with("\"第")) << said;
         }},
    };
    for (Template* t : {&goods, &shown}) {
        for (Case& c : cases) {
            for (int n = 1; n <= 6; ++n) {
                SCOPED_TRACE(std::string(c.what) + " clip " + std::to_string(n));
                c.choices.seed = 7;
                const ClipInput clip = Clip(n, 6'000'000 + n * 1'500'000);
                const auto [plain, none] = t->Write(clip, nullptr, n);
                const auto [varied, said] = t->Write(clip, &c.choices, n);
                const auto differ = Differences(plain, varied);
                // The fields listed may differ but need not; what must change is left to the
                // case's own check.
                for (const auto& [path, text] : differ) EXPECT_TRUE(c.fields.contains(path)) << path << " " << text;
                c.check(differ, said);
            }
        }
    }
}

// The draw is a function of the seed and the clip's number: the same on every machine and every run, and a
// variation turned on moves none of the others.
TEST(ClipVariation, OneSeedDrawsTheSameEverywhere) {
    VariationChoices all = Shift();
    all.mirrorPercent = 50;
    all.volume = HundredthsRange{80, 100};
    all.music = true;
    all.musicFiles = Music().musicFiles;
    // Puts a draw on one line for comparison. A shift that was not drawn shows as 99, because 0 is
    // a valid shift. The music's start is worked out for 61.25 s of music under a 10 s product.
    const auto describe = [](const ClipDraw& d) {
        return std::to_string(d.mirror) + " " + std::to_string(d.zoom.value_or(0)) + " " +
               std::to_string(d.shiftX.value_or(99)) + " " + std::to_string(d.shiftY.value_or(99)) + " " +
               std::to_string(d.volume.value_or(0)) + " " + std::to_string(d.music) + " " +
               std::to_string(MusicStart(d.musicStartDraw, 61'250'000, 10'000'000));
    };
    // Pinned: a standard library's distributions would draw otherwise elsewhere; this generator must not.
    all.seed = 20261231;
    // In describe's order, clip 1 is not mirrored and has zoom 1.03, shifts of 3 and 3, volume
    // 0.87, music 1 and a start at 34.3 s. If a row stops matching, existing seeds give other
    // drafts than before.
    const char* pinned[] = {"0 103 3 3 87 1 34300000", "0 104 1 1 92 1 9200000", "0 105 3 -2 87 0 17100000"};
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(describe(DrawForClip(all, n)), pinned[n - 1]) << n;

    // Includes both ends of the 32-bit range; for the highest, seed + 1 below wraps round to 0.
    for (const uint32_t seed : {0u, 1u, 4242u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        all.seed = seed;
        std::set<std::string> distinct;
        for (int n = 1; n <= 20; ++n) {
            EXPECT_EQ(describe(DrawForClip(all, n)), describe(DrawForClip(all, n)));
            distinct.insert(describe(DrawForClip(all, n)));
            // With the other variations off, the zoom must come out the same, so it cannot depend
            // on what else is drawn.
            VariationChoices zoomOnly = Zoom();
            zoomOnly.seed = seed;
            EXPECT_EQ(DrawForClip(zoomOnly, n).zoom, DrawForClip(all, n).zoom);
        }
        // Leaves room for a few clips to draw the same by chance.
        EXPECT_GT(distinct.size(), 15u);
        VariationChoices other = all;
        other.seed = seed + 1;
        EXPECT_NE(describe(DrawForClip(other, 1)) + describe(DrawForClip(other, 2)),
                  describe(DrawForClip(all, 1)) + describe(DrawForClip(all, 2)));
    }
}

// A picture enlarged to 1.03 can move by at most 3 hundredths. The cases cover a limit set by the
// zoom, one set by the choice (shift 4 with a zoom of at least 1.10), and no room at all.
TEST(ClipVariation, AShiftNeverUncoversAnEdgeForTheZoomDrawn) {
    struct Case {
        std::optional<HundredthsRange> zoom;
        int shift;
    } cases[] = {{HundredthsRange{100, 108}, 3}, {HundredthsRange{100, 101}, 5}, {HundredthsRange{110, 120}, 4},
                 {std::nullopt, 3}, {HundredthsRange{100, 100}, 10}};
    for (const Case& c : cases) {
        VariationChoices choices;
        choices.zoom = c.zoom;
        choices.shift = c.shift;
        bool reachedBound = false;
        for (int n = 1; n <= 300; ++n) {
            const ClipDraw d = DrawForClip(choices, n);
            // No zoom counts as 1.00, which allows no shift. With a zoom of 101 and a shift of 5,
            // the limit is min(5, 1) = 1.
            const int zoom = d.zoom.value_or(100);
            const int allowed = std::min(c.shift, zoom - 100);
            // Both shifts are drawn even where the limit is 0; they are then 0, not unset.
            ASSERT_TRUE(d.shiftX && d.shiftY);
            EXPECT_LE(std::abs(*d.shiftX), allowed) << n;
            EXPECT_LE(std::abs(*d.shiftY), allowed) << n;
            reachedBound |= allowed > 0 && std::abs(*d.shiftX) == allowed;
        }
        // The limit itself must be reachable: one of the 300 clips has to hit it wherever the zoom
        // can exceed 1.00.
        EXPECT_EQ(reachedBound, c.zoom && c.zoom->high > 100);
    }
}

TEST(ClipVariation, MusicIsFittedToTheProductFromADrawnStartAndAShortOneUsedWhole) {
    TempFolder root;
    const draftgen::Draft showcase = draftgen::ShowcaseTemplate("D:/素材");
    Template t(root, "样板", &showcase);
    // The last two cases lie on either side of the product's length, which is 12 s for the 15 s
    // clip. Music of exactly that length is fitted; one microsecond less and it is used whole.
    struct Case {
        int64_t clip, music;
        bool whole;
    } cases[] = {{15'000'000, 61'250'000, false}, {3'000'000, 9'000'000, false}, {25'000'000, 12'000'000, true},
                 {15'000'000, 12'000'000, false}, {15'000'000, 11'999'999, true}};
    for (const Case& c : cases) {
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(std::to_string(c.clip) + " " + std::to_string(c.music) + " clip " + std::to_string(n));
            VariationChoices choices;
            choices.seed = 3;
            choices.music = true;
            choices.musicFiles = {{"D:/音乐/夏日.mp3", "夏日.mp3", c.music}};
            const auto [varied, said] = t.Write(Clip(n, c.clip), &choices, n);
            DraftDocument d;
            ASSERT_TRUE(d.LoadText(varied));
            const int64_t product = d.GetInt64("//duration");
            const std::string seg = "//tracks[2].segments[1].";
            EXPECT_EQ(d.GetText("//materials.audios[1].path"), "D:/音乐/夏日.mp3");
            // The material keeps the full length of the music file, whichever part the segment
            // plays.
            EXPECT_EQ(d.GetInt64("//materials.audios[1].duration"), c.music);
            const int64_t start = d.GetInt64(seg + "source_timerange.start");
            const int64_t length = d.GetInt64(seg + "source_timerange.duration");
            EXPECT_EQ(d.GetInt64(seg + "target_timerange.start"), 0);
            // Source and target last equally long, so the music plays at its own speed.
            EXPECT_EQ(d.GetInt64(seg + "target_timerange.duration"), length);
            if (c.whole) {
                EXPECT_EQ(start, 0);
                EXPECT_EQ(length, c.music);
                EXPECT_EQ(said, "音乐 夏日.mp3 整首（比成品短）");
            } else {
                EXPECT_EQ(length, product);
                // Starts fall on tenths of a second, and enough music must remain after them to
                // fill the product.
                EXPECT_EQ(start % 100'000, 0);
                EXPECT_LE(start + length, c.music);
                EXPECT_NE(said.find(" 秒"), std::string::npos) << said;
            }
        }
    }
    // Starts spread over the whole music.
    std::set<int64_t> starts;
    // 64 draws evenly spaced over the 32-bit range. The spare 50.25 s puts them about 0.79 s
    // apart, so rounding to tenths cannot make two starts equal.
    for (uint32_t draw = 0; draw < 64; ++draw) starts.insert(MusicStart(draw * 0x04000000u, 61'250'000, 11'000'000));
    EXPECT_EQ(starts.size(), 64u);
    EXPECT_EQ(*starts.begin(), 0);
    // The highest draw gives the last possible start: 61.25 - 11 = 50.25 s, rounded down to a
    // tenth.
    EXPECT_EQ(MusicStart(0xFFFFFFFFu, 61'250'000, 11'000'000), 50'200'000);
}

TEST(ClipVariation, TheTextTableByLineAndByNameInUtf8AndGbk) {
    TempFolder root;
    const draftgen::Draft showcase = draftgen::ShowcaseTemplate("D:/素材");
    Template t(root, "样板", &showcase);
    const std::string csv = "文件名,开场,标题\r\n第1条.mp4,\"你好，朋友\",\"他说\"\"好\"\"\"\r\n第3条,只有开场,\r\n"
                            "第4条.MP4,,换标题\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool csv;
        int clip;
        bool replaceText;
        std::string said, text1, text2;  // "" for a text kept as the template has it
    } cases[] = {
        {"a TXT line", "一\n二\r\n三\n", false, 2, false, "文案第 2 行", "二", ""},
        {"a TXT with a BOM", "\xEF\xBB\xBF一\n二\n", false, 1, false, "文案第 1 行", "一", ""},
        {"past the TXT's end", "一\n二\n", false, 3, false, std::string(kNoTextLine), "", ""},
        {"an empty TXT line", "一\n\n三\n", false, 2, false, std::string(kNoTextLine), "", ""},
        {"the table wins over 替换文本", "一\n二\n", false, 1, true, "文案第 1 行", "一", ""},
        {"no line: 替换文本 as without the table", "一\n", false, 2, true, std::string(kNoTextLine), "第2条", ""},
        {"a CSV by file name, quotes and commas", csv, true, 1, false, "文案第 2 行", "你好，朋友", "他说\"好\""},
        {"a CSV by base name, an empty cell kept", csv, true, 3, false, "文案第 3 行", "只有开场", ""},
        {"a CSV's name in other case", csv, true, 4, false, "文案第 4 行", "", "换标题"},
        {"not in the CSV", csv, true, 2, false, std::string(kNoTextLine), "", ""},
        {"a GBK CSV", Utf8ToGbk(csv), true, 1, false, "文案第 2 行", "你好，朋友", "他说\"好\""},
        {"a GBK TXT", Utf8ToGbk("夏日特价\n买一送一\n"), false, 2, false, "文案第 2 行", "买一送一", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VariationChoices choices;
        // The encoding is not passed in, so the parser has to tell UTF-8 from GBK by the bytes.
        choices.texts = ParseTextTable(c.bytes, c.csv);
        const auto [varied, said] = t.Write(Clip(c.clip), &choices, c.clip, c.replaceText);
        EXPECT_EQ(said, c.said);
        DraftDocument d;
        ASSERT_TRUE(d.LoadText(varied));
        // An empty expectation stands for the template's own text, not for an empty one.
        EXPECT_EQ(d.GetText(TextPath(1, "content")), c.text1.empty() ? t.figures.info.texts[0] : c.text1);
        EXPECT_EQ(d.GetText(TextPath(2, "content")), c.text2.empty() ? t.figures.info.texts[1] : c.text2);
    }
}

TEST(ClipVariation, TheTextTableIsReadFromItsFile) {
    TempFolder root;
    TextTable table;
    // The same content is read twice, and the extension decides, in either case of letters,
    // whether it is a CSV looked up by name.
    ASSERT_TRUE(ReadTextTable(root.Write("表.CSV", "a.mp4,一\n"), table, nullptr));
    EXPECT_TRUE(table.byName);
    // Fills the same table again, so the second read must replace what the CSV left in it.
    ASSERT_TRUE(ReadTextTable(root.Write("表.txt", "a.mp4,一\n"), table, nullptr));
    EXPECT_FALSE(table.byName);
    ASSERT_NE(table.LineFor(1, "x.mp4", "x"), nullptr);
    // In a TXT the line number decides: the clip's name plays no part and the comma stays in the
    // text.
    EXPECT_EQ(table.LineFor(1, "x.mp4", "x")->texts, std::vector<std::string>{"a.mp4,一"});
    std::string problem;
    EXPECT_FALSE(ReadTextTable(JoinPath(root.Path(), "无.txt"), table, &problem));
    EXPECT_NE(problem.find("无.txt"), std::string::npos) << problem;
}

TEST(ClipVariation, RangesAndFactorsReadAndShow) {
    struct Case {
        const char* text;
        bool ok;
        // A single value is both ends, reversed ends are swapped and spaces do not matter. Values
        // round to the nearest hundredth: 1.005 and 1.0149 both give 101. "11-12" is well formed
        // but refused all the same.
        int low, high;
    } ranges[] = {{"1.00-1.08", true, 100, 108}, {"0.8-1.0", true, 80, 100}, {"1.05", true, 105, 105},
                  {"1.08-1.00", true, 100, 108}, {" 1 - 1.1 ", true, 100, 110}, {"1.005-1.0149", true, 101, 101},
                  {"", false, 0, 0},           {"a-b", false, 0, 0},        {"1.0-", false, 0, 0},
                  {"-1", false, 0, 0},         {"11-12", false, 0, 0},      {".", false, 0, 0}};
    for (const Case& c : ranges) {
        SCOPED_TRACE(c.text);
        HundredthsRange r;
        EXPECT_EQ(ParseHundredthsRange(c.text, r), c.ok);
        if (c.ok) { EXPECT_EQ(std::pair(r.low, r.high), std::pair(c.low, c.high)); }
    }
    // A single factor drops trailing zeros and shows a negative with the true minus sign U+2212,
    // while a range keeps two decimals at both ends.
    const std::pair<int, const char*> shown[] = {{105, "1.05"}, {90, "0.9"}, {100, "1"}, {-1, "\u22120.01"}, {2, "0.02"}};
    for (const auto& [h, text] : shown) EXPECT_EQ(HundredthsText(h), text);
    EXPECT_EQ(HundredthsRangeText({100, 108}), "1.00-1.08");
}

// The editor's own drafts take every variation and read back as templates.
TEST(ClipVariation, RealDraftsTakeEveryVariationAndStayReadable) {
    TempFolder root;
    for (const char* name : {"带货模板", "plemora"}) {
        SCOPED_TRACE(name);
        Template t(root, name);
        VariationChoices all = Shift();
        // 100 percent makes the mirroring certain, so the description below must start with it.
        all.mirrorPercent = 100;
        all.volume = HundredthsRange{80, 90};
        all.music = true;
        all.musicFiles = Music().musicFiles;
        all.texts = ParseTextTable("新文案\n", false);
        const auto [varied, said] = t.Write(Clip(1), &all, 1);
        EXPECT_TRUE(said.starts_with("镜像 · 缩放 ")) << said;
        // Neither draft has a track for the music; that is said in the description and does not
        // stop the other variations.
        EXPECT_NE(said.find(std::string(kNoMusicTrack)), std::string::npos) << said;
        DraftDocument d;
        ASSERT_TRUE(d.LoadText(varied));
        TemplateInfo info;
        // Analysed again as if the result were a template: the segment count must hold, the first
        // material is the clip, and the length found agrees with the draft's.
        const TemplateAnalysis analysis = AnalyseDraft(d, info);
        EXPECT_EQ(info.mainSegmentCount, t.figures.info.mainSegmentCount);
        EXPECT_EQ(analysis.materials.front(), "E:/新素材/第1条.mp4");
        EXPECT_EQ(info.totalLength, d.GetInt64("//duration"));
        EXPECT_TRUE(d.Holds("//tracks[1].segments[1].clip.flip.horizontal"));
        if (info.textCount > 0) { EXPECT_EQ(info.texts[0], "新文案"); }
    }
}

TEST(ClipVariation, ASegmentWithoutTheFieldsGetsNoneOfThem) {
    draftgen::Draft draft = draftgen::ShowcaseTemplate("D:/素材");
    std::string json = draftgen::DraftJson(draft);
    // The main track's first segment without its clip and volume.
    const size_t clip = json.find("\"clip\":");
    // Erases up to the next member's name, which takes the comma after the clip too and leaves
    // valid JSON. The volume below goes with the comma before it.
    json.erase(clip, json.find("\"extra_material_refs\"", clip) - clip);
    const size_t volume = json.find(",\"volume\":1.0");
    json.erase(volume, std::string_view(",\"volume\":1.0").size());
    TempFolder root;
    root.Write("无字段/draft_content.json", json);
    TemplateFigures figures;
    figures.draftFile = JoinPath(root.Path(), "无字段/draft_content.json");
    DraftDocument d;
    ASSERT_TRUE(d.LoadText(json, RewriteReach()));
    AnalyseDraft(d, figures.info);
    ASSERT_EQ(FitDraftToClip(d, figures, 1, false, Clip(1)), RewriteStatus::Done);
    // The fitted draft without variations, as the reference; the document is then loaded and
    // fitted again for the varied run.
    const std::string before = d.Serialize();
    ASSERT_TRUE(d.LoadText(json, RewriteReach()));
    ASSERT_EQ(FitDraftToClip(d, figures, 1, false, Clip(1)), RewriteStatus::Done);
    VariationChoices all = Shift();
    all.mirrorPercent = 100;
    all.volume = HundredthsRange{80, 90};
    // A field the segment does not have is reported, not added, so the draft must still equal the
    // reference.
    EXPECT_EQ(ApplyVariation(d, 1, all, DrawForClip(all, 1), Clip(1), 1),
              "模板片段没有镜像字段 · 模板片段没有缩放字段 · 模板片段没有位移字段 · 模板片段没有音量字段");
    EXPECT_EQ(d.Serialize(), before);
}

// The drawn zoom and volume are factors of the template's own, the shift starts where the user placed the material:
// a picture in picture stays small and in its corner, a muted material stays muted.
TEST(ClipVariation, FactorsOfWhatTheTemplateSetsKeepAPictureInPictureAndAMute) {
    std::string json = draftgen::DraftJson(draftgen::ShowcaseTemplate("D:/素材"));
    // The main track's first segment made small, moved to a corner and muted.
    const auto replaceFirst = [&json](std::string_view from, std::string_view to) {
        const size_t at = json.find(from);
        // In the lambda, a failed ASSERT leaves the lambda but not the test.
        ASSERT_NE(at, std::string::npos) << from;
        json.replace(at, from.size(), to);
    };
    replaceFirst("\"scale\":{\"x\":1.0,\"y\":1.0}", "\"scale\":{\"x\":0.5,\"y\":0.5}");
    replaceFirst("\"transform\":{\"x\":0.0,\"y\":0.0}", "\"transform\":{\"x\":0.4,\"y\":-0.3}");
    replaceFirst(",\"volume\":1.0", ",\"volume\":0.0");
    TemplateFigures figures;
    DraftDocument d;
    ASSERT_TRUE(d.LoadText(json, RewriteReach()));
    AnalyseDraft(d, figures.info);
    ASSERT_EQ(FitDraftToClip(d, figures, 1, false, Clip(1)), RewriteStatus::Done);
    VariationChoices choices;
    choices.seed = 7;
    // A range with equal ends fixes the factor whatever the seed: 0.5 × 1.05 = 0.525. It also
    // leaves room for the whole shift of 3.
    choices.zoom = HundredthsRange{105, 105};
    choices.shift = 3;
    choices.volume = HundredthsRange{90, 90};
    const ClipDraw draw = DrawForClip(choices, 1);
    ASSERT_TRUE(draw.shiftX && draw.shiftY);
    const std::string said = ApplyVariation(d, 1, choices, draw, Clip(1), 1);
    EXPECT_TRUE(said.starts_with("缩放 1.05 · 位移 (")) << said;
    const auto at = [](std::string_view member) { return SegmentPath(1, 1, member); };
    EXPECT_DOUBLE_EQ(d.GetReal(at("clip.scale.x")), 0.525);
    EXPECT_DOUBLE_EQ(d.GetReal(at("clip.scale.y")), 0.525);
    // The shift is added to the template's position in hundredths: a draw of 2 would move x from
    // 0.4 to 0.42.
    EXPECT_NEAR(d.GetReal(at("clip.transform.x")), 0.4 + *draw.shiftX / 100.0, 1e-9);
    EXPECT_NEAR(d.GetReal(at("clip.transform.y")), -0.3 + *draw.shiftY / 100.0, 1e-9);
    // 0 × 0.9 is exactly 0, so no tolerance is needed.
    EXPECT_EQ(d.GetReal(at("volume")), 0.0);
    // And as saved: the draft reads back the same.
    DraftDocument saved;
    ASSERT_TRUE(saved.LoadText(d.Serialize()));
    EXPECT_DOUBLE_EQ(saved.GetReal(at("clip.scale.x")), 0.525);
    EXPECT_EQ(saved.GetReal(at("volume")), 0.0);
}

}  // namespace
}  // namespace plemora
