// Every seed of the fuzz targets, and every input a fuzzer ever found, in both builds: on a thread of its own,
// which under Windows has a worker thread's stack (smaller than a Linux process's).
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "fuzz_targets.h"
#include "temp_folder.h"

namespace plemora {
namespace {

std::vector<std::string> InputsOf(std::string_view target) {
    std::vector<std::string> files;
    for (const char* kind : {"corpus", "found"}) {
        // The fixtures' folder sits beside the fuzz folder.
        const std::string folder = testing::FixturePath(JoinPath(JoinPath(JoinPath("..", "fuzz"), kind), target));
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(folder), ec)) {
            if (entry.is_regular_file()) files.push_back(FromFsPath(entry.path()));
        }
    }
    return files;
}

TEST(FuzzInputs, NoneCrashesAWorkerThread) {
    size_t replayed = 0;
    for (const fuzz::Target& target : fuzz::kTargets) {
        const std::vector<std::string> inputs = InputsOf(target.name);
        EXPECT_FALSE(inputs.empty()) << target.name;
        for (const std::string& file : inputs) {
            SCOPED_TRACE(file);
            const std::string bytes = testing::ReadBytes(file);
            std::thread([&] { target.run(bytes); }).join();
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 10u);
}

}  // namespace
}  // namespace plemora
