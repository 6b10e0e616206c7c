#include "drafts/matting_commands.h"

#include "common/paths.h"
#include "drafts/matting_template.h"
#include "drafts/template_commands.h"
#include "editor_env/draft_files.h"
#include "editor_env/folder_delete.h"

namespace plemora {

bool CheckMattingTemplate(MainView& view, TemplateState& state, std::string_view draftRoot,
                          std::string_view reportFile) {
    // Without the editor's folder there is no template, and nothing under it may be deleted.
    const std::string folder = draftRoot.empty() ? std::string() : JoinPath(draftRoot, kMattingDraftName);
    if (!folder.empty() && FileExists(JoinPath(folder, kDraftMetaFile))) {
        ShowReport(view, AnalyseMattingTemplate(state, folder), reportFile);
        view.ShowMessage("环境正常，可以进行制作了");
        return true;
    }
    view.ShowMessage("环境异常，请按照教程新建草稿plemora");
    return false;
}

void RemoveHalfMadeMattingTemplate(std::string_view draftRoot) {
    // Without the editor's folder there is no template, and nothing under it may be deleted.
    if (draftRoot.empty()) return;
    const std::string folder = JoinPath(draftRoot, kMattingDraftName);
    if (IsDirectory(folder) && !FileExists(JoinPath(folder, kDraftMetaFile))) DeleteEditorFolder(folder);
}

void CheckAndTidyMattingTemplate(MainView& view, TemplateState& state, std::string_view draftRoot,
                                 std::string_view reportFile) {
    if (!CheckMattingTemplate(view, state, draftRoot, reportFile)) RemoveHalfMadeMattingTemplate(draftRoot);
}

}  // namespace plemora
