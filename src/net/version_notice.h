// The latest published version beside the running one, in the status bar, a few seconds after start.
#pragma once
#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

#include "foundation/main_view.h"
#include "json/json_document.h"

namespace plemora {

using UrlLoader = std::function<bool(JsonDocument&, std::string_view url)>;

// "最新版：5.7 当前版本：5.6"; nothing at all when stopped during the wait, without an update service, or
// when no version could be read.
void ShowVersionNotice(MainView& view, std::string_view updateHost, const UrlLoader& load, std::stop_token stop,
                       std::chrono::milliseconds wait = std::chrono::seconds(5));

}  // namespace plemora
