// What the main window does one second after it opened (its timer 时钟1 fires once), unless a batch was
// started first.
#pragma once
#include <functional>
#include <string>

#include "editor_env/editor_paths.h"
#include "foundation/main_view.h"

namespace plemora {

struct FirstTickSteps {
    std::function<void()> startProbeCheck;     // EnsureProbeTool on a worker
    std::function<void()> startVersionNotice;  // the version notice on a worker, a second time
};

// The component check and the version notice start, then the cache label shows the editor's data folder
// (and the log box says why, when it cannot be known). Returns the label's tag: the folder it opens.
std::string RunFirstTick(MainView& view, const EditorPaths& editor, const FirstTickSteps& steps);

// The log box learns why the editor's folders are unknown, when they are.
void ReportEditorPathProblem(MainView& view, const EditorPaths& editor);

// Puts back the template drafts a batch kept and could not put back (the program was killed, the power
// failed), each with a line in the log box.
void RestoreKeptTemplates(MainView& view, std::string_view draftRoot);

}  // namespace plemora
