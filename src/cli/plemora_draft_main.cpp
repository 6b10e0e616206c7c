/*
 * Entry point of the draft commands: it hands the arguments after the program name to RunDraftCli
 * with the standard streams, and makes its result the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/draft_cli.h"

#ifdef _WIN32
#include <windows.h>

#include "common/paths.h"
#include "common/win32/wide.h"

int wmain(int argc, wchar_t** argv) {
    // The arguments become UTF-8 and may come back in messages, so the console must decode output
    // as UTF-8 too.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(plemora::Narrow(argv[i]));
    // Clips are measured as the batch measures them: with the ffprobe.exe of bin\ beside the program.
    plemora::CliTools tools{&plemora::SystemProcessRunner(),
                            plemora::FromFsPath(plemora::ToFsPath(plemora::ProgramPath()).parent_path()),
                            plemora::SystemLanguage()};
    return plemora::RunDraftCli(args, std::cout, std::cerr, tools);
}
#else
int main(int argc, char** argv) {
    // No runner is given here, so a clip that needs ffprobe.exe stays unmeasured.
    return plemora::RunDraftCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                {.language = plemora::SystemLanguage()});
}
#endif
