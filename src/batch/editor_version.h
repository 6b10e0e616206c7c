// The editor's version, watched: the default click points are those of 2.3.0's layout, and a version that
// changes under a batch may move what the next clicks aim at.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "common/row_statuses.h"
#include "ui_driver/desktop.h"

namespace plemora {

struct BatchEnvironment;
struct Run;
struct Row;

inline constexpr std::string_view kVersionChangedStatus = status::kVersionChanged;

// "2.3.0"; all four numbers when `withBuild`.
std::string VersionText(const FileVersion& version, bool withBuild = false);
// 2.3.x: the layout the default points were taken from.
bool IsDesignVersion(const FileVersion& version);
// What the pre-flight asks about: empty for 2.3.x, for a version it could not read, and once points were recorded
// on this PC.
std::string VersionWarning(const std::optional<FileVersion>& version, bool recordedPoints);
// Two versions as they are told: with their builds when only those differ.
struct VersionChange {
    std::string before, now;
};
// When the editor is now another version than the batch started with; none when it is the same, or either is
// unknown.
std::optional<VersionChange> ChangeOfVersion(const std::optional<FileVersion>& before,
                                             const std::optional<FileVersion>& now);
// The row's status, "剪映版本已改变，已停止：2.3.0 → 3.6.0", and what the user is told.
std::string VersionChangeStatus(const VersionChange& change);
std::string VersionChangeMessage(const VersionChange& change);

// At the pre-flight, the editor noted: its version read, and the user asked once when it is not the one the
// points were made for. False when the user chose not to go on.
bool AcceptEditorVersion(BatchEnvironment& env);
// In the day's log and on the report's first row.
void TellEditorVersion(Run& run);
// Before the clip's first input: false, with the row marked and the night's end told, when the editor's program
// is no longer the version the batch started with.
bool EditorVersionHolds(Run& run, const Row& row);

}  // namespace plemora
