// plemora-draft: the draft operations from a terminal, for scripts, tests and benchmarks.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_texts.h"
#include "media/duration_probe.h"

namespace plemora {

// How the dry runs measure clips, as a batch would: ffprobe.exe under runFolder\bin through `runner`.
struct CliTools {
    ProcessRunner* runner = nullptr;  // none: a clip that needs ffprobe.exe is not measured
    std::string runFolder;
    CliLanguage language = CliLanguage::English;  // of every message; the program's own is the system's
};

// Arguments without the program name, UTF-8. Returns the exit code: 0 done, 1 a dry run with no clip, 2 usage or
// draft errors.
int RunDraftCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CliTools& tools = {});

}  // namespace plemora
