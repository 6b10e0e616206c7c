#include "editor_env/draft_commands.h"

#include "editor_env/draft_list.h"

namespace plemora {

void ListDrafts(MainView& view, std::string_view draftRoot) {
    constexpr Control kList = Control::组合框_草稿箱;
    const std::vector<std::string> drafts = DraftNames(draftRoot);
    view.ClearItems(kList);
    for (const std::string& name : drafts) view.AddItem(kList, name);
    view.SelectItem(kList, 0);
}

}  // namespace plemora
