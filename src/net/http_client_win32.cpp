#include <windows.h>

#include <winhttp.h>

#include <optional>

#include "common/win32/handles.h"
#include "common/win32/system_error.h"
#include "common/win32/wide.h"
#include "net/http_client.h"
#include "net/http_rules.h"

namespace plemora {
namespace {

// Tells Owned how WinHTTP handles work: its open functions return null on failure, and sessions,
// connections and requests share one close function.
struct InternetRelease {
    static bool IsSome(HINTERNET h) { return h != nullptr; }
    static void Close(HINTERNET h) { WinHttpCloseHandle(h); }
};
using Internet = Owned<HINTERNET, InternetRelease>;

// The failed step and the system's word on it, taken before any handle closes: a close may change the last error.
bool Fail(HttpResult& result, HttpFailure step) {
    result.failure = step;
    result.systemError = LastErrorText();
    return false;
}

// For options whose value is a DWORD; WinHTTP checks the size passed along with it.
bool SetFeature(HINTERNET request, DWORD option, DWORD value) {
    return WinHttpSetOption(request, option, &value, sizeof value) != FALSE;
}

struct Target {
    std::wstring host, path;  // the path with its query
    INTERNET_PORT port = 0;
    bool secure = false;
};

std::optional<Target> CrackUrl(const std::string& url, HttpResult& result) {
    const std::wstring wide = Wide(url);
    URL_COMPONENTS parts{sizeof parts};
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = parts.dwSchemeLength =
        static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), 0, 0, &parts)) {
        Fail(result, HttpFailure::Url);
        return std::nullopt;
    }
    Target target;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (target.path.empty()) target.path = L"/";
    target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    target.port = parts.nPort;
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return target;
}

Internet OpenSession(int limit, HttpResult& result) {
    Internet session(
        WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        Fail(result, HttpFailure::Session);
        return {};
    }
    if (!WinHttpSetTimeouts(session.get(), limit, limit, limit, limit)) {
        Fail(result, HttpFailure::Timeouts);
        return {};
    }
    return session;
}

Internet Connect(HINTERNET session, const Target& target, HttpResult& result) {
    Internet connection(WinHttpConnect(session, target.host.c_str(), target.port, 0));
    if (!connection) Fail(result, HttpFailure::Connection);
    return connection;
}

Internet OpenRequest(HINTERNET connection, const Target& target, HttpMethod method, int limit, HttpResult& result) {
    const std::wstring verb = Wide(MethodVerb(method));
    Internet request(WinHttpOpenRequest(connection, verb.c_str(), target.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, target.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) {
        Fail(result, HttpFailure::Request);
        return {};
    }
    // The wait for the response's headers has a limit of its own (90 s unless set).
    SetFeature(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, static_cast<DWORD>(limit));
    return request;
}

// Certificates, cookies (the platform's own handling is off), redirects, and the header block.
bool PrepareRequest(HINTERNET request, const HttpRequestParams& p, HttpResult& result) {
    if (p.ignoreCertificateErrors &&
        !SetFeature(request, WINHTTP_OPTION_SECURITY_FLAGS,
                    SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE |
                        SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID)) {
        return Fail(result, HttpFailure::Certificates);
    }
    if (!SetFeature(request, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES)) {
        return Fail(result, HttpFailure::Cookies);
    }
    if (p.noRedirects && !SetFeature(request, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_REDIRECTS)) {
        return Fail(result, HttpFailure::Redirects);
    }
    const std::wstring headers = Wide(BuildHeaderBlock(p.extraHeaders, p.method, "", true, true));
    if (!headers.empty() && !WinHttpAddRequestHeaders(request, headers.c_str(), static_cast<DWORD>(headers.size()),
                                                      WINHTTP_ADDREQ_FLAG_ADD)) {
        return Fail(result, HttpFailure::Headers);
    }
    return true;
}

bool SendAndReceive(HINTERNET request, HttpResult& result) {
    if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, nullptr, 0, 0, 0)) {
        return Fail(result, HttpFailure::Send);
    }
    if (!WinHttpReceiveResponse(request, nullptr)) return Fail(result, HttpFailure::Response);
    return true;
}

// What arrives until the body ends or a read fails; a failed read is noted, the response still read.
std::string ReadBody(HINTERNET request, HttpResult& result) {
    std::string received;
    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request, &available) || available < 1) break;
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!WinHttpReadData(request, chunk.data(), available, &read)) {
            Fail(result, HttpFailure::Read);
            break;
        }
        received.append(chunk.data(), read);
    }
    return received;
}

std::optional<std::string> RawHeaders(HINTERNET request) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    raw.resize(size / sizeof(wchar_t));
    return Narrow(raw);
}

}  // namespace

HttpResult HttpRequest(const HttpRequestParams& p) {
    HttpResult result;
    if (!WinHttpCheckPlatform()) {
        Fail(result, HttpFailure::Platform);
        return result;
    }
    const std::optional<Target> target = CrackUrl(p.url, result);
    if (!target) return result;
    const int limit = p.timeoutSeconds < 1 ? 30000 : p.timeoutSeconds * 1000;
    const Internet session = OpenSession(limit, result);
    if (!session) return result;
    const Internet connection = Connect(session.get(), *target, result);
    if (!connection) return result;
    const Internet request = OpenRequest(connection.get(), *target, p.method, limit, result);
    if (!request || !PrepareRequest(request.get(), p, result) || !SendAndReceive(request.get(), result)) {
        return result;
    }
    std::string received = ReadBody(request.get(), result);
    std::optional<std::string> headers = RawHeaders(request.get());
    if (!headers) return result;
    result.answered = true;
    result.headers = std::move(*headers);
    result.statusLine = StatusTextOf(result.headers);
    result.status = StatusCodeOf(result.statusLine);
    const ResponseHeaderFacts facts = ReadResponseHeaders(result.headers);
    result.returnedCookies = facts.cookies;
    result.redirectLocation = facts.location;
    result.bytes = std::move(received);
    result.text = DecodeBody(result.bytes);
    return result;
}

}  // namespace plemora
