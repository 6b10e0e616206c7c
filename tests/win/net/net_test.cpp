// The HTTP client, the version notice and the feedback, against a loopback server of the test run.
#include <windows.h>

#include <gtest/gtest.h>

#include "fake_main_view.h"
#include "loopback_server.h"
#include "net/feedback.h"
#include "net/feedback_win32.h"
#include "net/http_client.h"
#include "net/load_url.h"
#include "net/version_notice.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::HostPathForWine;
using testing::ReadBytes;

using testing::Http;
using testing::RequestLog;

// What the window hands the feedback: the boxes as the user left them.
FeedbackWords WordsOf(FakeMainView& view) {
    return {view.texts[Control::编辑框_建议], view.texts[Control::编辑框_联系方式]};
}

testing::ServerPorts ServerPorts() { return testing::LoopbackPorts(); }

// A fatal failure in SetUp keeps the test's body from running, so a missing server shows as this
// one message and not as a string of failed requests.
class Net : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ServerPorts().http, 0) << "the test server is not running"; }
};

// The caller's header goes in as "sign:abc@1" and is looked for as "Sign: abc@1", so the name's
// case and the space after the colon are the client's doing. The answer's text repeats the
// request, which is how the sent lines can be checked here.
TEST_F(Net, GetSendsTheCallersLineAndTheDefaults) {
    HttpRequestParams request;
    request.url = Http("/echo?x=1");
    request.extraHeaders = "sign:abc@1";
    const HttpResult answer = HttpRequest(request);
    EXPECT_EQ(answer.StatusText(), "200 OK");
    for (const char* line : {"GET /echo?x=1", "Sign: abc@1",
                             "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
                             "Accept: text/html, application/xhtml+xml, */*", "Accept-Encoding: identity",
                             "Accept-Language: zh-cn", "Cache-Control: no-cache"}) {
        EXPECT_NE(answer.text.find(line), std::string::npos) << line << "\n" << answer.text;
    }
    EXPECT_EQ(answer.text.find("Content-Type"), std::string::npos);
}

TEST_F(Net, StatusCookiesAndRedirects) {
    HttpRequestParams request;
    request.url = Http("/404");
    HttpResult answer = HttpRequest(request);
    EXPECT_EQ(answer.StatusText(), "404 Not Found");
    EXPECT_EQ(answer.text, "nothing here");

    request.url = Http("/cookies");
    answer = HttpRequest(request);
    EXPECT_EQ(answer.returnedCookies, "a=1; b=2");

    // The same address is asked twice: followed, it gives the landing page; with noRedirects, the
    // 302 itself and its target. The request object is reused, so the flag would hold for any
    // request added after it.
    request.url = Http("/redirect");
    answer = HttpRequest(request);
    EXPECT_EQ(answer.StatusText(), "200 OK");
    EXPECT_EQ(answer.text, "landed");
    request.noRedirects = true;
    answer = HttpRequest(request);
    EXPECT_EQ(answer.StatusText(), "302 Found");
    EXPECT_EQ(answer.redirectLocation, "/landing");
}

TEST_F(Net, BodiesAreDecodedByTheirDeclaredCharset) {
    HttpRequestParams request;
    request.url = Http("/utf8");
    EXPECT_NE(HttpRequest(request).text.find("中文页面"), std::string::npos);
    // This page's own words say that it declares no charset; its text must come out right all the
    // same.
    request.url = Http("/gbk");
    EXPECT_EQ(HttpRequest(request).text, "<html>没有声明字符集</html>");
}

TEST_F(Net, FailuresAreNumberedTexts) {
    HttpRequestParams request;
    request.url = Http("/slow");
    // One second, so that the slow answer comes too late. The limit stays set for the two requests
    // below, which fail for other reasons and with other numbers.
    request.timeoutSeconds = 1;
    HttpResult answer = HttpRequest(request);
    EXPECT_EQ(answer.StatusText(), "712 服务器未响应!");
    EXPECT_TRUE(answer.text.empty());

    // Nothing is expected to listen on port 1, so sending fails at once instead of timing out:
    // 711, not 712.
    request.url = "http://127.0.0.1:1/nobody";
    answer = HttpRequest(request);
    EXPECT_EQ(answer.StatusText(), "711 发送请求失败!");
    EXPECT_TRUE(answer.text.empty());

    request.url = "not a url";
    EXPECT_EQ(HttpRequest(request).StatusText(), "701 解析URL地址失败!");
}

