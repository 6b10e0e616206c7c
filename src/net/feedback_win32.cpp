#include "net/feedback_win32.h"

#include <windows.h>

#include <bcrypt.h>

#include "common/win32/digest_win32.h"
#include "common/win32/dyn_calls.h"
#include "net/http_client.h"
#include "net/os_names.h"

namespace plemora {

std::string Md5Hex(std::string_view bytes) {
    Digest md5(BCRYPT_MD5_ALGORITHM);
    md5.Add(bytes.data(), bytes.size());
    return md5.FinishHex();
}

std::string SystemName() {
    const auto getVersion = Dyn().RtlGetVersion;
    OSVERSIONINFOW info{sizeof info};
    if (!getVersion || getVersion(&info) != 0) return "Windows";
    return WindowsName(info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
}

FeedbackSender SystemFeedbackSender() {
    FeedbackSender sender;
    sender.send = [](const std::string& address, const std::string& headerLine) {
        HttpRequestParams request;
        request.url = address;
        request.extraHeaders = headerLine;
        const HttpResult answer = HttpRequest(request);
        const std::string status =
            answer.systemError.empty() ? answer.StatusText() : answer.StatusText() + "：" + answer.systemError;
        return std::pair{answer.Succeeded(), status};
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
