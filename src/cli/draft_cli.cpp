/*
 * Runs one command of the tool from its arguments to its exit code. The arguments become an
 * Options value, which is checked against what the command accepts and then handed to that
 * command's function; this loads the draft, works on it in memory and prints its results to `out`,
 * mostly as key=value lines. Whatever goes wrong on the way is thrown as a Failure and caught in
 * one place, RunDraftCli, which turns it into one translated line on `err` and an exit code. The
 * commands therefore check their options and files before the step that writes, so that a throw
 * leaves nothing half done.
 */
#include "cli/draft_cli.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <optional>

#include "batch/batch_plan.h"
#include "batch/batch_variations.h"
#include "batch/template_keeper.h"
#include "cli/cli_texts.h"
#include "common/atomic_file.h"
#include "common/file_search.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/program_info.h"
#include "drafts/clip_rewrite.h"
#include "drafts/clip_variation.h"
#include "drafts/draft_paths.h"
#include "drafts/matting_template.h"
#include "drafts/subtitles.h"
#include "drafts/template_analysis.h"
#include "editor_env/draft_files.h"
#include "preview/preview_page.h"

namespace plemora {
namespace {

// The command line after parsing. The keys of `values` have no leading dashes ("duration-us"), and
// the transparent comparator lets them be looked up by string_view without building a string.
// --replace-text has a field of its own because it is the one option without a value.
struct Options {
    std::string command, folder;
    std::vector<std::string> positional;  // after the draft folder
    std::map<std::string, std::string, std::less<>> values;
    bool replaceText = false;
};

// A one-line message on the error stream, said in the user's language; the draft is never touched after one.
struct Failure {
    Said what;
    std::vector<std::string> args{};
    // The default of -1 can never select the singular.
    int64_t count = -1;  // what the message counts, for the English singular
    // 2 stands for usage and draft errors; only the dry run without clips sets another code, 1.
    int code = 2;
};

// The variations' options: each product a little different.
constexpr std::string_view kVaryOptions[] = {"vary", "mirror", "zoom", "shift", "volume", "music", "texts"};

// Expects the argument with its dashes. clip-number is accepted here but kept out of kVaryOptions,
// because VariationsOf demands --vary for each name in that list.
bool IsVaryOption(std::string_view arg) {
    if (!arg.starts_with("--")) return false;
    arg.remove_prefix(2);
    return arg == "clip-number" || std::find(std::begin(kVaryOptions), std::end(kVaryOptions), arg) != std::end(kVaryOptions);
}

// Sorts the arguments without knowing which command takes what; CheckOptions does that afterwards.
// An option nobody knows is thus reported before an unknown command is.
Options Parse(const std::vector<std::string>& args) {
    if (args.size() < 2) throw Failure{Said::NeedCommandAndFolder};
    Options options{args[0], args[1], {}, {}, false};
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--replace-text") {
            options.replaceText = true;
        } else if (arg == "--segment" || arg == "--clip" || arg == "--duration-us" || arg == "--background" ||
                   arg == "--format" || arg == "--out" || arg == "--output" || arg == "--seed" || IsVaryOption(arg)) {
            // The argument after an option is its value whatever it looks like, so a value may
            // begin with a dash; only the end of the line counts as a missing value.
            if (i + 1 >= args.size()) throw Failure{Said::NeedsValue, {arg}};
            // substr(2) removes the dashes. An option given twice keeps its last value.
            options.values[arg.substr(2)] = args[++i];
        } else if (!arg.starts_with("--")) {
            options.positional.push_back(arg);
        } else {
            throw Failure{Said::UnknownOption, {arg}};
        }
    }
    return options;
}

