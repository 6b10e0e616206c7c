#include "editor_env/housekeeping.h"

#include "editor_env/folder_delete.h"
#include "editor_env/folders.h"

namespace plemora {

void ClearDraftBox(MainView& view, std::string_view draftRoot) {
    view.SetText(Control::按钮2, "开始");
    view.SetEnabled(Control::按钮2, false);
    for (const std::string& folder : ListSubfolders(draftRoot, true)) DeleteEditorFolder(folder);
    view.ShowMessage("清除完毕，请打开剪映");
    view.SetText(Control::按钮2, "清空草稿箱");
}

void CleanMattingCache(MainView& view, std::string_view mattingCacheRoot) {
    view.SetText(Control::按钮15, "开始清理");
    for (const std::string& folder : ListSubfolders(mattingCacheRoot, true)) DeleteEditorFolder(folder);
    view.SetText(Control::按钮15, "清理完成");
}

}  // namespace plemora
