// What each fuzz target does with one input. libFuzzer calls these, and the replay test runs every seed and
// every input a fuzzer ever found in both builds, on a worker thread as the program would.
#pragma once
#include <string_view>

namespace plemora::fuzz {

// Draft loading, the path syntax (the input's first line), the analysis and both rewrites, and writing back.
void Draft(std::string_view input);
// The settings file's reader and writer, and the edit-box escapes.
void Settings(std::string_view input);
// The probe tool's output and the marker search behind it.
void Probe(std::string_view input);
// Request headers, response headers, cookies, the charset rules and UrlEncode.
void Http(std::string_view input);
// GBK, UTF-8 and UTF-16 conversions.
void Text(std::string_view input);
// Clip durations read from ISO media and WAV files.
void Media(std::string_view input);
// Durations read from MPEG audio files, and a file's kind by its first bytes.
void Mp3(std::string_view input);

struct Target {
    std::string_view name;
    void (*run)(std::string_view);
};
inline constexpr Target kTargets[] = {
    {"draft", Draft}, {"settings", Settings}, {"probe", Probe},  {"http", Http},
    {"text", Text},   {"media", Media},       {"mp3", Mp3},
};

}  // namespace plemora::fuzz
