#include "net/feedback_win32.h"

#include <windows.h>
#include <bcrypt.h>

#include "common/win32/digest_win32.h"
#include "net/http_client.h"

namespace plemora {

std::string Md5Hex(std::string_view bytes) {
    Digest md5(BCRYPT_MD5_ALGORITHM);
    md5.Add(bytes.data(), bytes.size());
    return md5.FinishHex();
}

std::string SystemName() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto getVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info{sizeof info};
    if (!getVersion || getVersion(&info) != 0) return "Windows";
    const DWORD v = info.dwMajorVersion * 10 + info.dwMinorVersion;
    if (info.dwMajorVersion >= 10) return info.dwBuildNumber >= 22000 ? "Windows 11" : "Windows 10";
    if (v == 63) return "Windows 8.1";
    if (v == 62) return "Windows 8";
    if (v == 61) return "Windows 7";
    return "Windows " + std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion);
}

FeedbackSender SystemFeedbackSender() {
    FeedbackSender sender;
    sender.send = [](const std::string& address, const std::string& headerLine) {
        HttpRequestParams request;
        request.url = address;
        request.extraHeaders = headerLine;
        const HttpResult answer = HttpRequest(request);
        return std::pair{answer.answered && IsSuccessStatus(answer.statusText), answer.statusText};
    };
    sender.md5Hex = Md5Hex;
    sender.timestamp = [] {
        SYSTEMTIME local;
        GetLocalTime(&local);
        FILETIME asFileTime;
        SystemTimeToFileTime(&local, &asFileTime);  // the local wall clock, counted as if it were UTC
        ULARGE_INTEGER ticks{{asFileTime.dwLowDateTime, asFileTime.dwHighDateTime}};
        const int64_t seconds = static_cast<int64_t>(ticks.QuadPart / 10'000'000ULL) - 11'644'473'600LL;
        return FeedbackTimestamp(seconds, local.wMilliseconds);
    };
    return sender;
}

}  // namespace plemora
