// The morning page of a single-video or matting batch, from its journal's rows, written beside its report.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/morning_page.h"

namespace plemora {

// `csvReport`: the report holding every row. Rows the batch never reached follow the journal's, one per clip.
MorningReport RunMorningReport(const Run& run, const std::vector<std::string>& clips, const std::string& csvReport,
                               std::chrono::system_clock::time_point started, bool stopped);
// Writes the page; its path, or empty with the reason logged.
std::string WriteRunMorningPage(Run& run, const MorningReport& report);

}  // namespace plemora
