#include "drafts/clip_rewrite.h"

#include <gtest/gtest.h>

#include <set>

#include "draft_builder.h"
#include "drafts/draft_paths.h"
#include "drafts/matting_template.h"
#include "drafts/template_analysis.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
namespace gen = draftgen;

using Span = std::pair<int64_t, int64_t>;  // target start, duration

Span Times(const DraftDocument& d, int a, int n) {
    const std::string seg = "//tracks[" + std::to_string(a) + "].segments[" + std::to_string(n) + "].target_timerange.";
    return {d.GetInt64(seg + "start"), d.GetInt64(seg + "duration")};
}

// A draft folder analysed as "读取数据：" does, ready to be rewritten clip after clip.
class Rewriter {
public:
    explicit Rewriter(const std::string& folder) {
        figures.draftFile = DraftContentFile(folder);
        DraftDocument draft;
        EXPECT_TRUE(draft.LoadFile(figures.draftFile));
        AnalyseDraft(draft, figures.info);
    }
    RewriteStatus Rewrite(int segment, int64_t duration, bool replaceText = false) {
        return RewriteForClip(result, figures, segment, replaceText,
                              {"E:/新素材/第1条 😀.mp4", "第1条 😀.mp4", "第1条 😀", duration});
    }
    DraftDocument Saved() const {
        DraftDocument saved;
        EXPECT_TRUE(saved.LoadFile(figures.draftFile));
        return saved;
    }
    TemplateFigures figures;
    DraftDocument result;
};

constexpr int64_t kMaterial1 = 11'993'908;  // 片段1.mp4, shown 0..8 s on the main track