// What each command takes besides its draft folder: an option meant for another is an error, not ignored.
void CheckOptions(const Options& options) {
    // A new option must be added here for each command that takes it as well as in Parse, or it is
    // refused everywhere. replace-text is listed too, although its flag lives outside `values`.
    static const std::map<std::string_view, std::vector<std::string_view>> kTaken = {
        {"analyse", {}},
        {"rewrite", {"segment", "clip", "duration-us", "replace-text", "clip-number", "vary", "mirror", "zoom", "shift",
                     "volume", "music", "texts"}},
        {"matting", {"clip", "duration-us", "background"}},
        {"subtitles", {"format"}},
        {"preview", {"segment", "replace-text", "output", "out", "vary", "mirror", "zoom", "shift", "volume", "music",
                     "texts"}},
        {"preview-matting", {"seed", "output", "out"}},
    };
    const auto taken = kTaken.find(options.command);
    if (taken == kTaken.end()) return;  // said as an unknown command
    const auto takes = [&](std::string_view name) {
        return std::find(taken->second.begin(), taken->second.end(), name) != taken->second.end();
    };
    // The map is sorted by name, so among several unwanted options the alphabetically first is
    // reported, not the first typed: `analyse DIR --seed 1 --clip a` complains about --clip.
    for (const auto& [name, value] : options.values)
        if (!takes(name)) throw Failure{Said::TakesNoOption, {options.command, "--" + name}};
    if (options.replaceText && !takes("replace-text"))
        throw Failure{Said::TakesNoOption, {options.command, "--replace-text"}};
    // Only the two preview commands take more folders, and Folders checks how many they got.
    if (!options.command.starts_with("preview") && !options.positional.empty())
        throw Failure{Said::UnexpectedArgument, {options.positional[0]}};
}

// Meant for a status other than Done: whatever is neither NoTemplate nor SaveFailed is said as a
// draft that could not be read.
Said SaidOf(RewriteStatus status) {
    return status == RewriteStatus::NoTemplate   ? Said::NoTemplateAnalysed
           : status == RewriteStatus::SaveFailed ? Said::DraftNotSaved
                                                 : Said::DraftNotRead;
}

// The reference points into `options`, which must outlive its use.
const std::string& Required(const Options& options, std::string_view name) {
    const auto found = options.values.find(name);
    if (found == options.values.end()) throw Failure{Said::OptionNeeded, {"--" + std::string(name)}};
    return found->second;
}

// The folders a command names after its draft folder: exactly `count`, each one there.
std::vector<std::string> Folders(const Options& options, size_t count, Said names, CliLanguage language) {
    // Too many folders are refused as well as too few. `names` is itself a message, so it is
    // translated before it goes in as an argument.
    if (options.positional.size() != count) throw Failure{Said::NeedsFolders, {options.command, Say(language, names)}};
    for (const std::string& folder : options.positional)
        if (!IsDirectory(folder)) throw Failure{Said::NoSuchFolder, {folder}};
    return options.positional;
}

// Null means the option was not given, which differs from one given with an empty value. The
// pointer is into `options`.
const std::string* Optional(const Options& options, std::string_view name) {
    const auto found = options.values.find(name);
    return found == options.values.end() ? nullptr : &found->second;
}

// Reads a whole number above 0 or throws.
int64_t PositiveNumber(const Options& options, std::string_view name) {
    const std::string& text = Required(options, name);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All three tests are needed: from_chars reports empty text and overflow through `ec`, stops
    // quietly at the x of "12x" so that `end` falls short, and reads "-3" without complaint. It
    // also refuses a leading space or plus sign.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) {
        throw Failure{Said::NotAPositiveNumber, {"--" + std::string(name), text}};
    }
    return value;
}

// A file the draft will point at must be there: a draft pointing at nothing opens without its material.
const std::string& ExistingFile(const Options& options, std::string_view name) {
    const std::string& path = Required(options, name);
    if (!FileExists(path)) throw Failure{Said::NoSuchFile, {"--" + std::string(name), path}};
    return path;
}

ClipInput ClipOf(const Options& options) {
    const std::string& path = ExistingFile(options, "clip");
    // Braced initialisers are evaluated from left to right, but the file was already checked
    // above, so a missing clip is reported before a bad duration.
    return {path, FileNameOf(path, true), FileNameOf(path), PositiveNumber(options, "duration-us")};
}

