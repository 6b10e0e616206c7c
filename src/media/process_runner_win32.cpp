#include <windows.h>

#include <chrono>

#include "media/duration_probe.h"
#include "common/win32/handles.h"
#include "common/win32/system_error.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

// Reads what the pipe holds now, without blocking.
void Drain(HANDLE pipe, std::string* into) {
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD read = 0;
        if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || read == 0) return;
        if (into) into->append(buffer, read);
    }
}

class Win32ProcessRunner final : public ProcessRunner {
public:
    ProcessOutput Run(std::string_view commandLine, std::stop_token stop, std::chrono::milliseconds limit) override {
        ProcessOutput result;
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE pipes[4] = {};  // out read, out write, err read, err write
        if (!CreatePipe(&pipes[0], &pipes[1], &inherit, 0) || !CreatePipe(&pipes[2], &pipes[3], &inherit, 0)) {
            result.error = "无法创建管道：" + LastErrorText();
            for (HANDLE h : pipes) const UniqueHandle made(h);  // whichever were made go
            return result;
        }
        UniqueHandle outRead(pipes[0]), outWrite(pipes[1]), errRead(pipes[2]), errWrite(pipes[3]);
        // Only the child's ends are inherited.
        SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{sizeof startup};
        startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        startup.hStdOutput = outWrite.get();
        startup.hStdError = errWrite.get();
        startup.hStdInput = nullptr;
        std::wstring command = Wide(commandLine);
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &process)) {
            result.error = "无法启动 ffprobe.exe：" + LastErrorText();
            return result;
        }
        const UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
        // The child holds its own ends now; ours go, so that the pipes end when the child does.
        outWrite.reset();
        errWrite.reset();

        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            Drain(outRead.get(), &result.standardOutput);
            Drain(errRead.get(), nullptr);
            if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) {
                result.finished = true;
                break;
            }
            if (stop.stop_requested() || std::chrono::steady_clock::now() > deadline) {
                TerminateProcess(process.hProcess, 1);
                WaitForSingleObject(process.hProcess, 5000);
                break;
            }
        }
        Drain(outRead.get(), &result.standardOutput);
        return result;
    }
};

}  // namespace

ProcessRunner& SystemProcessRunner() {
    static Win32ProcessRunner runner;
    return runner;
}

}  // namespace plemora
