// For bench/durations: measures every file of a folder the way a batch does, and prints how long it took.
//   duration-bench FOLDER                 the program's own reader (MP4, MOV, M4A, WAV, MP3)
//   duration-bench FOLDER RUN_FOLDER      the same clips through RUN_FOLDER\bin\ffprobe.exe, a process a clip
// Prints one result line for scripts, "result name=duration_bench clips=N milliseconds=T sum_us=S" (T: the
// wall time of all the clips, S: the sum of their durations); exits 1 when a clip could not be measured.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "media/duration_probe.h"
#include "media/media_duration.h"
#include "common/paths.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    const auto arg = [&](int i) { return plemora::FromFsPath(std::filesystem::path(argv[i])); };
#else
int main(int argc, char** argv) {
    const auto arg = [&](int i) { return std::string(argv[i]); };
#endif
    using namespace plemora;
    if (argc < 2) {
        std::fprintf(stderr, "usage: duration-bench FOLDER [RUN_FOLDER]\n");
        return 2;
    }
    std::vector<std::string> clips;
    for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(arg(1))))
        if (entry.is_regular_file()) clips.push_back(FromFsPath(entry.path()));
    const auto start = std::chrono::steady_clock::now();
    int64_t sum = 0;
    bool all = true;
    for (const std::string& clip : clips) {
        int64_t us = 0;
        if (argc > 2) {
#ifdef _WIN32
            us = ProbeClip(SystemProcessRunner(), arg(2), clip, {}).durationUs;
#endif
        } else {
            us = ReadMediaDuration(clip).durationUs;
        }
        all = all && us > 0;
        sum += us;
    }
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("result name=duration_bench clips=%zu milliseconds=%.1f sum_us=%lld\n", clips.size(), ms,
                static_cast<long long>(sum));
    return all ? 0 : 1;
}