// The variations the options ask for, with the music folder's files and the text table read; none without --vary.
VariationChoices VariationsOf(const Options& options) {
    VariationChoices choices;
    const std::string* seed = Optional(options, "vary");
    if (!seed) {
        // The other variation options mean nothing without a seed, so they are refused rather than
        // ignored. "vary" is in the list too but cannot be found at this point.
        for (const std::string_view name : kVaryOptions)
            if (Optional(options, name)) throw Failure{Said::NeedsVary, {"--" + std::string(name)}};
        return choices;
    }
    const auto [end, ec] = std::from_chars(seed->data(), seed->data() + seed->size(), choices.seed);
    // A number too large for the type of `choices.seed` comes back as an error in `ec`, and
    // trailing characters leave `end` short.
    if (ec != std::errc() || end != seed->data() + seed->size()) throw Failure{Said::BadSeed, {*seed}};
    if (const std::string* mirror = Optional(options, "mirror")) {
        int percent = -1;
        const auto [at, error] = std::from_chars(mirror->data(), mirror->data() + mirror->size(), percent);
        // 0 and 100 are both allowed. "50%" is refused because the percent sign is left over.
        if (error != std::errc() || at != mirror->data() + mirror->size() || percent < 0 || percent > 100)
            throw Failure{Said::BadShare, {*mirror}};
        choices.mirrorPercent = percent;
    }
    for (const std::string_view name : {"zoom", "volume"}) {
        const std::string* text = Optional(options, name);
        if (!text) continue;
        HundredthsRange range;
        // Ranges are held in hundredths, so 100 is a factor of 1.00. A zoom from 0.95 has a low
        // end of 95 and is refused, while a volume may go below 1.00.
        if (!ParseHundredthsRange(*text, range) || (name == "zoom" && range.low < 100))
            throw Failure{Said::BadRange, {"--" + std::string(name), *text}};
        (name == "zoom" ? choices.zoom : choices.volume) = range;
    }
    if (const std::string* shift = Optional(options, "shift")) {
        int hundredths = 0;
        // 100 hundredths is the limit of 1; the 0.03 of the usage text is 3.
        if (!ParseHundredths(*shift, hundredths) || hundredths > 100) throw Failure{Said::BadShift, {*shift}};
        choices.shift = hundredths;
    }
    if (const std::string* music = Optional(options, "music")) {
        choices.music = true;
        choices.musicFolder = *music;
    }
    if (const std::string* texts = Optional(options, "texts")) choices.textsFile = *texts;
    // A Failure is a single line, so only the first problem is said even when there are several.
    if (const std::vector<std::string> problems = PrepareVariations(choices); !problems.empty())
        throw Failure{Said::CannotVary, {problems.front()}};
    return choices;
}

// The content file, read once to learn that it is a draft at all; for a rewrite, only what lies within its reach
// is taken.
DraftDocument& LoadDraft(const std::string& folder, DraftDocument& draft, const DraftReach* reach = nullptr) {
    // The draft belongs to the caller and is returned only so that the call can stand inside the
    // analysis call. The folder is tested first to tell a wrong path from a file that cannot be
    // read.
    if (!IsDirectory(folder)) throw Failure{Said::NoSuchDraftFolder, {folder}};
    if (!(reach ? draft.LoadFile(DraftContentFile(folder), *reach) : draft.LoadFile(DraftContentFile(folder)))) {
        throw Failure{Said::NotADraft, {DraftContentFile(folder)}};
    }
    return draft;
}

int Analyse(const Options& options, std::ostream& out) {
    DraftDocument draft;
    TemplateInfo info;
    // AnalyseDraft has to be given `info` to fill, but only the report is wanted here. Nothing is
    // written.
    out << AnalyseDraft(LoadDraft(options.folder, draft), info).report;
    return 0;
}

