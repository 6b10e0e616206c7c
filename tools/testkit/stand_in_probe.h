// ffprobe.exe for tests that never start it: a duration by clip file name, one answer for every other clip, or
// a failure to start; it remembers what the last run was asked.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "media/duration_probe.h"

namespace plemora::testing {

class StandInProbe : public ProcessRunner {
public:
    ProcessOutput Run(std::string_view commandLine, std::stop_token, std::chrono::milliseconds limit) override {
        // Batches probe from more than one thread.
        const std::lock_guard lock(mutex_);
        command = commandLine;
        this->limit = limit;
        if (onRun) onRun(commandLine);
        if (!failure.empty()) throw std::runtime_error(failure);
        for (const auto& [name, seconds] : durations) {
            if (commandLine.find(name + "\"") != std::string_view::npos) return {true, "duration=" + seconds + "\r\n"};
        }
        return answer;
    }

    std::map<std::string, std::string> durations;    // seconds, by clip file name
    ProcessOutput answer{true, "duration=N/A\r\n"};  // for every other clip
    std::string failure;                             // thrown by every run when set
    std::function<void(std::string_view commandLine)> onRun;
    // The last run's.
    std::string command;
    std::chrono::milliseconds limit{};

private:
    std::mutex mutex_;
};

}  // namespace plemora::testing
