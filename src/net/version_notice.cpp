#include "net/version_notice.h"

#include "common/program_info.h"
#include "foundation/workers.h"

namespace plemora {

void ShowVersionNotice(MainView& view, std::string_view updateHost, const UrlLoader& load, std::stop_token stop,
                       std::chrono::milliseconds wait) {
    JsonDocument document;
    if (!WaitFor(stop, wait)) return;
    if (updateHost.empty()) return;  // no update service configured
    document.Clear();
    load(document, "http://" + std::string(updateHost) + "/jianying/index.json");
    const std::string latest = document.GetText("版本");
    // "最新版： 当前版本：5.6" would read as a finding; without a version read there is nothing to say.
    if (stop.stop_requested() || latest.empty()) return;
    view.SetStatusText("最新版：" + latest + " 当前版本：" + std::string(kVersionText));
}

}  // namespace plemora
