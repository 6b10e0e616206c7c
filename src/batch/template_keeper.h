// The template draft as the user made it. A batch rewrites it for every clip; before the first rewrite its
// files are copied beside them, each rewrite starts from that copy, and when the batch ends the files are
// put back byte for byte. A copy left behind (the program was killed) is put back at the next start.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plemora {

// "draft_content.json" is kept as "draft_content.json.plemora-template".
inline constexpr std::string_view kKeptTemplateSuffix = ".plemora-template";

class TemplateKeeper {
public:
    TemplateKeeper() = default;
    TemplateKeeper(const TemplateKeeper&) = delete;
    TemplateKeeper& operator=(const TemplateKeeper&) = delete;
    ~TemplateKeeper();  // Restore()

    // The kept copy of `contentFile` (a draft's draft_content.json) to rewrite from, made at the first call.
    // A copy found already is the template: an earlier batch kept it and never put it back. Empty, with what
    // the system said in `problem`, when no copy could be made.
    std::string Source(std::string_view contentFile, std::string* problem);
    // Puts back every draft this keeper kept, unless another keeper still uses it. False, with the problem,
    // when a file could not be put back: its copy stays for the next start.
    bool Restore(std::string* problem = nullptr);
    // Lets go of the kept drafts without putting them back, while the editor may still save over them: their
    // copies are then the template for the next batch, and are put back at the next start.
    void Release();
    // As Release for the draft of `contentFile` alone, the one the editor holds open; the others go back now.
    // False, with the problem, when one of them could not be put back.
    bool ReleaseOnly(std::string_view contentFile, std::string* problem = nullptr);

private:
    std::vector<std::string> folders_;  // draft folders kept, each registered once
};

// Puts back the drafts under `draftRoot` whose copies were left behind; returns their folder names.
std::vector<std::string> RestoreAbandonedTemplates(std::string_view draftRoot);

}  // namespace plemora
