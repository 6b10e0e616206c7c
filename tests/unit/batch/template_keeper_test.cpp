/*
 * Checks that a user's draft survives batches that overwrite it. A TemplateKeeper copies the draft
 * files beside themselves under a suffix, hands out the path of the content copy as the source to
 * read, and puts the files back when the last keeper using them is destroyed.
 * RestoreAbandonedTemplates does the same for copies that no keeper put back. The inner blocks in
 * the tests decide when a keeper ends, so their nesting is part of what is tested.
 */
#include "batch/template_keeper.h"

#include <gtest/gtest.h>

#include "common/paths.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

class KeptTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        // Paths as the program makes them, with this system's separator.
        drafts.Write("模板/draft_content.json", "made by the user");
        drafts.Write("模板/draft_meta_info.json", "meta");
        content = JoinPath(JoinPath(drafts.Path(), "模板"), "draft_content.json");
        meta = JoinPath(JoinPath(drafts.Path(), "模板"), "draft_meta_info.json");
    }
    TempFolder drafts;
    std::string content, meta;
};

TEST_F(KeptTemplates, PutBackByteForByteByTheLastUser) {
    std::string problem;
    {
        TemplateKeeper first;
        const std::string source = first.Source(content, &problem);
        ASSERT_EQ(source, content + ".plemora-template") << problem;
        {
            TemplateKeeper second;  // the other batch, on the same draft
            EXPECT_EQ(second.Source(content, &problem), source);
            drafts.Write("模板/draft_content.json", "clip 1");
            drafts.Write("模板/draft_meta_info.json", "meta 1");
        }
        // The second keeper has ended, but the first still uses the draft, so nothing is put back
        // yet.
        EXPECT_EQ(ReadBytes(content), "clip 1");  // the first batch goes on
        EXPECT_EQ(ReadBytes(source), "made by the user");
        // Asked again while the draft holds "clip 1", the keeper must return the existing copy;
        // copying anew would lose the user's template.
        EXPECT_EQ(first.Source(content, &problem), source);
        drafts.Write("模板/draft_content.json", "clip 2");
    }
    EXPECT_EQ(ReadBytes(content), "made by the user");
    EXPECT_EQ(ReadBytes(meta), "meta");
    EXPECT_FALSE(FileExists(content + ".plemora-template"));
    EXPECT_FALSE(FileExists(meta + ".plemora-template"));
}

TEST_F(KeptTemplates, ACopyLeftBehindIsTheTemplate) {
    // As a killed batch leaves it: the draft holds a clip, the copies the user's template.
    drafts.Write("模板/draft_content.json.plemora-template", "made by the user");
    drafts.Write("模板/draft_meta_info.json.plemora-template", "meta");
    drafts.Write("模板/draft_content.json", "clip 7");
    drafts.Write("模板/draft_meta_info.json", "meta 7");
    drafts.Write("other/draft_content.json", "untouched");
    {
        TemplateKeeper keeper;
        std::string problem;
        // The copy wins over the draft, which holds "clip 7" at this point.
        EXPECT_EQ(ReadBytes(keeper.Source(content, &problem)), "made by the user");
    }
    EXPECT_EQ(ReadBytes(content), "made by the user");

    drafts.Write("模板/draft_content.json.plemora-template", "made by the user");
    drafts.Write("模板/draft_content.json", "clip 8");
    // Returns the folder names of the drafts it put back; "other" has no copy and is not listed.
    EXPECT_EQ(RestoreAbandonedTemplates(drafts.Path()), (std::vector<std::string>{"模板"}));
    EXPECT_EQ(ReadBytes(content), "made by the user");
    EXPECT_EQ(ReadBytes(JoinPath(JoinPath(drafts.Path(), "other"), "draft_content.json")), "untouched");
    EXPECT_TRUE(RestoreAbandonedTemplates(drafts.Path()).empty());
}

TEST_F(KeptTemplates, NoCopyOfAMissingDraft) {
    std::string problem;
    TemplateKeeper keeper;
    // The folder exists but holds no draft file: the result is an empty path and a problem text.
    EXPECT_EQ(keeper.Source(JoinPath(drafts.Folder("空"), "draft_content.json"), &problem), "");
    EXPECT_FALSE(problem.empty());
}

}  // namespace
}  // namespace plemora
