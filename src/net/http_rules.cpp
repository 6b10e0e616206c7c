#include "net/http_rules.h"

#include <algorithm>
#include <regex>
#include <vector>

#include "common/ascii.h"
#include "common/gbk.h"
#include "common/text.h"

namespace plemora {
namespace {

bool ContainsNoCase(std::string_view text, std::string_view what) {
    return FindIgnoringAsciiCase(text, what) != std::string_view::npos;
}

// The parts are views into `text`, which must outlive them. Empty text gives one empty part, and a
// separator at the end gives an empty last part. The separator must not be empty, or `pos` would
// never advance.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (size_t pos = 0;;) {
        const size_t next = text.find(separator, pos);
        parts.push_back(text.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos));
        if (next == std::string_view::npos) return parts;
        pos = next + separator.size();
    }
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// An item without "=" is its own name, so " a=1" gives "a" and "flag" gives "flag".
std::string CookieName(std::string_view item) {
    const size_t eq = item.find('=');
    return std::string(TrimSpaces(eq == std::string_view::npos ? item : item.substr(0, eq)));
}

// `line` is appended when `probe` is not found in the block. It carries its own line end so that
// the next one can follow directly.
struct DefaultHeader {
    std::string_view probe, line;
    bool postOnly;
};

constexpr DefaultHeader kDefaults[] = {
    {"User-Agent: ", "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n", false},
    {"Accept: ", "Accept: text/html, application/xhtml+xml, */*\r\n", false},
    {"Accept-Encoding: ", "Accept-Encoding: identity\r\n", false},
    {"Accept-Language: ", "Accept-Language: zh-cn\r\n", false},
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded\r\n", true},
    {"Cache-Control: ", "Cache-Control: no-cache\r\n", false},
};

}  // namespace

std::string_view MethodVerb(HttpMethod method) {
    static constexpr std::string_view kVerbs[] = {"GET",     "POST",   "HEAD",  "PUT",
                                                  "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    const int index = static_cast<int>(method);
    return index >= 0 && index <= 7 ? kVerbs[index] : kVerbs[0];
}

std::string NormalizeHeaderNames(std::string_view block) {
    std::string out;
    for (std::string_view line : Split(block, "\r\n")) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name(line.substr(0, colon));
        for (size_t i = 0; i < name.size(); ++i) {
            // Only raises letters, at the start and after each "-"; the others stay as they came,
            // so "ETAG" is unchanged.
            if (i == 0 || name[i - 1] == '-') name[i] = AsciiUpper(name[i]);
        }
        if (!out.empty()) out += "\r\n";
        out += name;
        out += line.substr(colon);
    }
    return out;
}

std::string BuildHeaderBlock(std::string_view extraHeaders, HttpMethod method, std::string_view cookies,
                             bool completeHeaders, bool normalizeHeaderNames) {
    std::string block = extraHeaders.empty() ? std::string() : std::string(extraHeaders) + "\r\n";
    if (completeHeaders) {
        for (const DefaultHeader& header : kDefaults) {
            if (header.postOnly && method != HttpMethod::Post) continue;
            if (!ContainsNoCase(block, header.probe)) block += header.line;
        }
    }
    if (normalizeHeaderNames) block = NormalizeHeaderNames(block);
    // The platform keeps connections alive by itself.
    if (block.find("Connection") != std::string::npos) {
        for (std::string_view line : Split(block, "\r\n")) {
            if (!line.starts_with("Connection")) continue;
            const size_t at = line.rfind("Connection: ");
            if (at != std::string_view::npos && line.substr(at + 12) == "keep-alive") {
                block = ReplaceAll(block, "Connection: keep-alive\r\n", "");
            }
            break;
        }
    }
    if (!ContainsNoCase(block, "Cookie:") && !cookies.empty()) {
        block += ContainsNoCase(cookies, "Cookie:") ? "\r\n" + std::string(cookies) + "\r\n"
                                                    : "\r\nCookie: " + std::string(cookies) + "\r\n";
    }
    return block;
}

std::string StatusTextOf(std::string_view rawHeaders) {
    // "HTTP/1.1 " takes 9 characters, so the status starts at index 9; anything shorter than 10
    // has none. Without a line end the rest of the text is taken.
    if (rawHeaders.size() < 10) return {};
    const size_t end = rawHeaders.find("\r\n", 9);
    return std::string(rawHeaders.substr(9, end == std::string_view::npos ? std::string_view::npos : end - 9));
}

int StatusCodeOf(std::string_view statusText) {
    if (statusText.size() < 3) return 0;
    int code = 0;
    for (const char c : statusText.substr(0, 3)) {
        if (c < '0' || c > '9') return 0;
        code = code * 10 + (c - '0');
    }
    return code;
}

