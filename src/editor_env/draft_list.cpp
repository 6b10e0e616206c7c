#include "editor_env/draft_list.h"

#include "common/paths.h"
#include "editor_env/folders.h"

namespace plemora {

std::vector<std::string> DraftNames(std::string_view draftRoot) {
    std::vector<std::string> drafts;
    for (std::string& name : ListSubfolders(draftRoot, false)) {
        if (FileExists(JoinPath(JoinPath(draftRoot, name), kDraftMetaFile))) drafts.push_back(std::move(name));
    }
    return drafts;
}

void ListDrafts(MainView& view, std::string_view draftRoot) {
    constexpr Control kList = Control::组合框_草稿箱;
    const std::vector<std::string> drafts = DraftNames(draftRoot);
    view.ClearItems(kList);
    for (const std::string& name : drafts) view.AddItem(kList, name);
    view.SelectItem(kList, 0);
}

}  // namespace plemora
