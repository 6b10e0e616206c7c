#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/gbk.h"
#include "fake_main_view.h"
#include "net/feedback.h"
#include "net/http_client.h"
#include "net/http_rules.h"
#include "net/os_names.h"
#include "net/version_notice.h"

namespace plemora {
namespace {

using testing::FakeMainView;

// Has no CRLF at its end, so each expectation below adds the separator that belongs before the
// next header.
constexpr std::string_view kDefaults =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
    "Accept: text/html, application/xhtml+xml, */*\r\nAccept-Encoding: identity\r\nAccept-Language: zh-cn";

// What the window hands the feedback: the boxes as the user left them.
FeedbackWords WordsOf(FakeMainView& view) {
    return {view.texts[Control::编辑框_建议], view.texts[Control::编辑框_联系方式]};
}

TEST(HttpRules, HeaderBlocks) {
    EXPECT_EQ(BuildHeaderBlock("sign:x", HttpMethod::Get, "", true, true),
              "Sign:x\r\n" + std::string(kDefaults) + "\r\nCache-Control: no-cache");
    EXPECT_EQ(
        BuildHeaderBlock("", HttpMethod::Post, "", true, true),
        std::string(kDefaults) + "\r\nContent-Type: application/x-www-form-urlencoded\r\nCache-Control: no-cache");
    // The caller's own line suppresses the default, and gets its name capitalised.
    const std::string post = BuildHeaderBlock("content-type: text/plain", HttpMethod::Post, "", true, true);
    EXPECT_TRUE(post.starts_with("Content-Type: text/plain\r\n")) << post;
    EXPECT_EQ(post.find("x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(NormalizeHeaderNames("x-my-header: 1\r\nno colon here\r\nsign:abc"), "X-My-Header: 1\r\nSign:abc");
    EXPECT_EQ(BuildHeaderBlock("a: 1", HttpMethod::Get, "", false, false), "a: 1\r\n");
    EXPECT_EQ(BuildHeaderBlock("A: 1\r\nConnection: keep-alive\r\nB: 2", HttpMethod::Get, "", false, false),
              "A: 1\r\nB: 2\r\n");
    EXPECT_EQ(BuildHeaderBlock("A: 1", HttpMethod::Get, "s=1; t=2", false, false), "A: 1\r\n\r\nCookie: s=1; t=2\r\n");
    EXPECT_EQ(MethodVerb(HttpMethod::Post), "POST");
    EXPECT_EQ(MethodVerb(static_cast<HttpMethod>(9)), "GET");
}

TEST(HttpRules, ResponseHeadersAndCookies) {
    // The two header names differ in how they are matched: the lower-case set-cookie line is
    // passed over, while LOCATION is found in capitals. Attributes such as path are cut from a
    // cookie at its first semicolon.
    const std::string raw =
        "HTTP/1.1 302 Found\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n"
        "set-cookie: ignored=1\r\nLOCATION: /next\r\n\r\n";
    EXPECT_EQ(StatusTextOf(raw), "302 Found");
    EXPECT_EQ(StatusTextOf("HTTP/1.1 404 Not Found\r\n"), "404 Not Found");
    const ResponseHeaderFacts facts = ReadResponseHeaders(raw);
    EXPECT_EQ(facts.cookies, "a=1; b=2");
    EXPECT_EQ(facts.location, "/next");
    // The newer value of a replaces the old one, c is carried over, and a value of "deleted" keeps
    // b out of the result.
    EXPECT_EQ(MergeCookies("a=0; c=3", "a=1; b=deleted"), "a=1; c=3");
    // A trailing semicolon and repeated names collapse to a single pair.
    EXPECT_EQ(MergeCookies("a=0;", "a=0; a=0"), "a=0");
    EXPECT_EQ(MergeCookies("x=1", ""), "x=1");
}

// An exchange's outcome as its callers take it: delivered or not, and the status the user is shown.
TEST(HttpRules, OutcomesAndTheStatusShown) {
    struct Case {
        bool answered;
        std::string statusLine;
        HttpFailure failure;
        bool succeeded;
        std::string shown;
    } cases[] = {
        {true, "200 OK", HttpFailure::None, true, "200 OK"},
        {true, "299 Whatever", HttpFailure::None, true, "299 Whatever"},
        {true, "204", HttpFailure::None, true, "204"},
        {true, "302 Found", HttpFailure::None, false, "302 Found"},
        {true, "199 Early", HttpFailure::None, false, "199 Early"},
        {true, "2x0 OK", HttpFailure::None, false, "2x0 OK"},
        {true, "20", HttpFailure::None, false, "20"},
        {true, "", HttpFailure::None, false, ""},
        {true, "200 OK", HttpFailure::Read, true, "200 OK"},  // the body cut short, the response read
        {false, "", HttpFailure::Response, false, "712 服务器未响应!"},
        {false, "", HttpFailure::Read, false, "713 读取数据失败!"},
        {false, "", HttpFailure::None, false, ""},
    };
    for (const Case& c : cases) {
        HttpResult result;
        result.answered = c.answered;
        result.statusLine = c.statusLine;
        result.status = StatusCodeOf(c.statusLine);
        result.failure = c.failure;
        EXPECT_EQ(result.Succeeded(), c.succeeded) << c.statusLine << " " << c.shown;
        EXPECT_EQ(result.StatusText(), c.shown);
    }
}

TEST(HttpRules, CharsetDetectionAndDecoding) {
    struct Case {
        std::string body, charset;
    } cases[] = {
        {"<html><meta charset=\"utf-8\">", "utf-8"},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GB2312\">", "GB2312"},
        {"<meta\ncharset=utf-8>", ""},  // "." does not cross a line end
        {"<p>charset=utf-8</p>", ""},
        {std::string(1100, ' ') + "<meta charset=utf-8>", ""},  // past the first 1024 bytes
    };
    // The charset comes back spelled as the page has it, so GB2312 keeps its capitals; an empty
    // result means that none was declared.
    for (const Case& c : cases) EXPECT_EQ(DeclaredCharset(c.body), c.charset) << c.body;
    EXPECT_EQ(DecodeBody("<meta charset=utf-8>中文"), "<meta charset=utf-8>中文");
    EXPECT_EQ(DecodeBody(Utf8ToGbk("<meta charset=gbk>中文")), "<meta charset=gbk>中文");
    // A body that declares nothing is read as GBK.
    EXPECT_EQ(DecodeBody(Utf8ToGbk("没有声明")), "没有声明");
    EXPECT_EQ(DecodeBody(Utf8ToGbk("<meta charset=GB2312>中文")), "<meta charset=GB2312>中文");
}

// Both builds take the same charsets: every name of the table decodes, any other is refused.
TEST(HttpRules, EveryCharsetOfTheTableDecodesInThisBuild) {
    for (const char* name :
         {"utf-8", "UTF8", "gb2312", "GBK", "gb18030", "big5", "shift_jis", "shift-jis", "sjis", "euc-jp", "euc-kr",
          "ks_c_5601-1987", "iso-8859-1", "latin1", "windows-1252", "us-ascii", "ascii", "koi8-r", "windows-1251"}) {
        // The letters abc have the same bytes in each of these charsets, so one input serves them
        // all. A refusal has no value and shows up as "refused".
        EXPECT_EQ(DecodeCharset("abc", name).value_or("refused"), "abc") << name;
    }
    // The length is given because the text holds zero bytes; a plain literal would end after the
    // first letter.
    EXPECT_EQ(DecodeCharset(std::string("a\0b\0", 4), "utf-16le").value_or("refused"), "ab");
    EXPECT_EQ(DecodeCharset("\xC4\xE3", "GB2312").value_or("refused"), "你");
    for (const char* name : {"x-unknown", "utf-7", "", "ucs-2"}) EXPECT_FALSE(DecodeCharset("abc", name)) << name;
}

TEST(Feedback, WindowsNamesByVersion) {
    struct Case {
        unsigned major, minor, build;
        // Windows 10 and 11 share version 10.0 and differ only by build number. A version without
        // a name of its own is shown by its numbers, as 6.0 is here.
        const char* name;
    } cases[] = {{10, 0, 22631, "Windows 11"}, {10, 0, 19045, "Windows 10"}, {6, 3, 9600, "Windows 8.1"},
                 {6, 2, 9200, "Windows 8"},    {6, 1, 7601, "Windows 7"},    {6, 0, 6002, "Windows 6.0"}};
    for (const Case& c : cases) EXPECT_EQ(WindowsName(c.major, c.minor, c.build), c.name) << c.name;
}

TEST(HttpRules, UrlEncoding) {
    // By default even letters are escaped: a is 0x61 and becomes %61, while a space becomes a
    // plus. The second argument keeps letters readable.
    EXPECT_EQ(UrlEncode("a b"), "%61+%62");
    EXPECT_EQ(UrlEncode("a b", true), "a+b");
    // The text is escaped as GBK bytes unless the third argument asks for UTF-8, so the same
    // character gives two bytes here and three below.
    EXPECT_EQ(UrlEncode("好"), "%BA%C3");
    EXPECT_EQ(UrlEncode("好", false, true), "%E5%A5%BD");
    EXPECT_EQ(UrlEncode("A-z_0.~(*)'", true), "A-z_0.%7E(*)'");
}

TEST(Feedback, TitleBodyAddressAndSignature) {
    EXPECT_EQ(FeedbackTitle("Plemora.exe"), "mv软件用户意见，软件-Plemora.exe版本号5.6");
    // The title loses both the ASCII space and the full-width one, while the body below keeps the
    // program name as it is.
    EXPECT_EQ(FeedbackTitle("My Tool　X.exe"), "mv软件用户意见，软件-MyToolX.exe版本号5.6");
    EXPECT_EQ(FeedbackBody("My Tool.exe", "C:\\工具", "Windows 10", "你好"),
              "所属软件：My Tool.exe\r\n    软件运行路径：C:\\工具\r\n   操作系统：Windows 10\r\n其他信息：\r\n你好"
              "     Plemora工作室 用户建议通知系统。\r\n");
    EXPECT_EQ(FeedbackAddress({"n.example", "me@x.cn", "k"}, "t", "a b"),
              "http://n.example:9000/tongzhi?mubiao=me@x.cn&title=%74&body=%61+%62&sa=1");
    // A China-time clock reading 2026-12-14 07:00:00 is Unix second 1797202800; the millisecond is cut off.
    EXPECT_EQ(FeedbackTimestamp(1'797'202'800 + 8 * 3600, 7), "1797202800");
    // Eight hours are taken off, leaving 5 seconds; with 42 milliseconds behind them that makes
    // 5042, which is filled with zeros to ten digits.
    EXPECT_EQ(FeedbackTimestamp(8 * 3600 + 5, 42), "5042000000");
    const auto md5 = [](std::string_view bytes) { return "md5(" + std::string(bytes) + ")"; };
    EXPECT_EQ(SignatureHeader("key", "1797202800", md5), "sign:md5(key1797202800)@1797202800");
}

TEST(Feedback, DeliveredOrNotTheUserIsToldTheTruth) {
    FakeMainView view;
    view.texts[Control::编辑框_建议] = "我的建议";
    std::string sentAddress, sentHeader;
    std::pair<bool, std::string> outcome{true, "200 OK"};
    FeedbackSender sender{[&](const std::string& a, const std::string& h) {
                              sentAddress = a;
                              sentHeader = h;
                              return outcome;
                          },
                          [](std::string_view) { return std::string(32, 'f'); },
                          [] { return std::string("1797202800"); }};
    const FeedbackService service{"n.example", "me@x.cn", "0123456789012345678901"};
    SubmitFeedback(view, service, sender, WordsOf(view), "C:\\工具 箱\\Plemora.exe", "Windows 10");
    EXPECT_EQ(view.messages.back(), "信息：|" + std::string(kFeedbackThanks));
    EXPECT_EQ(sentHeader, "sign:" + std::string(32, 'f') + "@1797202800");
    EXPECT_NE(sentAddress.find(UrlEncode(FeedbackBody("Plemora.exe", "C:\\工具 箱", "Windows 10", "我的建议"))),
              std::string::npos);

    outcome = {false, "711 发送请求失败!"};
    SubmitFeedback(view, service, sender, WordsOf(view), "C:\\Plemora.exe", "Windows 10");
    EXPECT_NE(view.messages.back().find("没有送达（711 发送请求失败!）"), std::string::npos);
    EXPECT_EQ(view.texts[Control::编辑框_建议], "我的建议");

    const size_t sent = view.messages.size();
    SubmitFeedback(view, {"n.example", "me@x.cn", ""}, sender, WordsOf(view), "C:\\Plemora.exe", "Windows 10");
    EXPECT_EQ(view.messages.size(), sent + 1);  // no key configured: said, not sent unsigned

    // A contact given in its own box goes with the message; none given, nothing is added.
    outcome = {true, "200 OK"};
    view.texts[Control::编辑框_联系方式] = "微信 abc";
    SubmitFeedback(view, service, sender, WordsOf(view), "C:\\Plemora.exe", "Windows 10");
    EXPECT_NE(sentAddress.find(
                  UrlEncode(FeedbackBody("Plemora.exe", "C:", "Windows 10", "我的建议\r\n我的联系方式：微信 abc"))),
              std::string::npos);
}

TEST(VersionNotice, WritesThePaneOnceUnlessStopped) {
    FakeMainView view;
    std::string asked;
    const UrlLoader serving = [&](JsonDocument& d, std::string_view url) {
        asked = url;
        return d.LoadText(R"({"版本":"5.7"})");
    };
    ShowVersionNotice(view, "up.example", serving, {}, std::chrono::milliseconds(1));
    EXPECT_EQ(asked, "http://up.example/jianying/index.json");
    EXPECT_EQ(view.status, "最新版：5.7 当前版本：5.6");
    // Nothing read, nothing configured: the pane keeps what it showed.
    view.status.clear();
    ShowVersionNotice(
        view, "up.example", [](JsonDocument&, std::string_view) { return false; }, {}, std::chrono::milliseconds(1));
    ShowVersionNotice(view, "", serving, {}, std::chrono::milliseconds(1));
    EXPECT_EQ(view.status, "");

    view.status = "当前处理第1个，一共有2个";
    std::stop_source stop;
    std::thread stopper([&] { stop.request_stop(); });
    // The delay is far longer than the test should last. Whether the stop request arrives before
    // or during the wait, the progress text in the pane must not be overwritten.
    ShowVersionNotice(view, "up.example", serving, stop.get_token(), std::chrono::seconds(30));
    // Joining is required: destroying a std::thread that is still joinable ends the whole test
    // program.
    stopper.join();
    EXPECT_EQ(view.status, "当前处理第1个，一共有2个");
}

}  // namespace
}  // namespace plemora
