/*
 * Finds a clip's duration, first with the built-in reader and then, where that one leaves the file
 * alone, by running ffprobe and picking the duration out of its text. MeasureClip is the path with
 * both stages; ProbeClip and ProbeDuration go to the tool directly.
 */
#include "media/duration_probe.h"

#include <charconv>

#include "media/media_duration.h"
#include "common/paths.h"
#include "common/text.h"

namespace plemora {

std::string ProbeToolPath(std::string_view runFolder) { return JoinPath(JoinPath(runFolder, "bin"), "ffprobe.exe"); }

std::string ProbeCommandLine(std::string_view runFolder, std::string_view clip) {
    return "\"" + ProbeToolPath(runFolder) + "\" -print_format ini -show_format -show_streams -i \"" +
           std::string(clip) + "\"";
}

int64_t ParseProbeDuration(std::string_view output) {
    const std::string value = TextBetween(output, "duration=", "\r\n");
    double seconds = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // Text that does not start with a number, such as "N/A", ends here; "1.5" goes on and becomes
    // 1500000.
    if (ec != std::errc() || end == value.data()) return 0;
    const double micros = seconds * 1'000'000.0;
    // Written as a negated range so that NaN, which from_chars accepts, fails too; the bounds keep
    // the cast within int64.
    if (!(micros > -9.2e18 && micros < 9.2e18)) return 0;
    return static_cast<int64_t>(micros);
}

ProbeResult ProbeClip(ProcessRunner& runner, std::string_view runFolder, std::string_view clip, std::stop_token stop) {
    if (!FileExists(ProbeToolPath(runFolder))) return {};
    const ProcessOutput output = runner.Run(ProbeCommandLine(runFolder, clip), stop, kProbeTimeLimit);
    return {output.finished ? ParseProbeDuration(output.standardOutput) : 0, output.error};
}

ProbeResult MeasureClip(ProcessRunner& runner, std::string_view runFolder, std::string_view clip,
                        std::stop_token stop) {
    const MediaDuration own = ReadMediaDuration(clip);
    if (own.outcome == MediaDuration::Outcome::Read) return {own.durationUs, {}};
    // A damaged file is reported as it is, without trying the tool.
    if (own.outcome == MediaDuration::Outcome::Damaged) return {0, own.problem};
    if (!FileExists(ProbeToolPath(runFolder))) return {0, UnmeasuredReason(clip, JoinPath(runFolder, "bin"))};
    return ProbeClip(runner, runFolder, clip, stop);
}

int64_t ProbeDuration(ProcessRunner& runner, std::string_view runFolder, std::string_view clip, std::stop_token stop) {
    return ProbeClip(runner, runFolder, clip, stop).durationUs;
}

}  // namespace plemora
