// The dry run (预演): what a batch would make of every clip of its folder, worked out without the editor. Each
// clip goes through the batch's own steps in the batch's order (the product looked for, the duration measured,
// the template rewritten), but the rewrite stays in memory: no file is written, moved or renamed.
#pragma once
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "media/duration_probe.h"
#include "drafts/clip_variation.h"
#include "drafts/template_choice.h"
#include "drafts/template_state.h"
#include "drafts/timeline.h"

namespace plemora {

enum class ClipFate {
    Made,        // the batch makes it
    Skipped,     // its product is there already
    Unmeasured,  // its duration cannot be read
    Refused,     // anything else the batch would say before the editor: the template cannot be rewritten
};

struct PreviewClip {
    int number = 0;  // from 1
    std::string path, name;
    int64_t durationUs = 0;  // 0 when not measured
    int64_t outputUs = 0;    // the rewritten draft's length
    ClipFate fate = ClipFate::Refused;
    std::string status;            // what the batch's row would say
    std::string text;              // the text put into the draft; empty when none
    std::string background;        // matting: the picture drawn for it
    std::string variation;         // its draw (变化); empty without variations
    bool usedWhole = false;        // shorter than what the template cut from the material
    bool leftoverRenamed = false;  // a file of its product's name is an old export the batch renames first
    Timeline timeline;             // the rewritten draft's, when made
    int templateIndex = -1;        // into PreviewPlan::templates, with several templates
};

// A template of several, as the batch would take it.
struct PreviewTemplate {
    std::string name;  // the draft's folder name
    TemplateFigures figures;
    int segment = 1;
    std::string material;
};

// What the batch would take from the window, and what it would check first.
struct PreviewRequest {
    bool matting = false;
    std::string templateName;  // the draft's folder name
    TemplateFigures figures;   // the analysis the batch would use
    int segment = 1;           // the main-track segment replaced, from 1
    std::string material;      // its file, as 组合框_待替换素材 shows it
    bool replaceText = false;
    std::string clipsFolder, outputFolder, backgroundFolder;
    std::vector<std::string> clips, backgrounds;  // in the batch's order
    std::vector<std::string> problems;            // why the batch would not start; empty when it would
    VariationChoices variations;                  // single video: drawn per clip, music and texts read
    std::vector<int> batchNumbers;                // the clips' numbers in the batch, when not 1, 2, …
    uint32_t seed = 0;                            // matting: the pictures' draws
    bool seedFromSettings = false;
    std::string runFolder;  // where bin\ffprobe.exe would be
    // Single video over several templates (two or more): each clip's template drawn as the batch draws it. The
    // fields of the one template above are then unused.
    std::vector<PreviewTemplate> templates;
    std::vector<std::string> exportNames;  // of every template: their old exports are renamed first
    TemplateOrder order = TemplateOrder::Turns;
    uint32_t templateSeed = 0;
};

// What the dry run found of one template of several.
struct PreviewTemplatePlan {
    std::string name, material, templateFile, templateProblem, summary;
    int segment = 1;
    Timeline timeline;
    std::vector<std::string> replacedIds;
};

struct PreviewPlan {
    PreviewRequest request;
    std::string templateFile;      // what the rewrite starts from: the kept copy while there is one
    std::string templateProblem;   // why the template could not be read; empty when it was
    bool templateMissing = false;  // the file itself could not be read (not: it is no draft)
    std::string summary;           // the template in short, as the log box shows it
    Timeline templateTimeline;
    std::vector<std::string> replacedIds;  // the material ids a clip replaces
    std::vector<PreviewClip> clips;
    bool stopped = false;  // the stop token ended it before the last clip
    std::string failure;   // a clip whose work failed ends the batch there, and the dry run with it
    std::vector<PreviewTemplatePlan> templates;  // with several templates, in the choice's order
};

// Goes through every clip. Durations are read as the batch reads them, with ffprobe.exe through `runner`.
PreviewPlan MakePreview(PreviewRequest request, ProcessRunner& runner, std::stop_token stop = {});

}  // namespace plemora
