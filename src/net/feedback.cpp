#include "net/feedback.h"

#include <algorithm>
#include <cstdio>

#include "common/gbk.h"
#include "common/path_names.h"
#include "common/program_info.h"
#include "common/text.h"
#include "net/http_rules.h"

namespace plemora {

std::string FeedbackTitle(std::string_view programFileName) {
    const std::string title =
        "mv软件用户意见，软件-" + std::string(programFileName) + "版本号" + std::string(kVersionText);
    // Removes ASCII spaces and full-width ones (U+3000), also those inside the file name: "My
    // App.exe" becomes "MyApp.exe".
    return ReplaceAll(ReplaceAll(title, " ", ""), "　", "");
}

std::string FeedbackBody(std::string_view programFileName, std::string_view programFolder, std::string_view systemName,
                         std::string_view message) {
    return "所属软件：" + std::string(programFileName) + "\r\n    软件运行路径：" + std::string(programFolder) +
           "\r\n   操作系统：" + std::string(systemName) + "\r\n其他信息：\r\n" + std::string(message) +
           "     Plemora工作室 用户建议通知系统。\r\n";
}

std::string FeedbackAddress(const FeedbackService& service, std::string_view title, std::string_view body) {
    // Title and body are URL-encoded; host and recipient go in as they are and must already suit
    // an address.
    return "http://" + service.host + ":9000/tongzhi?mubiao=" + service.recipient + "&title=" + UrlEncode(title) +
           "&body=" + UrlEncode(body) + "&sa=1";
}

std::string FeedbackTimestamp(int64_t localSeconds, int millisecond) {
    char millis[4];
    std::snprintf(millis, sizeof millis, "%03d", millisecond % 1000);
    // Takes off eight hours, 28800 s. For 1700028800 and 123 ms the text is "1700000000123", cut
    // to "1700000000": with ten-digit seconds the milliseconds drop out.
    std::string stamp = std::to_string(localSeconds - 8 * 3600) + millis;
    stamp.resize(std::min<size_t>(stamp.size(), 10));
    while (stamp.size() < 10) stamp += '0';
    return stamp;
}

std::string SignatureHeader(std::string_view key, std::string_view timestamp,
                            const std::function<std::string(std::string_view)>& md5Hex) {
    // The hashed timestamp and the one behind "@" must be the same string, so the clock is read
    // once, by the caller.
    return "sign:" + md5Hex(Utf8ToGbk(key) + std::string(timestamp)) + "@" + std::string(timestamp);
}

void SubmitFeedback(MainView& view, const FeedbackService& service, const FeedbackSender& sender,
                    const FeedbackWords& words, std::string_view programPath, std::string_view systemName) {
    const std::string fileName = FileNameOf(programPath, true);
    std::string folder(programPath.substr(0, programPath.size() - fileName.size()));
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    if (service.host.empty() || service.recipient.empty() || service.key.empty()) {
        view.ShowMessage("反馈没有送出：本程序没有配置反馈服务。您写的内容仍保留在输入框里。");
        return;
    }
    const std::string title = FeedbackTitle(fileName);
    std::string message = words.message;
    if (!words.contact.empty()) message += "\r\n我的联系方式：" + words.contact;
    const std::string body = FeedbackBody(fileName, folder, systemName, message);
    const auto [delivered, status] = sender.send(FeedbackAddress(service, title, body),
                                                 SignatureHeader(service.key, sender.timestamp(), sender.md5Hex));
    if (delivered) {
        view.ShowMessage(kFeedbackThanks);
    } else {
        view.ShowMessage("反馈没有送达（" + status + "）。您写的内容仍保留在输入框里，请检查网络后再点“提交信息”。");
    }
}

}  // namespace plemora