// Everything up to the save happens in memory, and the draft file is written once, at the end.
// Options, files, segment and variations are all checked before the draft is fitted to the clip.
int Rewrite(const Options& options, std::ostream& out) {
    const int64_t segment = PositiveNumber(options, "segment");
    const ClipInput clip = ClipOf(options);
    DraftDocument draft;
    TemplateFigures figures;
    // Only what the rewrite reads is analysed (the trim difference, which it does not, is left 0).
    const int segments = AnalyseForClip(LoadDraft(options.folder, draft, &RewriteReach()),
                                        static_cast<int>(std::min<int64_t>(segment, INT_MAX)), figures.info);
    // Compares the number as typed, not the one limited to INT_MAX for the analysis. 3000000000 is
    // therefore refused and shown in full, and past this point the casts of `segment` to int lose
    // nothing.
    if (segment > segments) {
        throw Failure{Said::SegmentBeyondTrack, {std::to_string(segment), std::to_string(segments)}, segments};
    }
    figures.draftFile = DraftContentFile(options.folder);
    // Read before the rewrite, so that a bad range, music folder or text table stops the command
    // while the file is still as it was.
    const VariationChoices variations = VariationsOf(options);
    // Limited to INT_MAX so that the cast cannot wrap to a negative number.
    const int number = Optional(options, "clip-number")
                           ? static_cast<int>(std::min<int64_t>(PositiveNumber(options, "clip-number"), INT_MAX))
                           : 1;
    RewriteStatus status =
        FitDraftToClip(draft, figures, static_cast<int>(segment), options.replaceText, clip, TemplateTimes::Draft);
    std::string varied;
    // The variation is laid over a draft already fitted to the clip, so it is skipped when the
    // fitting failed.
    if (status == RewriteStatus::Done && Optional(options, "vary")) {
        varied = ApplyVariation(draft, static_cast<int>(segment), variations, DrawForClip(variations, number), clip,
                                number);
    }
    // The short circuit matters: after a failed rewrite SaveFile is not called, and the file on
    // disk keeps its content.
    if (status == RewriteStatus::Done && !draft.SaveFile(figures.draftFile)) status = RewriteStatus::SaveFailed;
    if (status != RewriteStatus::Done) throw Failure{SaidOf(status)};
    // Measured after the variation, so the figure describes the draft as saved.
    out << "duration_us=" << DraftLength(draft) << "\n";
    if (Optional(options, "vary")) out << "variation=" << varied << "\n";
    return 0;
}

int Matting(const Options& options, std::ostream& out) {
    const ClipInput clip = ClipOf(options);
    const std::string& background = ExistingFile(options, "background");
    // This comes before LoadDraft, so a folder that does not exist is also reported as not being a
    // matting template.
    if (!FileExists(JoinPath(options.folder, kDraftMetaFile))) {
        throw Failure{Said::NotAMattingTemplate, {options.folder}};
    }
    DraftDocument draft;
    TemplateFigures figures;
    AnalyseMattingDraft(LoadDraft(options.folder, draft), figures);
    // Set after the analysis, which is handed the whole of `figures`, and before the rewrite,
    // which receives the path through it.
    figures.draftFile = DraftContentFile(options.folder);
    const MattingResult result = RewriteForMatting(draft, figures, clip, background, FileNameOf(background, true));
    if (result.status != RewriteStatus::Done) throw Failure{SaidOf(result.status)};
    out << "output_us=" << result.outputUs << "\n";
    return 0;
}

int Subtitles(const Options& options, std::ostream& out) {
    SubtitleFormat format = SubtitleFormat::Txt;
    // The format is settled before the draft is read; without the option it stays Txt.
    if (const auto named = options.values.find("format"); named != options.values.end()) {
        const std::optional<SubtitleFormat> known = SubtitleFormatNamed(named->second);
        if (!known) throw Failure{Said::UnknownFormat, {named->second}};
        format = *known;
    }
    DraftDocument draft;
    // Loaded only for its error messages: ExtractTexts is given the folder, not this document.
    LoadDraft(options.folder, draft);
    const ExtractedTexts texts = ExtractTexts(options.folder, format);
    // Must come before the test of `written`: with no path there would be no file to name in the
    // other message.
    if (texts.textFile.empty()) throw Failure{Said::NoVideoForSubtitles};
    if (!texts.written) throw Failure{Said::CannotWrite, {texts.textFile}};
    out << "file=" << texts.textFile << "\n";
    return 0;
}

// A runner for a build without ffprobe.exe: nothing is run.
class NoRunner final : public ProcessRunner {
public:
    // Ignores its arguments and answers at once with a failed run.
    ProcessOutput Run(std::string_view, std::stop_token, std::chrono::milliseconds) override {
        return {false, {}, "这里不能运行 ffprobe.exe"};  // said on the page, which is Chinese
    }
};

