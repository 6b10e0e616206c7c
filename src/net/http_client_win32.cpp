/*
 * Runs one blocking HTTP or HTTPS exchange through WinHTTP. HttpRequest splits the address, opens
 * session, connection and request in that order, sets the options and headers, sends the body,
 * reads the answer and then takes status, cookies and redirect target from the raw header block. A
 * step that fails before the answer ends the exchange with a numbered or plain error text. The
 * handles have owners, so early returns release them too.
 */
#include <windows.h>

#include <winhttp.h>

#include <cctype>

#include "common/gbk.h"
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

// WINHTTP_OPTION_ENABLE_FEATURE, which MinGW's winhttp.h does not name.
constexpr DWORD kWinHttpOptionEnableFeature = 79;

// For options whose value is a DWORD; WinHTTP checks the size passed along with it.
bool SetFeature(HINTERNET request, DWORD option, DWORD value) {
    return WinHttpSetOption(request, option, &value, sizeof value) != FALSE;
}

}  // namespace

// Looks only at the first three characters: "204 No Content" passes. The client's own error texts
// begin with 7 or with no digit, so they do not.
bool IsSuccessStatus(const std::string& statusText) {
    return statusText.size() >= 3 && statusText[0] == '2' && isdigit(static_cast<unsigned char>(statusText[1])) &&
           isdigit(static_cast<unsigned char>(statusText[2]));
}

