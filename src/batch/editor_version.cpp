/*
 * Ties a batch to the version of the editor's program it began with. AcceptEditorVersion stores
 * the first reading in env.editorVersion, and EditorVersionHolds later reads the program file
 * afresh and compares the two. Both take the path from env.editor, so that must be filled first. A
 * restart rewrites env.editor but leaves env.editorVersion alone, so a different program brought
 * up by a restart is still measured against the first reading. A version that cannot be read
 * neither warns nor stops the batch.
 */
#include "batch/editor_version.h"

#include "batch/batch_run.h"

namespace plemora {

std::string VersionText(const FileVersion& v, bool withBuild) {
    std::string text = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
    return withBuild ? text + "." + std::to_string(v.build) : text;
}

bool IsDesignVersion(const FileVersion& v) { return v.major == 2 && v.minor == 3; }

std::string VersionWarning(const std::optional<FileVersion>& version, bool recordedPoints) {
    if (!version || IsDesignVersion(*version) || recordedPoints) return {};
    return "剪映版本是 " + VersionText(*version) +
           "，Plemora 的默认点击位置按 2.3.0 设计：建议先在“校准点击位置”里录制一次";
}

std::optional<VersionChange> ChangeOfVersion(const std::optional<FileVersion>& before,
                                             const std::optional<FileVersion>& now) {
    if (!before || !now || *before == *now) return std::nullopt;
    const bool builds = VersionText(*before) == VersionText(*now);
    return VersionChange{VersionText(*before, builds), VersionText(*now, builds)};
}

std::string VersionChangeStatus(const VersionChange& change) {
    return std::string(kVersionChangedStatus) + "：" + change.before + " → " + change.now;
}

std::string VersionChangeMessage(const VersionChange& change) {
    return "剪映的版本从 " + change.before + " 变成了 " + change.now +
           "（剪映更新了，或者重新启动的是另一个版本），批量处理已停止，没有再点击剪映。"
           "请确认要用的剪映版本；不是 2.3.0 时先在“校准点击位置”里录制一次，再重新开始；没做完的素材都还在原处。";
}

bool AcceptEditorVersion(BatchEnvironment& env) {
    env.editorVersion = env.desktop.ProgramFileVersion(env.editor.program);
    // An empty warning skips the question altogether, as Confirm is called only when there is
    // something to ask.
    const std::string warning = VersionWarning(env.editorVersion, AnyPointRecorded(env.points));
    return warning.empty() || env.view.Confirm(warning + "。\r\n\r\n仍然开始批量处理吗？");
}

void TellEditorVersion(Run& run) {
    const BatchEnvironment& env = run.env;
    // A batch of no clips has no first row to tell it on.
    if (!env.editorVersion || run.total <= 0) return;
    run.journal.Headline("剪映版本 " + VersionText(*env.editorVersion, true) + "：" + env.editor.program);
}

bool EditorVersionHolds(Run& run, const Row& row) {
    BatchEnvironment& env = run.env;
    const auto change = ChangeOfVersion(env.editorVersion, env.desktop.ProgramFileVersion(env.editor.program));
    if (!change) return true;
    run.versionChange = change->before + " → " + change->now;
    row.Status(VersionChangeStatus(*change));
    run.endMessage = VersionChangeMessage(*change);
    run.journal.Log(run.endMessage);
    return false;
}

}  // namespace plemora