// The request of a dry run: what the window would hold after 读取数据 (or 检测模板) and the folders.
PreviewRequest PreviewOf(const Options& options, bool matting, const CliTools& tools) {
    // Gathers what the dry run needs without writing anything. Mistakes in the options or folders
    // throw, while the problems a batch would report at its start are collected in the request and
    // do not stop it.
    const std::vector<std::string> folders = matting
                                                 ? Folders(options, 2, Said::ClipsAndBackgroundsFolders, tools.language)
                                                 : Folders(options, 1, Said::ClipsFolder, tools.language);
    PreviewRequest request;
    request.matting = matting;
    request.templateName = FileNameOf(options.folder, true);
    request.clipsFolder = folders[0];
    request.runFolder = tools.runFolder;
    if (const std::string* output = Optional(options, "output")) {
        // Checked here because `setup.outputExists` is set to true below without another look.
        if (!IsDirectory(*output)) throw Failure{Said::NoSuchFolder, {*output}};
        request.outputFolder = *output;
    }
    DraftDocument draft;
    // The draft's own file must be readable even when a kept copy then replaces its content in
    // `draft`.
    LoadDraft(options.folder, draft);
    request.figures.draftFile = DraftContentFile(options.folder);
    // While a batch keeps the template (or one was killed), its copy is what the rewrite starts from.
    if (const std::string kept = request.figures.draftFile + std::string(kKeptTemplateSuffix);
        FileExists(kept) && !draft.LoadFile(kept))
        throw Failure{Said::KeptCopyNotADraft, {kept}};
    // `materialExists` can be stated outright: Folders has already thrown if the folder is not
    // there.
    BatchSetup setup{.matting = matting, .materialFolder = folders[0], .materialExists = true};
    if (matting) {
        AnalyseMattingDraft(draft, request.figures);
        request.backgroundFolder = folders[1];
        // The pattern takes extensions that end in g, such as .jpg, .jpeg and .png.
        FindFiles(folders[1], "*.*g", request.backgrounds, {.fullPaths = true});
        // A fresh seed is the default; --seed overwrites it, and `seedFromSettings` records that
        // it was chosen.
        request.seed = FreshSeed();
        if (const std::string* seed = Optional(options, "seed")) {
            const auto [end, ec] = std::from_chars(seed->data(), seed->data() + seed->size(), request.seed);
            if (ec != std::errc() || end != seed->data() + seed->size()) throw Failure{Said::BadSeed, {*seed}};
            request.seedFromSettings = true;
        }
        setup.clipExtension = ".mp4";
        setup.backgroundFolder = folders[1];
        setup.backgroundExists = true;
        setup.backgrounds = static_cast<int>(request.backgrounds.size());
    } else {
        const TemplateAnalysis analysis = AnalyseDraft(draft, request.figures.info);
        request.figures.trimDifference = analysis.trimDifference.value_or(0);
        request.segment = Optional(options, "segment")
                              ? static_cast<int>(std::min<int64_t>(PositiveNumber(options, "segment"), INT_MAX))
                              : 1;
        // The segment is at least 1 here, so the cast to an unsigned type is harmless.
        if (static_cast<size_t>(request.segment) > analysis.materials.size()) {
            throw Failure{Said::SegmentBeyondTrack,
                          {std::to_string(request.segment), std::to_string(analysis.materials.size())},
                          static_cast<int64_t>(analysis.materials.size())};
        }
        // Segments count from 1: --segment 3 is materials[2]. The check above keeps the index
        // inside the list.
        request.material = analysis.materials[static_cast<size_t>(request.segment) - 1];
        request.replaceText = options.replaceText;
        request.variations = VariationsOf(options);
        // The clips must be of the replaced material's kind, so its extension, dot included,
        // becomes the search pattern below.
        setup.clipExtension = FileExtensionOf(request.material);
    }
    FindFiles(folders[0], matting ? std::string("*.mp4") : "*" + setup.clipExtension, request.clips,
              {.fullPaths = true});
    // The checks of a batch's start that concern these folders and this template.
    AddClipChecks(setup, request.clips, tools.runFolder, {});
    setup.outputFolder = request.outputFolder;
    setup.outputExists = true;
    // Both names are the same because the draft analysed here is by definition the one chosen.
    setup.analysedDraft = setup.chosenDraft = request.templateName;
    request.problems = BatchSetupProblems(setup);
    if (const std::string music = MusicTrackProblem(request.variations, request.figures.info,
                                                    "模板【" + request.templateName + "】");
        !music.empty())
        request.problems.push_back(music);
    return request;
}