HttpResult HttpRequest(const HttpRequestParams& p) {
    HttpResult result;
    // The error text of the step, and what the system said of it.
    const auto fail = [&result](const char* text) {
        result.statusText = text;
        result.systemError = LastErrorText();
        // Returns a copy of the result. Each use comes before `answered` is set, so the caller
        // sees false and an empty body.
        return result;
    };
    if (!WinHttpCheckPlatform()) return fail("700 当前系统不支持WinHttp服务!");

    const std::wstring url = Wide(p.url);
    URL_COMPONENTS parts{sizeof parts};
    // A length of -1 with a null pointer asks WinHttpCrackUrl for pointers into `url` itself. The
    // parts are therefore not zero-terminated and must be copied by length while `url` lives.
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = parts.dwSchemeLength =
        static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) return fail("701 解析URL地址失败!");
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
    // A request needs a path: an empty one with the extra part "?x=1" becomes "/?x=1".
    if (target.empty()) target = L"/";
    target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

    // The "http=" prefix names the scheme the proxy serves; for HTTPS the proxy text goes in
    // unchanged. Without a proxy the session connects directly and ignores the system's proxy
    // settings.
    const std::wstring proxyName = p.proxy.empty() ? L"" : Wide(secure ? p.proxy : "http=" + p.proxy);
    const Internet session(
        WinHttpOpen(nullptr, p.proxy.empty() ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                    p.proxy.empty() ? WINHTTP_NO_PROXY_NAME : proxyName.c_str(), WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return fail("702 创建WinHttp会话失败!");
    // In milliseconds: 0 gives 30000 and 5 gives 5000. The limit holds separately for resolving,
    // connecting, sending and receiving, so a whole exchange may take longer.
    const int limit = p.timeoutSeconds < 1 ? 30000 : p.timeoutSeconds * 1000;
    if (!WinHttpSetTimeouts(session.get(), limit, limit, limit, limit)) return fail("705 设置超时时间失败!");
    const Internet connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) return fail("703 创建WinHttp连接失败!");
    const std::wstring verb = Wide(MethodVerb(p.method));
    const Internet request(WinHttpOpenRequest(connection.get(), verb.c_str(), target.c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                              secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return fail("704 创建WinHttp请求失败!");
    // The wait for the response's headers has a limit of its own (90 s unless set).
    SetFeature(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, static_cast<DWORD>(limit));

    // An empty user or password means no credentials and counts as success. The parameter `target`
    // is the server or the proxy here and hides the request path of the same name.
    const auto credentials = [&](DWORD target, const std::string& user, const std::string& password) {
        return user.empty() || password.empty() ||
               WinHttpSetCredentials(request.get(), target, WINHTTP_AUTH_SCHEME_BASIC, Wide(user).c_str(),
                                     Wide(password).c_str(), nullptr);
    };
    if (!credentials(WINHTTP_AUTH_TARGET_SERVER, p.serverUser, p.serverPassword) ||
        !credentials(WINHTTP_AUTH_TARGET_PROXY, p.proxyUser, p.proxyPassword)) {
        return fail("707 设置代理凭证失败!");
    }
    if (p.ignoreCertificateErrors &&
        !SetFeature(request.get(), WINHTTP_OPTION_SECURITY_FLAGS,
                    SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE |
                        SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID)) {
        return fail("忽略错误/证书错误  失败！");
    }
    const bool cookiesOk = p.cookies.empty()
                               ? SetFeature(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES)
                               : SetFeature(request.get(), kWinHttpOptionEnableFeature, 1);
    if (!cookiesOk) return fail("708 禁止自动设置Cookies失败!");
    // With redirects off, a 3xx answer comes back itself, and its location can be read below.
    // Otherwise WinHTTP follows it, and the headers are those of the last response.
    if (p.noRedirects && !SetFeature(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_REDIRECTS)) {
        return fail("709 重定向设置失败!");
    }
    const std::wstring headers =
        Wide(BuildHeaderBlock(p.extraHeaders, p.method, p.cookies, p.completeHeaders, p.normalizeHeaderNames));
    // This length counts characters, while the sizes WinHttpQueryHeaders gives below count bytes.
    if (!headers.empty() && !WinHttpAddRequestHeaders(request.get(), headers.c_str(),
                                                      static_cast<DWORD>(headers.size()), WINHTTP_ADDREQ_FLAG_ADD)) {
        return fail("710 设置协议头失败!");
    }
    // The body travels as the text's GBK bytes, as the server side expects.
    std::string body = p.postBytes.empty() ? Utf8ToGbk(p.postText) : p.postBytes;
    // Both lengths are the full size: the whole body goes with this call and no WinHttpWriteData
    // follows. The buffer must stay alive until the response has come.
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, body.empty() ? nullptr : body.data(),
                            static_cast<DWORD>(body.size()), static_cast<DWORD>(body.size()), 0)) {
        return fail("711 发送请求失败!");
    }
    if (!WinHttpReceiveResponse(request.get(), nullptr)) return fail("712 服务器未响应!");

    std::string received;
    for (;;) {
        DWORD available = 0;
        // Zero bytes available marks the end of the body.
        if (!WinHttpQueryDataAvailable(request.get(), &available) || available < 1) break;
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), chunk.data(), available, &read)) {
            result.statusText = "713 读取数据失败!";
            result.systemError = LastErrorText();
            break;
        }
        // A read may deliver less than was announced, so only `read` bytes of the chunk count.
        received.append(chunk.data(), read);
    }
    DWORD size = 0;
    // Meant to fail: with no buffer it only reports the size needed, in bytes.
    WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    // 200 bytes make 100 UTF-16 units, plus one to spare. The second call sets `size` to the bytes
    // written without the terminator, and the resize below cuts the string to that.
    std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(),
                             &size, WINHTTP_NO_HEADER_INDEX)) {
        return result;
    }
    raw.resize(size / sizeof(wchar_t));
    result.answered = true;
    result.headers = Narrow(raw);
    result.statusText = StatusTextOf(result.headers);
    const ResponseHeaderFacts facts = ReadResponseHeaders(result.headers);
    result.returnedCookies = facts.cookies;
    result.redirectLocation = facts.location;
    // Without merging, `cookies` is just what was sent. With merging, both cookie fields end up
    // holding the merged set; when none were sent, `cookies` stays empty and `returnedCookies`
    // keeps the response's own.
    result.cookies = p.cookies;
    if (p.mergeCookies && !p.cookies.empty())
        result.cookies = result.returnedCookies = MergeCookies(p.cookies, facts.cookies);
    result.bytes = std::move(received);
    // Decodes from `result.bytes`, since `received` has been moved from by now.
    result.text = DecodeBody(result.bytes);
    return result;
}

}  // namespace plemora
