// make-draft: writes a draft folder in the editor's format.
//   make-draft large FOLDER MIN_MEGABYTES [SEED]   a big realistic draft, for benchmarks
//   make-draft sample FOLDER CLIP_FOLDER           the demo's template
//   make-draft showcase FOLDER CLIP_FOLDER         video, audio, text and overlay tracks
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "draft_builder.h"

#ifdef _WIN32
#include <windows.h>

#include "common/win32/wide.h"
#endif

namespace {

int Run(int argc, const std::string* argv) {
    using namespace plemora::draftgen;
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: make-draft large FOLDER MIN_MEGABYTES [SEED] | sample|showcase FOLDER CLIP_FOLDER\n");
        return 2;
    }
    const std::string& kind = argv[1];
    const std::string& folder = argv[2];
    Draft draft;
    if (kind == "large") {
        const long megabytes = std::strtol(argv[3].c_str(), nullptr, 10);
        if (megabytes <= 0) {
            std::fprintf(stderr, "make-draft: MIN_MEGABYTES must be above 0\n");
            return 2;
        }
        draft =
            LargeDraft(static_cast<size_t>(megabytes) << 20, argc > 4 ? std::strtoul(argv[4].c_str(), nullptr, 10) : 1);
    } else if (kind == "sample") {
        draft = SampleTemplate(argv[3]);
    } else if (kind == "showcase") {
        draft = ShowcaseTemplate(argv[3]);
    } else {
        std::fprintf(stderr, "make-draft: unknown kind %s\n", kind.c_str());
        return 2;
    }
    if (!WriteDraftFolder(folder, draft)) {
        std::fprintf(stderr, "make-draft: cannot write %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(plemora::Narrow(argv[i]));
    return Run(argc, args.data());
}
#else
int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return Run(argc, args.data());
}
#endif