TEST_F(Net, SelfSignedCertificatesAreRefusedUnlessAskedToIgnore) {
    HttpRequestParams request;
    request.url = "https://127.0.0.1:" + std::to_string(ServerPorts().https) + "/jianying/index.json";
    HttpResult answer = HttpRequest(request);
    // A refused certificate gives the same 711 as a refused connection; the status text alone does
    // not tell them apart.
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.StatusText(), "711 发送请求失败!");
    request.ignoreCertificateErrors = true;
    answer = HttpRequest(request);
    EXPECT_EQ(answer.StatusText(), "200 OK");
    EXPECT_NE(answer.text.find("5.7"), std::string::npos);
}

TEST_F(Net, VersionNoticeWithAndWithoutTheServer) {
    FakeMainView view;
    const UrlLoader load = LoadJsonUrl;
    ShowVersionNotice(view, "127.0.0.1:" + std::to_string(ServerPorts().http), load, {}, std::chrono::milliseconds(10));
    EXPECT_EQ(view.status, "最新版：5.7 当前版本：5.6");
    // Emptied so that the second call starts from nothing: without a server it must leave the
    // status blank and raise no message.
    view.status.clear();
    ShowVersionNotice(view, "127.0.0.1:1", load, {}, std::chrono::milliseconds(10));
    EXPECT_EQ(view.status, "");
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(Net, FeedbackIsSignedAndFailuresAreSaid) {
    FakeMainView view;
    view.texts[Control::编辑框_建议] = "a b 好";
    FeedbackSender sender = SystemFeedbackSender();
    // The capture copies the system's send before the assignment replaces it, so the wrapper calls
    // the real one and not itself.
    sender.send = [inner = sender.send](const std::string& address, const std::string& header) {
        // The service listens on port 9000 of its host; here the loopback server stands in for it.
        std::string local = address;
        // The 13 characters of ":9000/tongzhi" are swapped for the test server's port and the same
        // path. Were they not in the address, find would give npos and replace would throw,
        // failing the test.
        local.replace(local.find(":9000/tongzhi"), 13, ":" + std::to_string(ServerPorts().http) + "/tongzhi");
        return inner(local, header);
    };
    const FeedbackService service{"127.0.0.1", "dev@example.com", "k3y-of-twenty-two-char"};
    SubmitFeedback(view, service, sender, WordsOf(view), "C:\\程序\\Plemora.exe", SystemName());
    EXPECT_EQ(view.messages, (std::vector<std::string>{"信息：|" + std::string(kFeedbackThanks)}));
    const std::string log = RequestLog();
    // The log can hold requests of earlier tests, so the last match is taken.
    const size_t at = log.rfind("GET /tongzhi?mubiao=dev@example.com&title=");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string request = log.substr(at);
    EXPECT_NE(request.find("%61+%62+%BA%C3"), std::string::npos) << request;  // "a b 好" in GBK
    EXPECT_NE(request.find("&sa=1"), std::string::npos);
    const size_t sign = request.find("Sign: ");
    ASSERT_NE(sign, std::string::npos) << request;
    // The 43 characters are 32 lower-case hex digits, an '@' at index 32 and ten decimal digits. A
    // shorter number would bring the line's end into the value and fail the last check.
    const std::string value = request.substr(sign + 6, 43);
    EXPECT_EQ(value[32], '@');
    EXPECT_EQ(value.find_first_not_of("0123456789abcdef"), 32u);
    EXPECT_EQ(value.substr(33).find_first_not_of("0123456789"), std::string::npos);

    view.messages.clear();
    // Built on a fresh system sender, as the wrapper above would look for port 9000 in an address
    // that lacks it. The address given is ignored in favour of a route that answers 503.
    sender.send = [inner = SystemFeedbackSender().send](const std::string&, const std::string& header) {
        return inner(Http("/tongzhi-down"), header);
    };
    SubmitFeedback(view, service, sender, WordsOf(view), "C:\\程序\\Plemora.exe", SystemName());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("503 Service Unavailable"), std::string::npos) << view.messages[0];
    // Nothing refills the box between the two calls, so this shows that the words survive the
    // success as well as the failure.
    EXPECT_EQ(view.texts[Control::编辑框_建议], "a b 好");
}

// Two test vectors of RFC 1321. The empty one has a digest too, since padding alone fills a block.
TEST(Md5, KnownVectors) {
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace plemora
