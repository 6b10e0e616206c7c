// Sending the user's feedback to the developer's notification service, signed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/main_view.h"

namespace plemora {

struct FeedbackService {
    std::string host;       // notification server
    std::string recipient;  // the developer's address there
    std::string key;        // shared signing key: never shown or logged
};

struct FeedbackSender {
    // GET the address with one extra header line; returns whether it was delivered and the status text.
    std::function<std::pair<bool, std::string>(const std::string& address, const std::string& headerLine)> send;
    std::function<std::string(std::string_view bytes)> md5Hex;  // lower-case hexadecimal
    std::function<std::string()> timestamp;                     // FeedbackTimestamp of now
};

std::string FeedbackTitle(std::string_view programFileName);
std::string FeedbackBody(std::string_view programFileName, std::string_view programFolder, std::string_view systemName,
                         std::string_view message);
std::string FeedbackAddress(const FeedbackService& service, std::string_view title, std::string_view body);

// Whole seconds since 1970-01-01 08:00:00 of the local clock, then the millisecond in three digits; the first
// 10 characters, padded with "0" to 10. `localSeconds` counts the local wall clock as if it were UTC.
std::string FeedbackTimestamp(int64_t localSeconds, int millisecond);

// "sign:" + MD5(key bytes in GBK + timestamp) + "@" + timestamp
std::string SignatureHeader(std::string_view key, std::string_view timestamp,
                            const std::function<std::string(std::string_view)>& md5Hex);

inline constexpr std::string_view kFeedbackThanks =
    "非常感谢您的建议，我们会持续不断改进。您提交的问题，会通过弹窗的方式通知开发人员，进行处理。";

// What the user wrote: 编辑框_建议 and 编辑框_联系方式, as the window read them.
struct FeedbackWords {
    std::string message, contact;
};

// "提交信息", on a worker. The box keeps the user's text whatever happens.
void SubmitFeedback(MainView& view, const FeedbackService& service, const FeedbackSender& sender,
                    const FeedbackWords& words, std::string_view programPath, std::string_view systemName);

}  // namespace plemora
