/*
 * Empties the draft folder or the matting cache by handing each direct subfolder to
 * DeleteEditorFolder, which refuses paths outside the editor's own data. Clearing drafts and
 * cleaning by hand count the folders and ask first.
 */
#include "editor_env/housekeeping.h"

#include "editor_env/draft_commands.h"
#include "editor_env/folder_delete.h"
#include "common/folders.h"

namespace plemora {

void ClearDraftBox(MainView& view, std::string_view draftRoot) {
    // Takes every subfolder, with or without a meta file, so the count asked about can exceed the
    // drafts listed.
    const std::vector<std::string> drafts = ListSubfolders(draftRoot, true);
    if (drafts.empty()) return view.ShowMessage("剪映草稿箱里没有草稿");
    if (!view.Confirm("将删除剪映草稿箱中的全部 " + std::to_string(drafts.size()) + " 个草稿，无法恢复。确定吗？"))
        return;
    view.SetText(Control::按钮2, kClearingCaption);
    view.SetEnabled(Control::按钮2, false);
    for (const std::string& folder : drafts) DeleteEditorFolder(folder);
    view.SetText(Control::按钮2, EntryOf(Control::按钮2).text);
    view.SetEnabled(Control::按钮2, true);
    // Read from disk again, so a draft that could not be deleted reappears.
    ListDrafts(view, draftRoot);
    view.ShowMessage("清除完毕，请打开剪映");
}

void CleanMattingCache(MainView& view, std::string_view mattingCacheRoot) {
    view.SetText(Control::按钮15, kCleaningCaption);
    for (const std::string& folder : ListSubfolders(mattingCacheRoot, true)) DeleteEditorFolder(folder);
    view.SetText(Control::按钮15, kCleanedCaption);
}

void CleanMattingCacheByHand(MainView& view, std::string_view mattingCacheRoot) {
    // With nothing to delete no question is asked, but the button still ends on its cleaned
    // caption.
    const size_t count = ListSubfolders(mattingCacheRoot, true).size();
    if (count > 0 && !view.Confirm("将删除抠图缓存中的全部 " + std::to_string(count) + " 个文件夹，无法恢复。确定吗？"))
        return;
    CleanMattingCache(view, mattingCacheRoot);
}

}  // namespace plemora
