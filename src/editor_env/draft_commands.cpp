#include "editor_env/draft_commands.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "common/paths.h"
#include "editor_env/draft_list.h"

namespace plemora {
namespace {

enum class Otherwise { First, None };

// The list is refilled in one trip to the window: between the reading of the choice and the refill nothing
// else can change it, and a big draft box is not one message per draft. `prefer`, when it is there, is chosen
// before the choice on screen. True when `prefer` was chosen.
bool Fill(MainView& view, Control list, const std::vector<std::string>& drafts, std::string_view prefer,
          Otherwise otherwise) {
    bool preferred = false;
    view.Invoke([&] {
        const std::string onScreen = view.Text(list);
        view.ClearItems(list);
        int select = otherwise == Otherwise::First ? 0 : -1;
        for (size_t i = 0; i < drafts.size(); ++i) {
            view.AddItem(list, drafts[i]);
            if (!prefer.empty() && drafts[i] == prefer) {
                select = static_cast<int>(i);
                preferred = true;
            } else if (!preferred && !onScreen.empty() && drafts[i] == onScreen) {
                select = static_cast<int>(i);
            }
        }
        view.SelectItem(list, select);
    });
    return preferred;
}

// When the draft's content file was last written; its folder's time when it has none.
std::filesystem::file_time_type ChangedAt(std::string_view draftRoot, const std::string& name) {
    std::error_code error;
    const std::filesystem::path folder = ToFsPath(JoinPath(draftRoot, name));
    auto time = std::filesystem::last_write_time(folder / kDraftContentFile, error);
    if (error) time = std::filesystem::last_write_time(folder, error);
    return error ? std::filesystem::file_time_type::min() : time;
}

}  // namespace

void ListDrafts(MainView& view, std::string_view draftRoot) {
    // The draft chosen before stays chosen while it exists: the template read from it is still its own.
    Fill(view, Control::组合框_草稿箱, DraftNames(draftRoot), {}, Otherwise::First);
}

bool ListDraftsChoosing(MainView& view, std::string_view draftRoot, std::string_view name, size_t* listed) {
    const std::vector<std::string> drafts = DraftNames(draftRoot);
    if (listed) *listed = drafts.size();
    return Fill(view, Control::组合框_草稿箱, drafts, name, Otherwise::None);
}

void ListSubtitleDrafts(MainView& view, std::string_view draftRoot) {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> dated;
    for (std::string& name : DraftNames(draftRoot)) dated.emplace_back(ChangedAt(draftRoot, name), std::move(name));
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> drafts;
    for (auto& entry : dated) drafts.push_back(std::move(entry.second));
    Fill(view, Control::组合框_字幕草稿, drafts, {}, Otherwise::First);
}

}  // namespace plemora