std::string_view FailureText(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None:
            break;
        case HttpFailure::Platform:
            return "700 当前系统不支持WinHttp服务!";
        case HttpFailure::Url:
            return "701 解析URL地址失败!";
        case HttpFailure::Session:
            return "702 创建WinHttp会话失败!";
        case HttpFailure::Timeouts:
            return "705 设置超时时间失败!";
        case HttpFailure::Connection:
            return "703 创建WinHttp连接失败!";
        case HttpFailure::Request:
            return "704 创建WinHttp请求失败!";
        case HttpFailure::Certificates:
            return "忽略错误/证书错误  失败！";
        case HttpFailure::Cookies:
            return "708 禁止自动设置Cookies失败!";
        case HttpFailure::Redirects:
            return "709 重定向设置失败!";
        case HttpFailure::Headers:
            return "710 设置协议头失败!";
        case HttpFailure::Send:
            return "711 发送请求失败!";
        case HttpFailure::Response:
            return "712 服务器未响应!";
        case HttpFailure::Read:
            return "713 读取数据失败!";
    }
    return {};
}

ResponseHeaderFacts ReadResponseHeaders(std::string_view rawHeaders) {
    ResponseHeaderFacts facts;
    for (std::string_view line : Split(rawHeaders, "\r\n")) {
        const size_t sep = line.find(": ");
        const std::string_view name = sep == std::string_view::npos ? std::string_view() : line.substr(0, sep);
        if (name == "Set-Cookie") {
            // Attributes after the first ";" are dropped: "Set-Cookie: a=1; Path=/" adds "a=1; ".
            std::string cookie = line.find(';') != std::string_view::npos
                                     ? TextBetween(line, "Set-Cookie:", ";")
                                     : std::string(line.substr(std::string_view("Set-Cookie:").size()));
            facts.cookies += std::string(TrimSpaces(cookie)) + "; ";
        }
        // "Location: " is exactly 10 characters, so a match within the first 10 means the line
        // starts with it. With several such lines the last one stays.
        if (line.size() >= 10 && ContainsNoCase(line.substr(0, 10), "Location: ")) facts.location = line.substr(10);
    }
    if (EndsWith(facts.cookies, "; ")) facts.cookies.resize(facts.cookies.size() - 2);
    return facts;
}

std::string MergeCookies(std::string_view oldCookies, std::string_view newCookies) {
    const auto prepare = [](std::string_view text) {
        std::string s(TrimSpaces(text));
        // Gives a closing ";" the space Split looks for; otherwise the last item would be "a=1;"
        // and differ from "a=1".
        if (EndsWith(s, ";")) s += ' ';
        return s;
    };
    const std::string oldText = prepare(oldCookies), newText = prepare(newCookies);
    std::vector<std::string> items;
    for (std::string_view item : Split(newText, "; ")) items.emplace_back(item);
    std::vector<std::string> newNames;
    for (const std::string& item : items) newNames.push_back(CookieName(item));
    for (std::string_view item : Split(oldText, "; ")) {
        // Old items are filtered before deleted ones go: with old "a=1; b=2" and new "b=deleted",
        // the new item first keeps the old b out and is then dropped itself, leaving "a=1".
        if (std::find(newNames.begin(), newNames.end(), CookieName(item)) == newNames.end()) items.emplace_back(item);
    }
    std::vector<std::string> kept;
    for (const std::string& item : items) {
        if (EndsWith(item, "=deleted") || item.empty()) continue;
        // Compares whole items, so two new cookies with one name and different values both stay.
        if (std::find(kept.begin(), kept.end(), item) == kept.end()) kept.push_back(item);
    }
    std::string merged;
    for (const std::string& item : kept) merged += (merged.empty() ? "" : "; ") + item;
    return merged;
}

std::string DeclaredCharset(std::string_view body) {
    // ECMAScript "." stops at line ends, so "<meta" and "charset=" must share a line.
    static const std::regex kMeta(R"(<meta.+?charset=[^\w]?([-\w]+))", std::regex::icase | std::regex::ECMAScript);
    const std::string head(body.substr(0, 1024));
    std::smatch match;
    // The match refers into `head`, so the name is copied out before `head` goes.
    return std::regex_search(head, match, kMeta) ? match[1].str() : std::string();
}

std::string DecodeBody(std::string_view body) {
    const std::string charset = DeclaredCharset(body);
    if (!charset.empty() && charset != "gbk" && charset != "gb2312") {
        // A charset DecodeCharset cannot handle falls through to GBK.
        if (auto decoded = DecodeCharset(body, charset)) return *decoded;
    }
    return GbkToUtf8(body);
}

std::string UrlEncode(std::string_view text, bool keepUnreserved, bool asUtf8) {
    const std::string bytes = asUtf8 ? std::string(text) : Utf8ToGbk(text);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        // Unsigned, because a negative char would shift to a negative index into kHex. Byte 0xE4
        // gives 14 and 4, hence "%E4".
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) continue;
        const bool unreserved = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                                std::string_view("'()*-._").find(c) != std::string_view::npos;
        // Without keepUnreserved even letters are escaped, "a" as "%61"; a space becomes "+"
        // either way.
        if (keepUnreserved && unreserved) {
            out += c;
        } else if (b == ' ') {
            out += '+';
        } else {
            out += {'%', kHex[b >> 4], kHex[b & 15]};
        }
    }
    return out;
}

}  // namespace plemora
