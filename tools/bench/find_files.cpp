// Lists the files of a folder that match wildcard patterns, one full path a line, through the program's
// own search: the benchmark times it against find(1) over the same folder.
//   find-files FOLDER PATTERNS
#include <cstdio>

#include "common/file_search.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: find-files FOLDER PATTERNS\n");
        return 2;
    }
    std::vector<std::string> found;
    plemora::FindFiles(argv[1], argv[2], found, {.fullPaths = true});
    for (const std::string& path : found) std::printf("%s\n", path.c_str());
    return 0;
}
