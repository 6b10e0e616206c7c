#include "editor_env/draft_commands.h"

#include "editor_env/draft_list.h"

namespace plemora {

void ListDrafts(MainView& view, std::string_view draftRoot) {
    constexpr Control kList = Control::组合框_草稿箱;
    const std::vector<std::string> drafts = DraftNames(draftRoot);
    // The list is refilled in one trip to the window: between the reading of the choice and the refill
    // nothing else can change it, and a big draft box is not one message per draft.
    view.Invoke([&] {
        // The draft chosen before stays chosen while it exists: the template read from it is still its own.
        const std::string chosen = view.Text(kList);
        view.ClearItems(kList);
        int select = 0;
        for (size_t i = 0; i < drafts.size(); ++i) {
            view.AddItem(kList, drafts[i]);
            if (!chosen.empty() && drafts[i] == chosen) select = static_cast<int>(i);
        }
        view.SelectItem(kList, select);
    });
}

}  // namespace plemora