int Preview(const Options& options, std::ostream& out, bool matting, const CliTools& tools) {
    PreviewRequest request = PreviewOf(options, matting, tools);
    // A page of no clip would only say what this line says.
    if (request.clips.empty()) {
        // Matting looks for .mp4 only and leaves `request.material` unset, so the kind cannot be
        // taken from there.
        const std::string kind = matting ? std::string(".mp4") : FileExtensionOf(request.material);
        throw Failure{Said::NoClips, {kind, request.clipsFolder}, -1, 1};
    }
    // Copied now because the request is moved into MakePreview, after which its fields must not be
    // relied on.
    const std::string outputFolder = request.outputFolder;
    NoRunner none;
    // Without a runner from the caller, NoRunner stands in, so the plan is still made but nothing
    // is measured by a process.
    const PreviewPlan plan = MakePreview(std::move(request), tools.runner ? *tools.runner : none);
    std::string page, error;
    // --out names the page itself and wins over the output folder, which then serves only the
    // plan. Otherwise the page goes into that folder, or into the current one when none was given.
    if (const std::string* file = Optional(options, "out")) {
        if (!WriteFileAtomically(*file, PreviewPage(plan, std::chrono::system_clock::now()), &error))
            throw Failure{Said::CannotWriteBecause, {*file, error}};
        page = *file;
    } else {
        page =
            WritePreviewPage(plan, outputFolder.empty() ? "." : outputFolder, std::chrono::system_clock::now(), &error);
        if (page.empty()) throw Failure{Said::CannotWritePage, {error}};
    }
    int made = 0, skipped = 0;
    for (const PreviewClip& clip : plan.clips) {
        // A comparison adds 1 or 0.
        made += clip.fate == ClipFate::Made;
        skipped += clip.fate == ClipFate::Skipped;
    }
    // Refused is whatever is neither made nor skipped: of 10 clips with 6 made and 3 skipped, 1 is
    // refused.
    out << "page=" << page << "\nmade=" << made << "\nskipped=" << skipped
        << "\nrefused=" << plan.clips.size() - static_cast<size_t>(made + skipped) << "\n";
    // Each made clip's draw, in the batch's order.
    if (Optional(options, "vary")) {
        for (const PreviewClip& clip : plan.clips)
            if (clip.fate == ClipFate::Made) out << "variation." << clip.number << "=" << clip.name << "：" << clip.variation << "\n";
    }
    return 0;
}

}  // namespace

// The entry point: returns the exit code and writes only to the two streams it is given.
int RunDraftCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CliTools& tools) {
    // Answered before Parse, which would reject a lone word for lack of a draft folder.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << Say(tools.language, Said::Usage);
        return 0;
    }
    // The version the window's caption shows.
    if (args.size() == 1 && args[0] == "--version") {
        out << Say(tools.language, Said::Version, {std::string(kVersionText)});
        return 0;
    }
    try {
        const Options options = Parse(args);
        CheckOptions(options);
        if (options.command == "analyse") return Analyse(options, out);
        if (options.command == "rewrite") return Rewrite(options, out);
        if (options.command == "matting") return Matting(options, out);
        if (options.command == "subtitles") return Subtitles(options, out);
        if (options.command == "preview") return Preview(options, out, false, tools);
        if (options.command == "preview-matting") return Preview(options, out, true, tools);
        // Reached when no command matched. CheckOptions lets an unknown command through so that
        // this message is the one said.
        throw Failure{Said::UnknownCommand, {options.command}};
    } catch (const Failure& failure) {
        // Two steps: the inner call makes the sentence, the outer one puts the program's name
        // before it and the line break after it. Exceptions of other types are not caught here and
        // pass to the caller.
        err << Say(tools.language, Said::ErrorLine, {Say(tools.language, failure.what, failure.args, failure.count)});
        return failure.code;
    }
}

}  // namespace plemora
