#include <windows.h>

#include <chrono>

#include "batch/duration_probe.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

struct Handle {
    HANDLE h = nullptr;
    ~Handle() {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

// Reads what the pipe holds now, without blocking.
void Drain(HANDLE pipe, std::string* into) {
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD read = 0;
        // Asking for no more than is available keeps ReadFile from blocking: with 10000 bytes
        // waiting, the reads take 4096, 4096 and 1808.
        if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || read == 0) return;
        if (into) into->append(buffer, read);
    }
}

class Win32ProcessRunner final : public ProcessRunner {
public:
    ProcessOutput Run(std::string_view commandLine, std::stop_token stop, std::chrono::milliseconds limit) override {
        ProcessOutput result;
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        Handle outRead, outWrite, errRead, errWrite;
        if (!CreatePipe(&outRead.h, &outWrite.h, &inherit, 0) || !CreatePipe(&errRead.h, &errWrite.h, &inherit, 0)) {
            return result;
        }
        // Only the child's ends are inherited.
        SetHandleInformation(outRead.h, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(errRead.h, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{sizeof startup};
        startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        startup.hStdOutput = outWrite.h;
        startup.hStdError = errWrite.h;
        startup.hStdInput = nullptr;
        std::wstring command = Wide(commandLine);
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &process)) {
            return result;
        }
        Handle processHandle{process.hProcess}, threadHandle{process.hThread};
        CloseHandle(outWrite.h);
        outWrite.h = nullptr;
        CloseHandle(errWrite.h);
        errWrite.h = nullptr;

        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            Drain(outRead.h, &result.standardOutput);
            Drain(errRead.h, nullptr);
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
        Drain(outRead.h, &result.standardOutput);
        return result;
    }
};

}  // namespace

ProcessRunner& SystemProcessRunner() {
    static Win32ProcessRunner runner;
    return runner;
}

}  // namespace plemora
