// Stands in for ffprobe.exe in Windows tests: prints the text of ffprobe-answer.txt beside itself, as is,
// and records the command line it was given in ffprobe-args.txt. An answer that starts with a line
// "sleep=MILLISECONDS" makes it wait that long first; one that starts with "unreadable=TEXT" answers nothing
// for a command line holding TEXT, as for a file that is not a medium.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring Beside(const wchar_t* name) {
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

std::string ReadAll(const std::wstring& path) {
    std::string bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

}  // namespace

int wmain() {
    const wchar_t* line = GetCommandLineW();
    const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), size, nullptr, nullptr);
    if (FILE* args = _wfopen(Beside(L"ffprobe-args.txt").c_str(), L"wb")) {
        std::fwrite(utf8.data(), 1, utf8.size(), args);
        std::fclose(args);
    }
    std::string answer = ReadAll(Beside(L"ffprobe-answer.txt"));
    if (answer.rfind("unreadable=", 0) == 0) {
        const size_t end = answer.find_first_of("\r\n");
        if (utf8.find(answer.substr(11, end - 11)) != std::string::npos) return 1;
        answer = answer.substr(answer.find('\n') + 1);
    }
    if (answer.rfind("sleep=", 0) == 0) {
        Sleep(static_cast<DWORD>(std::stoul(answer.substr(6))));
        answer = answer.substr(answer.find('\n') + 1);
    }
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    return 0;
}
