#include "batch/probe_tool.h"

#include <filesystem>
#include <random>

#include "batch/duration_probe.h"
#include "batch/file_search.h"
#include "common/ascii.h"
#include "common/paths.h"

namespace plemora {
namespace {

constexpr Control kButton = Control::按钮12;
constexpr std::string_view kCannotFetchLead = "无法自动获取组件 ffprobe.exe：";

// The log box is kept between runs and this runs at every start: an earlier advice is taken out of it, and
// only that, so that the log box says it once and keeps whatever else it says.
void RemoveAdvice(MainView& view, std::string_view runFolder) {
    std::string log = view.Text(Control::编辑框_显示日志);
    const std::string advice = HowToPlaceProbeByHand(runFolder) + "\r\n";
    const size_t end = log.find(advice);
    if (end == std::string::npos) return;
    size_t start = log.rfind(kCannotFetchLead, end);
    if (start == std::string::npos) start = end;
    log.erase(start, end + advice.size() - start);
    view.ReplaceLog(log);
}

void TellHowToPlaceByHand(MainView& view, std::string_view runFolder, std::string_view why) {
    RemoveAdvice(view, runFolder);
    view.AppendLog(std::string(kCannotFetchLead) + std::string(why) + "。\r\n" + HowToPlaceProbeByHand(runFolder) +
                   "\r\n");
}

}  // namespace

std::string HowToPlaceProbeByHand(std::string_view runFolder) {
    return "只有 MP4、MOV、M4A、WAV 以外的格式（如 mkv、avi、flv、mp3）需要它：请下载 Windows 版 FFmpeg，把其中的 "
           "ffprobe.exe 放进文件夹 " +
           JoinPath(runFolder, "bin") + " ，然后点击“下载组件”检查。";
}

bool CanDownload(const ComponentSource& source) { return !source.sha256.empty() && !source.address.empty(); }

std::string MissingProbeMessage(std::string_view runFolder, const ComponentSource& source) {
    if (CanDownload(source)) return std::string(kMissingProbeDownloading);
    return "系统组件缺失：这些素材的格式要用 ffprobe.exe 读取时长，但没有找到它。本程序没有配置它的下载地址和校验值，"
           "不会自动下载。\r\n" +
           HowToPlaceProbeByHand(runFolder);
}

void EnsureProbeTool(MainView& view, std::string_view runFolder, const ComponentSource& source,
                     Downloader& downloader) {
    const std::string target = ProbeToolPath(runFolder);
    if (FileExists(target)) {
        view.SetText(kButton, kComponentReady);
        RemoveAdvice(view, runFolder);
        return;
    }
    // Code fetched from the network runs on the user's machine: only with a digest to check it against.
    if (!CanDownload(source)) {
        view.SetText(kButton, "可选组件");  // MP4, MOV, M4A and WAV need none
        TellHowToPlaceByHand(view, runFolder, "没有配置组件的下载地址或校验值");
        return;
    }
    view.SetText(kButton, kComponentDownloading);
    CreateDirectoryTree(JoinPath(runFolder, "bin"));
    std::string address = source.address;
    if (address.find("://") == std::string::npos) address = "http://" + address;
    // Every download has a file of its own, so two at once cannot mix their bytes.
    const std::string temp = target + "." + std::to_string(std::random_device{}()) + ".download";
    std::error_code ignored;
    if (!downloader.Download(address, temp)) {
        std::filesystem::remove(ToFsPath(temp), ignored);
        view.SetText(kButton, "下载失败");
        const std::string reason = downloader.LastError();
        TellHowToPlaceByHand(view, runFolder, reason.empty() ? "下载失败" : "下载失败（" + reason + "）");
        return;
    }
    if (!EqualsIgnoringAsciiCase(downloader.Sha256OfFile(temp), source.sha256)) {
        std::filesystem::remove(ToFsPath(temp), ignored);
        view.SetText(kButton, "校验失败");
        TellHowToPlaceByHand(view, runFolder, "下载的文件与校验值不符，已丢弃");
        return;
    }
    // Another download may have placed it meanwhile; it was checked the same way.
    if (!MoveFileTo(temp, target)) std::filesystem::remove(ToFsPath(temp), ignored);
    view.SetText(kButton, FileExists(target) ? kComponentReady : "下载失败");
}

}  // namespace plemora
