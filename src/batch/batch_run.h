// The run of a batch, whatever it makes: its rows, the clip loop, the editor's trouble, the pre-flight. Each
// batch (single_video_batch, matting_batch, subtitle_batch) brings only what its clips do.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_journal.h"
#include "batch/batch_preflight.h"
#include "batch/batch_runs.h"
#include "batch/export_collection.h"
#include "batch/morning_page.h"
#include "batch/template_keeper.h"
#include "common/row_statuses.h"
#include "foundation/progress.h"
#include "ui_driver/editor_scripts.h"

namespace plemora {

// Again: the editor was restarted in the middle of the clip, which is made once more. AfterPause: the user's own
// input paused the batch in the middle of the clip, and the user chose to go on: the clip is made from its start,
// neither a restart nor a failure.
enum class ClipEnd { Next, StopBatch, Again, AfterPause };

// The row's step while the batch is paused (kPausedMessage).
inline constexpr std::string_view kPausedStep = status::kPaused;

// A template of a batch over several: what its clips are rewritten from, and how they came out.
struct RunTemplate {
    std::string name;  // the draft's folder, which the editor names its export after
    std::shared_ptr<const TemplateFigures> figures;
    int segment = 1;  // the main-track segment a clip replaces
    BatchTally tally{};
};

// A clip's share of the request read before it.
struct ClipChoices {
    std::string outputFolder;  // its product goes there, and its export is collected there
    UsedClips used;
    bool recognise = false;  // the editor recognises its subtitles before the export
    RecognitionOptions recognition;
};

// What the morning page tells of a row besides the journal's cells.
struct RowExtras {
    int64_t expectedUs = 0;  // the 输出时长 the batch computed
    int64_t foundUs = 0;     // its product's length, or that of the file of the wrong length; 0: none
    std::string picture;     // of the screen at its failure
};

// One batch's run: what every clip shares.
struct Run {
    BatchEnvironment& env;
    Control list;
    BatchJournal journal;
    int total = 0;
    // Where a clip's product goes in the output folder; none for a batch whose product is known only once made.
    std::string (*productOf)(std::string_view outputFolder, std::string_view clip) = nullptr;
    TemplateKeeper keeper{};
    ProgressCounter counter{};
    int timeOutsInARow = 0;
    bool atStep = false;  // the clip under way shows a step, not a failure
    // What the user is told once the batch has ended: why it stopped.
    std::string endMessage{};
    // Why a recorded point was not clicked: its window's size now and at recording.
    std::string sizeDiffers{};
    int troubleRestarts = 0;    // those not made between clips by the setting
    int clipsSinceRestart = 0;  // sent to the editor in use
    int rowsAdded = 0;          // to the list at the start
    std::vector<int> rowIndex{};  // the view's row of each clip
    bool remaking = false;      // the clip under way is made again after a restart
    int currentRow = -1;  // the journal's row of the clip under way
    int lateRow = -1;     // the journal's row of the clip whose export timed out last
    EarlierExports earlier{};
    // A batch over several templates: each row's template, by the journal's row. Empty: the page's one template.
    std::vector<RunTemplate> templates{};
    std::vector<size_t> templateOf{};
    // The draft file the clip under way was written into, and the one the editor was last asked to open.
    std::string writtenDraft{}, openedDraft{};
    // Of the clip under way.
    ClipChoices clip{};
    int64_t outputUs = 0;  // the rewritten draft's length, which its export must have
    std::string product{};
    ClipOutcome outcome = ClipOutcome::NotMade;
    // The single-video and matting batches picture their failures and end with the morning page.
    bool morningPage = false;
    std::vector<RowExtras> extras{};  // by the journal's row
    int pictures = 0;                 // taken in this batch
    std::vector<MorningRestart> restarts{};
    bool probeNeedSaid = false;  // the log box told what a clip only ffprobe.exe measures needs
    std::string versionChange{};  // "2.3.0 → 3.6.0" once the editor's version changed under the batch
    // The countdown was given since the batch began or the user last went on from a pause.
    bool countedDown = false;

    RowExtras& Extras(int row) {
        if (extras.size() <= static_cast<size_t>(row)) extras.resize(static_cast<size_t>(row) + 1);
        return extras[static_cast<size_t>(row)];
    }
};

// A row of the list view, mirrored in the report and the log.
struct Row {
    Run& run;
    int index;   // the view's row
    int number;  // from 0, the journal's row
    void Set(int column, std::string_view text) const;
    void Set(BatchColumn column, std::string_view text) const { Set(static_cast<int>(column), text); }
    void Set(SubtitleColumn column, std::string_view text) const { Set(static_cast<int>(column), text); }
    // The 输出时长, kept for the morning page as computed.
    void SetOutputLength(int64_t micros) const;
    // Why the clip is not made; its outcome stays "not made".
    void Status(std::string_view text) const;
    // The step the clip is at, with the status bar's `progress` at the same moment when given: a stop there leaves
    // it 已停止, not failed.
    void Step(std::string_view text, std::string_view progress = {}) const;
    // The clip's outcome, and the status that says it (with `detail` after it).
    void End(ClipOutcome outcome, std::string_view detail = {}) const;
    void Note(std::string_view text) const;
};

// What a clip's work starts from, or why it has none: `end` is set when the clip is done with before any work
// (its product exists, it cannot be measured, no copy of the template could be kept) or the batch stops.
struct ClipPlan {
    int64_t durationUs = 0;
    std::shared_ptr<const TemplateFigures> figures;
    const RunTemplate* chosen = nullptr;  // the clip's template of several; null with the page's one
    std::string source;  // the kept template to rewrite from; empty with no template analysed
    std::optional<ClipEnd> end;
};
// The product's path (Run::productOf, into run.product), the clip skipped when that exists, else measured, and
// the template's kept copy. run.clip holds the clip's choices by then.
ClipPlan PlanClip(Run& run, const Row& row, const std::string& clip);

// What a script's result means for the batch when the editor did not finish: empty when it did.
std::optional<ClipEnd> EditorTrouble(Run& run, const Row& row, ScriptResult result);
// The common ending of a clip: the scripts ran (or not), the product decides.
ClipEnd AfterScripts(Run& run, const Row& row, ScriptResult result, const std::string& clip);
// The countdown, then `steps` in the editor with what the last clip left open closed first. What a time-out
// abandons is closed as after every clip.
ScriptResult InEditor(Run& run, const Row& row, const std::function<ScriptResult(ScriptContext&)>& steps);
// Opens the draft just written, recognises its subtitles when the clip's choices say so, exports it and collects
// the export as `baseName`. A single-video export is named after `draftName`.
ScriptResult DriveEditor(Run& run, const Row& row, bool matting, const std::string& baseName,
                         const std::string& draftName = {});

// Every clip in turn until one ends the batch; then the template goes back, and the desktop hears the end.
void RunClips(Run& run, const std::vector<std::string>& clips,
              const std::function<ClipEnd(const Row&, const std::string& clip)>& work);

// The setup's checks, and whether the editor is there; false, with everything to fix in one message, when the
// batch cannot start. A refusal is no progress: the balloon and the status bar stay as they were.
bool Preflight(BatchEnvironment& env, BatchSetup setup);
// The default move-to folder, when clips are to be moved and the box names none: shown there and made, so that a
// used clip never lands in a drive's root. Otherwise nothing is made.
void EnsureMoveFolder(BatchEnvironment& env, const UsedClips& used);

}  // namespace plemora
