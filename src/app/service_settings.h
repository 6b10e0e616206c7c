// Hosts, addresses and keys of the services the program talks to: the [服务] rows of the settings table,
// with defaults from the build configuration. Never shown or logged.
#pragma once
#include <string>
#include <string_view>

#include "batch/probe_tool.h"
#include "net/feedback.h"

namespace plemora {

ComponentSource LoadComponentSource(std::string_view settingsFile);
std::string LoadUpdateHost(std::string_view settingsFile);
FeedbackService LoadFeedbackService(std::string_view settingsFile);

}  // namespace plemora
