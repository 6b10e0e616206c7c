// dry-run-bench: the dry run of a folder (every clip measured as the batch measures it, rewritten in memory, the
// page made) against the batch's own rewrite of one clip (the template read, fitted and saved atomically).
//   dry-run-bench TEMPLATE_DIR CLIPS_DIR [REPETITIONS]
// Prints the medians, and one result line for scripts:
//   result name=dry_run clips=N dry_run_ms=T rewrite_one_ms=T clips_per_rewrite_time=X page_kb=K
// (clips_per_rewrite_time: how many clips the dry run goes through in the time of one clip's rewrite).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "preview/dry_run.h"
#include "common/file_search.h"
#include "media/media_duration.h"
#include "preview/preview_page.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/clip_rewrite.h"
#include "drafts/template_analysis.h"
#include "editor_env/draft_files.h"

namespace {

using Clock = std::chrono::steady_clock;

class NoRunner final : public plemora::ProcessRunner {
public:
    plemora::ProcessOutput Run(std::string_view, std::stop_token, std::chrono::milliseconds) override { return {}; }
};

template <typename Work>
double MedianMs(int repetitions, Work&& work) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace plemora;
    if (argc < 3) {
        std::fprintf(stderr, "usage: dry-run-bench TEMPLATE_DIR CLIPS_DIR [REPETITIONS]\n");
        return 2;
    }
    const std::string folder = argv[1], clipsFolder = argv[2];
    const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    PreviewRequest request;
    request.templateName = FileNameOf(folder, true);
    request.figures.draftFile = DraftContentFile(folder);
    DraftDocument whole;
    if (!whole.LoadFile(request.figures.draftFile)) {
        std::fprintf(stderr, "dry-run-bench: not a draft: %s\n", folder.c_str());
        return 1;
    }
    const TemplateAnalysis analysis = AnalyseDraft(whole, request.figures.info);
    request.material = analysis.materials.at(0);
    request.clipsFolder = clipsFolder;
    FindFiles(clipsFolder, "*" + FileExtensionOf(request.material), request.clips, {.fullPaths = true});
    if (request.clips.empty()) {
        std::fprintf(stderr, "dry-run-bench: no clips in %s\n", clipsFolder.c_str());
        return 1;
    }
    NoRunner runner;
    size_t made = 0, bytes = 0;
    const double dryRun = MedianMs(repetitions, [&] {
        const PreviewPlan plan = MakePreview(request, runner);
        bytes = PreviewPage(plan, std::chrono::system_clock::now()).size();
        made = static_cast<size_t>(std::count_if(plan.clips.begin(), plan.clips.end(),
                                                 [](const PreviewClip& c) { return c.fate == ClipFate::Made; }));
    });

    // The batch's step for one clip: from the kept copy of the template into the draft the editor opens.
    const std::string copy = JoinPath(FromFsPath(std::filesystem::temp_directory_path()), "dry-run-bench-draft");
    std::filesystem::remove_all(ToFsPath(copy));
    std::filesystem::copy(ToFsPath(folder), ToFsPath(copy));
    TemplateFigures figures = request.figures;
    figures.draftFile = DraftContentFile(copy);
    const std::string clip = request.clips[0];
    const ClipInput input{clip, FileNameOf(clip, true), FileNameOf(clip), ReadMediaDuration(clip).durationUs};
    DraftDocument draft;
    const double rewrite = MedianMs(repetitions * 5, [&] {
        if (RewriteForClip(draft, figures, 1, false, input, nullptr, request.figures.draftFile) != RewriteStatus::Done)
            std::abort();
    });
    std::filesystem::remove_all(ToFsPath(copy));
    if (made != request.clips.size()) {
        std::fprintf(stderr, "dry-run-bench: only %zu of %zu clips would be made\n", made, request.clips.size());
        return 1;
    }
    std::printf("the dry run of %zu clips (durations read from the files, page of %.0f KB): %.1f ms, %.2f ms a clip\n",
                request.clips.size(), static_cast<double>(bytes) / 1024, dryRun, dryRun / static_cast<double>(made));
    std::printf("the batch's rewrite of one clip (read, fit, durable save):      %.2f ms\n", rewrite);
    std::printf(
        "result name=dry_run clips=%zu dry_run_ms=%.1f rewrite_one_ms=%.2f clips_per_rewrite_time=%.2f page_kb=%.0f\n",
        request.clips.size(), dryRun, rewrite, rewrite / (dryRun / static_cast<double>(made)),
        static_cast<double>(bytes) / 1024);
    return 0;
}
