// A lost or worn editor brought back in the middle of a batch: asked to close, ended only when it stays, started
// again from its own program and waited for until its draft list is there.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_run.h"
#include "common/row_statuses.h"

namespace plemora {

// What a clip's trouble with the editor makes of the night.
enum class LostEditor {
    WindowGone,  // its windows went away under the batch
    TimedOut,    // kTimeOutsToRestart clips in a row
};

inline constexpr std::string_view kRestartFailedStatus = status::kRestartFailed;
inline constexpr std::string_view kTooManyRestartsStatus = status::kTooManyRestarts;
inline constexpr std::string_view kFailedAfterRestartStatus = status::kFailedAfterRestart;
inline constexpr std::string_view kTimedOutAfterRestartStatus = status::kTimedOutAfterRestart;

// The editor the pre-flight found, noted in env.editor.
void NoteEditor(BatchEnvironment& env);

// Closes (or ends) the editor and starts it again, up to its draft list. Empty when it is back, else why not, as
// the message to the user says it; "" too when the user stopped the batch meanwhile (then `stopped`).
std::optional<std::string> RestartEditor(BatchEnvironment& env, bool* stopped);

// The restart a clip's trouble asks for, with the row marked and the night's end told when it cannot go on:
// Again for the clip made once more, Next when it already was, StopBatch when the night ends.
ClipEnd RestartForTrouble(Run& run, const Row& row, LostEditor why);
// The clip made again after a restart timed out too: the night ends.
ClipEnd StopAfterRestart(Run& run, const Row& row);
// Before a clip goes to the editor: the restart the setting asks for every so many clips made there; false when
// the night ends.
bool RestartWhenDue(Run& run, const Row& row);

}  // namespace plemora
