// Measuring a clip's duration with ffprobe.exe.
#pragma once
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace plemora {

struct ProcessOutput {
    bool finished = false;  // ended by itself within the time allowed
    std::string standardOutput;
    std::string error;  // why it could not be run at all, as the system says it
};

// Runs a console program hidden, draining its standard output and error while it runs.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Ends the process when `stop` is signalled or `limit` has passed.
    virtual ProcessOutput Run(std::string_view commandLine, std::stop_token stop, std::chrono::milliseconds limit) = 0;
};

#ifdef _WIN32
ProcessRunner& SystemProcessRunner();
#endif

// A probe that takes longer than this has hung; its clip counts as unreadable.
inline constexpr std::chrono::seconds kProbeTimeLimit{60};

// runFolder\bin\ffprobe.exe
std::string ProbeToolPath(std::string_view runFolder);

// "<runFolder>\bin\ffprobe.exe" -print_format ini -show_format -show_streams -i "<clip>"
std::string ProbeCommandLine(std::string_view runFolder, std::string_view clip);

// The first "duration=" value of the tool's output in microseconds (truncated); 0 when it is not a number.
int64_t ParseProbeDuration(std::string_view output);

// 0 when the duration could not be read.
int64_t ProbeDuration(ProcessRunner& runner, std::string_view runFolder, std::string_view clip, std::stop_token stop);

struct ProbeResult {
    int64_t durationUs = 0;  // 0: unreadable
    std::string problem;     // why the tool could not be run, when it could not
};
ProbeResult ProbeClip(ProcessRunner& runner, std::string_view runFolder, std::string_view clip, std::stop_token stop);

// A clip's duration as a batch measures it: MP4, MOV, M4A, WAV and MP3 read from the file itself, every other
// format (and a file of those the reader leaves to it) by ffprobe.exe when it is there. `problem` says why not.
ProbeResult MeasureClip(ProcessRunner& runner, std::string_view runFolder, std::string_view clip, std::stop_token stop);

}  // namespace plemora
