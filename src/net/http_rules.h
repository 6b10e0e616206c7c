// The rules of an HTTP exchange that need no network: request headers, cookies, status, charset, encoding.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plemora {

enum class HttpMethod { Get, Post, Head, Put, Options, Delete, Trace, Connect };

// A value outside the enumeration is GET.
std::string_view MethodVerb(HttpMethod method);

// The request's header block: the caller's lines, the default headers it left out, names capitalised.
std::string BuildHeaderBlock(std::string_view extraHeaders, HttpMethod method, std::string_view cookies,
                             bool completeHeaders, bool normalizeHeaderNames);
// "content-type: x" -> "Content-Type: x"; lines without ":" go; no "\r\n" at the end.
std::string NormalizeHeaderNames(std::string_view block);

// "HTTP/1.1 200 OK\r\n..." -> "200 OK".
std::string StatusTextOf(std::string_view rawHeaders);
// "200 OK" -> 200; 0 unless the text starts with three digits.
int StatusCodeOf(std::string_view statusText);

// The step of an exchange that failed.
enum class HttpFailure {
    None,
    Platform,
    Url,
    Session,
    Timeouts,
    Connection,
    Request,
    Certificates,
    Cookies,
    Redirects,
    Headers,
    Send,
    Response,
    Read,
};
// What the user is shown of a failed step: "712 服务器未响应!"; empty for None.
std::string_view FailureText(HttpFailure failure);

struct ResponseHeaderFacts {
    std::string cookies;   // from Set-Cookie lines, "a=1; b=2"
    std::string location;  // of a "Location: " line
};
ResponseHeaderFacts ReadResponseHeaders(std::string_view rawHeaders);

// The server's cookies first, then the older ones it did not replace; "=deleted" ones and repeats go.
std::string MergeCookies(std::string_view oldCookies, std::string_view newCookies);

// The charset a <meta ... charset=...> in the first 1024 bytes declares; empty when none.
std::string DeclaredCharset(std::string_view body);

// The body as UTF-8: from the declared charset, or from GBK when none is declared or it is gbk/gb2312.
std::string DecodeBody(std::string_view body);

// Query-value encoding of the GBK (or UTF-8) bytes: "%XX" upper case, "+" for a space.
std::string UrlEncode(std::string_view text, bool keepUnreserved = false, bool asUtf8 = false);

// Converts bytes in a named charset to UTF-8; nothing when the charset is unknown here.
std::optional<std::string> DecodeCharset(std::string_view bytes, std::string_view charset);

}  // namespace plemora
