// What a batch is asked to do: everything it decides from the window, as plain values. The window's side
// (app/batch_request_reader) reads them on the window's thread; a batch takes one as it starts, for its
// pre-flight and what it settles once, and a fresh one before each clip, so that a choice changed during the
// batch holds from the next clip.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "drafts/subtitles.h"
#include "drafts/clip_variation.h"
#include "drafts/template_choice.h"
#include "ui_driver/editor_scripts.h"

namespace plemora {

enum class UsedClipAction { Leave, Delete, Move };

// What becomes of a clip once it was made, or skipped as made before.
struct UsedClips {
    UsedClipAction action = UsedClipAction::Leave;
    // Where a moved clip goes: the folder the box names, else the default one, which a batch moving its clips
    // shows in the box as it starts.
    std::string moveFolder;
    bool folderNamed = false;  // the box names it
};

struct SingleVideoRequest {
    // Several when it holds two or more: the page's draft is unused then. Never null, also for a request the window
    // could no longer answer.
    std::shared_ptr<const TemplateChoice> templates = std::make_shared<const TemplateChoice>();
    std::string draft;                                // the page's template, 组合框_草稿箱
    std::string material;                             // the material it replaces, as 组合框_待替换素材 shows it
    int segment = 0;                                  // that material's main-track segment, from 1; 0 when none
    bool replaceText = false;
    bool subtitles = false;  // the editor recognises each clip's subtitles
    RecognitionOptions recognition;
    UsedClips used;
    std::string materialFolder, outputFolder;
    VariationChoices variations;  // as chosen; the batch reads their music and texts as it starts
};

struct MattingRequest {
    std::string materialFolder, backgroundFolder, outputFolder;
    bool subtitles = false;
    RecognitionOptions recognition;
    bool cleanCache = false;  // the editor's matting cache emptied after each clip
    UsedClips used;
};

struct SubtitleRequest {
    std::string folder;  // the recordings', 编辑框7
    SubtitleFormat format = SubtitleFormat::Txt;
    std::string draft;  // the single-video page's template, which each recording is fitted into
    int segment = 0;
    RecognitionOptions recognition;
};

// Each reads its request afresh; called from the batch's worker.
struct RequestReaders {
    std::function<SingleVideoRequest()> singleVideo{};
    std::function<MattingRequest()> matting{};
    std::function<SubtitleRequest()> subtitles{};
};

}  // namespace plemora
