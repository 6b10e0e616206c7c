#pragma once
#include <string>

#include "net/feedback.h"

namespace plemora {

FeedbackSender SystemFeedbackSender();
// A short product name of the running Windows, e.g. "Windows 10".
std::string SystemName();
std::string Md5Hex(std::string_view bytes);

}  // namespace plemora