TEST(ClipRewrite, MainTrackAndOtherTracksFollowTheClip) {
    struct Case {
        const char* what;
        int64_t clip;
        int64_t total;
        std::vector<Span> main, others;  // others: text track, overlay track, last of the two-segment track
    } cases[] = {
        {"as long as the material",
         kMaterial1,
         18'000'000,
         {{0, 8'000'000}, {8'000'000, 6'000'000}, {14'000'000, 4'000'000}},
         {{0, 18'000'000}, {2'000'000, 16'000'000}, {4'000'000, 14'000'000}}},
        {"5 s shorter",
         kMaterial1 - 5'000'000,
         13'000'000,
         {{0, 3'000'000}, {3'000'000, 6'000'000}, {9'000'000, 4'000'000}},
         {{0, 13'000'000}, {2'000'000, 11'000'000}, {4'000'000, 9'000'000}}},
        // Later segments keep their lengths and move on: none is stretched over its neighbour.
        {"5 s longer",
         kMaterial1 + 5'000'000,
         23'000'000,
         {{0, 13'000'000}, {13'000'000, 6'000'000}, {19'000'000, 4'000'000}},
         {{0, 23'000'000}, {2'000'000, 21'000'000}, {4'000'000, 19'000'000}}},
        // Shorter than the 4 s the template cut away: the clip is used whole.
        {"shorter than the cut",
         1'000'000,
         11'000'000,
         {{0, 1'000'000}, {1'000'000, 6'000'000}, {7'000'000, 4'000'000}},
         {{0, 11'000'000}, {2'000'000, 9'000'000}, {4'000'000, 7'000'000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        Rewriter r(testing::CopyFixtureDraft(root, "带货模板"));
        ASSERT_EQ(r.Rewrite(1, c.clip), RewriteStatus::Done);
        const DraftDocument d = r.Saved();
        EXPECT_EQ(d.GetInt64("//duration"), c.total);
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(Times(d, 1, n), c.main[n - 1]) << "main " << n;
        EXPECT_EQ(Times(d, 2, 1), c.others[0]);
        EXPECT_EQ(Times(d, 3, 1), c.others[1]);
        EXPECT_EQ(Times(d, 4, 1), Span(1'000'000, 3'000'000));  // not a last segment: untouched
        EXPECT_EQ(Times(d, 4, 2), c.others[2]);
        EXPECT_EQ(d.GetText("//materials.videos[1].path"), "E:/新素材/第1条 😀.mp4");
        EXPECT_EQ(d.GetText("//materials.videos[1].material_name"), "第1条 😀.mp4");
        EXPECT_EQ(d.GetInt64("//materials.videos[1].duration"), c.clip);
        EXPECT_EQ(d.GetInt64("//tracks[1].segments[1].source_timerange.duration"), 8'000'000);
    }
}

TEST(ClipRewrite, EveryClipStartsFromTheTemplate) {
    TempFolder a, b;
    Rewriter twice(testing::CopyFixtureDraft(a, "带货模板"));
    Rewriter once(testing::CopyFixtureDraft(b, "带货模板"));
    ASSERT_EQ(twice.Rewrite(1, kMaterial1 - 2'000'000), RewriteStatus::Done);
    ASSERT_EQ(twice.Rewrite(1, kMaterial1 + 3'000'000), RewriteStatus::Done);
    ASSERT_EQ(once.Rewrite(1, kMaterial1 + 3'000'000), RewriteStatus::Done);
    EXPECT_EQ(twice.Saved().Serialize(), once.Saved().Serialize());
}

TEST(ClipRewrite, TitleTakesTheClipNameOnlyWhenAsked) {
    for (const bool replace : {true, false}) {
        TempFolder root;
        Rewriter r(testing::CopyFixtureDraft(root, "带货模板"));
        ASSERT_EQ(r.Rewrite(1, kMaterial1 - 5'000'000, replace), RewriteStatus::Done);
        const DraftDocument d = r.Saved();
        EXPECT_EQ(d.GetText("//materials.texts[1].content") == "第1条 😀", replace);
        EXPECT_EQ(d.GetText("//materials.texts[2].content"), gen::TextMarkup("你好"));
        EXPECT_EQ(Times(d, 2, 1), Span(0, 13'000'000));
    }
}

TEST(ClipRewrite, OtherTracksLastSegments) {
    // Main track: one 10 s clip. Track 2 ends at the end, track 3 ends 7 s early, track 4 within the last second.
    gen::Draft draft;
    draft.duration = 10'000'000;
    draft.videos = {{"M", "C:/m.mp4", "m.mp4", 10'000'000}, {"O", "C:/o.mp4", "o.mp4", 10'000'000}};
    draft.tracks = {{"video", {{"M", 0, 10'000'000, 0, 10'000'000}}},
                    {"video", {{"O", 0, 2'000'000, 8'000'000, 2'000'000}}},
                    {"video", {{"O", 0, 2'000'000, 1'000'000, 2'000'000}}},
                    {"video", {{"O", 0, 7'500'000, 2'000'000, 7'500'000}}}};
    struct Case {
        int64_t clip;
        Span track2, track3, track4;
    } cases[] = {
        {5'000'000, {0, 1}, {1'000'000, 2'000'000}, {2'000'000, 3'000'000}},  // track 2 starts after the new end
        {15'000'000, {8'000'000, 7'000'000}, {1'000'000, 2'000'000}, {2'000'000, 13'000'000}},
    };
    for (const Case& c : cases) {
        TempFolder root;
        ASSERT_TRUE(gen::WriteDraftFolder(JoinPath(root.Path(), "t"), draft));
        Rewriter r(JoinPath(root.Path(), "t"));
        ASSERT_EQ(r.Rewrite(1, c.clip), RewriteStatus::Done);
        const DraftDocument d = r.Saved();
        EXPECT_EQ(Times(d, 2, 1), c.track2) << c.clip;
        EXPECT_EQ(Times(d, 3, 1), c.track3) << c.clip;
        EXPECT_EQ(Times(d, 4, 1), c.track4) << c.clip;
    }
}

TEST(ClipRewrite, LongClipsAndStillPictures) {
    TempFolder root;
    Rewriter r(testing::CopyFixtureDraft(root, "带货模板"));
    // 50 minutes: beyond what 32-bit microseconds hold.
    constexpr int64_t kFiftyMinutes = 3'000'000'000;
    ASSERT_EQ(r.Rewrite(1, kFiftyMinutes), RewriteStatus::Done);
    DraftDocument d = r.Saved();
    EXPECT_EQ(d.GetInt64("//duration"), 18'000'000 - (kMaterial1 - kFiftyMinutes));
    EXPECT_EQ(Times(d, 1, 3).first, 14'000'000 - (kMaterial1 - kFiftyMinutes));

    // The picture (segment 3) counts with the 4 s it is shown: a 2 s clip shortens the draft by 2 s.
    ASSERT_EQ(r.Rewrite(3, 2'000'000), RewriteStatus::Done);
    d = r.Saved();
    EXPECT_EQ(d.GetInt64("//duration"), 16'000'000);
    EXPECT_EQ(Times(d, 1, 3), Span(14'000'000, 2'000'000));
    EXPECT_EQ(d.GetInt64("//materials.videos[3].duration"), 2'000'000);
}

TEST(ClipRewrite, NothingIsSavedOverADraftThatCouldNotBeRead) {
    TempFolder root;
    const std::string folder = testing::CopyFixtureDraft(root, "带货模板");
    const std::string meta = ReadBytes(JoinPath(folder, "draft_meta_info.json"));
    Rewriter r(folder);
    const std::string broken = ReadBytes(r.figures.draftFile).substr(0, 5000);
    root.Write("带货模板/draft_content.json", broken);
    EXPECT_EQ(r.Rewrite(1, 5'000'000), RewriteStatus::LoadFailed);
    EXPECT_EQ(ReadBytes(r.figures.draftFile), broken);
    EXPECT_EQ(r.Rewrite(9, 5'000'000), RewriteStatus::NoTemplate);  // no such segment was analysed
    EXPECT_EQ(ReadBytes(JoinPath(folder, "draft_meta_info.json")), meta);
}

// The rewrites as they were first made: the whole document loaded, fitted and written out.
std::string WholeRewrite(const std::string& file, const TemplateFigures& figures, int segment, bool replaceText,
                         const ClipInput& clip) {
    DraftDocument whole;
    EXPECT_TRUE(whole.LoadFile(file));
    FitDraftToClip(whole, figures, segment, replaceText, clip);
    return whole.Serialize();
}

std::string WholeMattingRewrite(const std::string& file, const TemplateFigures& figures, const ClipInput& clip) {
    DraftDocument whole;
    EXPECT_TRUE(whole.LoadFile(file));
    FitMattingDraft(whole, figures, clip, "F:/背景/\"海边\".jpg", "\"海边\".jpg");
    return whole.Serialize();
}

// The same draft with a space after every ':' and ',' outside texts: what a rewrite that writes only what it
// changes keeps, and one that writes the whole document does not.
std::string Spaced(const std::string& json) {
    std::string out;
    bool inText = false;
    for (size_t i = 0; i < json.size(); ++i) {
        out += json[i];
        if (inText && json[i] == '\\') {
            out += json[++i];
        } else if (json[i] == '"') {
            inText = !inText;
        } else if (!inText && (json[i] == ':' || json[i] == ',')) {
            out += ' ';
        }
    }
    return out;
}

// Every rewrite saves the very bytes that fitting the whole document and writing it out gives: the batch's from
// the kept template, the command's with only the figures it reads analysed, and the matting rewrite. From a
// spaced-out template, the batch's keeps the spacing and gives the same document.
TEST(ClipRewrite, SavesWhatTheWholeDocumentRewriteSaves) {
    TempFolder root;
    gen::Draft named = gen::SampleTemplate("D:/素材");
    // A material id spelt like one of the figures' names: it stays an id, whichever analysis reads it.
    named.videos[0].id = named.tracks[0].segments[0].materialId = "总时长";
    const std::pair<const char*, gen::Draft> generated[] = {
        {"large", gen::LargeDraft(1, 5)}, {"sample", gen::SampleTemplate("D:/素材")}, {"named", named}};
    std::vector<std::string> folders = {testing::CopyFixtureDraft(root, "带货模板"),
                                        testing::CopyFixtureDraft(root, "plemora")};
    for (const auto& [name, draft] : generated) {
        folders.push_back(JoinPath(root.Path(), name));
        ASSERT_TRUE(gen::WriteDraftFolder(folders.back(), draft));
    }
    const int64_t clips[] = {1, 700'000, 5'000'000, kMaterial1, 30'000'000, 3'000'000'000};
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const std::string kept = DraftContentFile(folder);
        DraftDocument whole;
        ASSERT_TRUE(whole.LoadFile(kept));
        TemplateFigures figures, matting;
        const int segments = static_cast<int>(AnalyseDraft(whole, figures.info).materials.size());
        AnalyseMattingDraft(whole, matting);
        figures.draftFile = matting.draftFile = JoinPath(root.Path(), "rewritten.json");
        const std::string spaced = root.Write("spaced.json", Spaced(ReadBytes(kept)));
        for (const int segment : std::set<int>{1, (segments + 1) / 2, segments}) {
            for (size_t i = 0; i < std::size(clips); ++i) {
                SCOPED_TRACE(std::to_string(segment) + " " + std::to_string(clips[i]));
                const bool replaceText = (i + static_cast<size_t>(segment)) % 2 == 0;
                const ClipInput clip{"E:/新素材/第1条 \"😀\".mp4", "第1条 \"😀\".mp4", "第1条 \"😀\"", clips[i]};
                const std::string expected = WholeRewrite(kept, figures, segment, replaceText, clip);
                DraftDocument draft;
                ASSERT_EQ(RewriteForClip(draft, figures, segment, replaceText, clip, nullptr, kept),
                          RewriteStatus::Done);
                EXPECT_TRUE(ReadBytes(figures.draftFile) == expected);
                EXPECT_TRUE(draft.Serialize() == expected);  // and it holds that document

                ASSERT_EQ(RewriteForClip(draft, figures, segment, replaceText, clip, nullptr, spaced),
                          RewriteStatus::Done);
                const std::string saved = ReadBytes(figures.draftFile);
                DraftDocument reread;
                ASSERT_TRUE(reread.LoadText(saved));
                EXPECT_TRUE(saved.size() > expected.size() && reread.Serialize() == expected);

                DraftDocument command;
                ASSERT_TRUE(command.LoadFile(kept, RewriteReach()));
                TemplateFigures narrow;
                narrow.draftFile = figures.draftFile;
                EXPECT_EQ(AnalyseForClip(command, segment, narrow.info), segments);
                ASSERT_EQ(
                    RewriteLoadedDraft(command, narrow, segment, replaceText, clip, nullptr, TemplateTimes::Draft),
                    RewriteStatus::Done);
                EXPECT_TRUE(ReadBytes(figures.draftFile) == expected);
            }
        }
        for (const int64_t length : {clips[0], clips[4]}) {
            const ClipInput clip{"F:/抠图/跳舞 1.mp4", "跳舞 1.mp4", "跳舞 1", length};
            DraftDocument draft;
            const MattingResult result =
                RewriteForMatting(draft, matting, clip, "F:/背景/\"海边\".jpg", "\"海边\".jpg", kept);
            ASSERT_EQ(result.status, RewriteStatus::Done);
            EXPECT_TRUE(ReadBytes(matting.draftFile) == WholeMattingRewrite(kept, matting, clip)) << length;
        }
    }
}

}  // namespace
}  // namespace plemora
