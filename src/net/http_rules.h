// The rules of an HTTP exchange that need no network: request headers, cookies, status, charset, encoding.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plemora {

// 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE, 7 CONNECT; anything else GET.
std::string_view MethodVerb(int method);

// The request's header block: the caller's lines, the default headers it left out, names capitalised.
std::string BuildHeaderBlock(std::string_view extraHeaders, int method, std::string_view cookies, bool completeHeaders,
                             bool normalizeHeaderNames);
// "content-type: x" -> "Content-Type: x"; lines without ":" go; no "\r\n" at the end.
std::string NormalizeHeaderNames(std::string_view block);

// "HTTP/1.1 200 OK\r\n..." -> "200 OK".
std::string StatusTextOf(std::string_view rawHeaders);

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
