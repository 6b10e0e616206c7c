#include "net/version_notice.h"

#include "common/program_info.h"
#include "foundation/workers.h"

namespace plemora {

void ShowVersionNotice(MainView& view, std::string_view updateHost, const UrlLoader& load, std::stop_token stop,
                       std::chrono::milliseconds wait) {
    DraftDocument document;
    if (!WaitFor(stop, wait)) return;
    document.Clear();
    load(document, "http://" + std::string(updateHost) + "/jianying/index.json");
    if (stop.stop_requested()) return;
    view.SetStatusText("最新版：" + document.GetText("版本") + " 当前版本：" + std::string(kVersionText));
}

}  // namespace plemora
