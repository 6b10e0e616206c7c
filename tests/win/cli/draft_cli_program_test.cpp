// plemora-draft.exe as a user runs it: its messages in the system's language. The suite runs this once as
// Wine gives it (English) and once in a session whose system is Chinese (PLEMORA_EXPECT_CHINESE says which).
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "common/program_info.h"
#include "common/win32/wide.h"
#include "draft_builder.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::HostPathForWine;
using testing::TempFolder;

// One finished run of the program. The two streams are kept apart so that a test can tell which
// one a message went to and that the other stayed empty.
struct ProgramRun {
    DWORD code = 0;
    std::string out, err;
};

// Ends when ReadFile fails, which on a pipe happens once the last write handle is closed. A caller
// that still holds a write end of its own would wait here forever.
std::string Drain(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
}

// Arguments are quoted but not escaped, so they must contain no quote and not end in a backslash.
ProgramRun RunDraftProgram(const std::vector<std::string>& args) {
    std::wstring command = L"\"" + Wide(HostPathForWine(PLEMORA_DRAFT_EXE)) + L"\"";
    for (const std::string& arg : args) command += L" \"" + Wide(arg) + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 0) && CreatePipe(&errRead, &errWrite, &inherit, 0));
    // The pipes were made with all four ends inheritable; the read ends are taken back, so the
    // child gets only the ends it writes to.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    ProgramRun run;
    // CreateProcessW may write into the command line, hence the mutable buffer. Handle inheritance
    // must be TRUE or the child could not use the pipes.
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    // The child has its own copies by now. These must go before Drain, or the pipes would never
    // report their end.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    EXPECT_TRUE(started) << GetLastError();
    if (started) {
        // Both pipes are emptied at once: read one after the other, a child that filled the second
        // would block, and the first would never end.
        std::thread errors([&] { run.err = Drain(errRead); });
        run.out = Drain(outRead);
        errors.join();
        // The exit code is final only once the process has ended; before that it reads as
        // STILL_ACTIVE (259), which matches no case.
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &run.code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

TEST(DraftCliProgram, SpeaksTheSystemsLanguage) {
    const bool chinese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
    wchar_t expected[8] = {};
    // The call returns 0 for an unset or empty variable, so any other value, even "0", demands a
    // Chinese session.
    if (GetEnvironmentVariableW(L"PLEMORA_EXPECT_CHINESE", expected, 8) > 0) {
        ASSERT_TRUE(chinese) << "the session's system should be Chinese: " << std::hex << GetUserDefaultUILanguage();
    }

    TempFolder root, empty;
    const std::string one = JoinPath(root.Path(), "一段");
    ASSERT_TRUE(draftgen::WriteDraftFolder(one, draftgen::SampleTemplate("D:/素材")));
    const std::string clip = root.Write("片.mp4", "clip");
    const std::string version(kVersionText);
    struct Case {
        std::vector<std::string> args;
        DWORD code;
        std::string english, chinese;  // the whole output: stdout when 0, else stderr
    };
    const Case cases[] = {
        {{"--version"}, 0, "plemora-draft (Plemora v" + version + ")\n", "plemora-draft（Plemora v" + version + "）\n"},
        {{},
         2,
         "plemora-draft: a command and a draft folder are needed (see --help)\n",
         "plemora-draft：需要一个命令和一个草稿文件夹（见 --help）\n"},
        {{"rewrite", one, "--segment", "2", "--clip", clip, "--duration-us", "5"},
         2,
         "plemora-draft: --segment 2: the main track has 1 segment\n",
         "plemora-draft：--segment 2：主轨道只有 1 段\n"},
        {{"preview", one, empty.Path()},
         1,
         "plemora-draft: nothing to preview: no .mp4 file in " + empty.Path() + "\n",
         "plemora-draft：没有可预演的视频：素材文件夹里没有 .mp4 文件：" + empty.Path() + "\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunDraftProgram(c.args);
        // Written in text mode, as Windows programs write their lines.
        std::string said;
        // Turns each "\n" into "\r\n", so "a\n" is expected as "a\r\n".
        for (const char ch : chinese ? c.chinese : c.english) said += ch == '\n' ? "\r\n" : std::string(1, ch);
        EXPECT_EQ(run.code, c.code) << said;
        EXPECT_EQ(c.code == 0 ? run.out : run.err, said);
        EXPECT_EQ(c.code == 0 ? run.err : run.out, "");
    }
}

}  // namespace
}  // namespace plemora
