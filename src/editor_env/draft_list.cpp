/*
 * Lists the subfolders by bare name, joins each to the root again to look for its meta file, and
 * keeps the names that pass.
 */
#include "editor_env/draft_list.h"

#include "common/paths.h"
#include "common/folders.h"

namespace plemora {

std::vector<std::string> DraftNames(std::string_view draftRoot) {
    std::vector<std::string> drafts;
    for (std::string& name : ListSubfolders(draftRoot, false)) {
        if (FileExists(JoinPath(JoinPath(draftRoot, name), kDraftMetaFile))) drafts.push_back(std::move(name));
    }
    return drafts;
}

}  // namespace plemora
