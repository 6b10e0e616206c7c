#include "batch/probe_tool.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "media/duration_probe.h"
#include "common/file_search.h"
#include "common/ascii.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/row_statuses.h"

namespace plemora {
namespace {

constexpr Control kButton = Control::按钮12;
// How the advice starts: after a download that failed, or when a clip needs the tool.
constexpr std::string_view kCannotFetchLead = "无法自动获取组件 ffprobe.exe：";
constexpr std::string_view kNeededLead = "需要组件 ffprobe.exe：";

constexpr std::string_view kAdviceEnd = "”按钮检查。";

}  // namespace

// Every advice ends the same way: an earlier one is taken out, and only that, so that the log box says it
// once and keeps whatever else it says.
std::optional<std::string> WithoutProbeAdvice(std::string_view log) {
    const size_t start = std::min(log.find(kCannotFetchLead), log.find(kNeededLead));
    if (start == std::string_view::npos) return std::nullopt;
    const std::string end = std::string(kAdviceEnd) + "\r\n";
    const size_t at = log.find(end, start);
    if (at == std::string_view::npos) return std::nullopt;
    std::string without(log);
    without.erase(start, at + end.size() - start);
    return without;
}

ProbeAdvice LogBoxAdvice(MainView& view) {
    // Not in one trip: a long log goes back in pieces, the window answering in between.
    return [&view](std::string_view advice) {
        if (const auto without = WithoutProbeAdvice(view.Text(Control::编辑框_显示日志))) view.ReplaceLog(*without);
        if (!advice.empty()) view.AppendLog(advice);
    };
}

std::string HowToPlaceProbeByHand(std::string_view runFolder, std::string_view caption) {
    return "只有 MP4、MOV、M4A、WAV、MP3 以外的格式（如 mkv、avi、flv、ts）需要它：请从 " +
           std::string(kFfmpegDownloadPage) +
           " 下载 Windows 版 FFmpeg，把其中的 ffprobe.exe 放进 Plemora.exe 旁边的文件夹 " + JoinPath(runFolder, "bin") +
           " ，然后点击设置页的“" + std::string(caption) + std::string(kAdviceEnd);
}

bool CanDownload(const ComponentSource& source) { return !source.sha256.empty() && !source.address.empty(); }

std::string MissingProbeMessage(std::string_view runFolder, const ComponentSource& source, std::string_view clip) {
    if (CanDownload(source)) return std::string(kMissingProbeDownloading);
    const std::string example = clip.empty() ? "" : "（如 " + FileNameOf(clip, true) + "）";
    return "系统组件缺失：这些素材" + example +
           "的格式要用 ffprobe.exe 读取时长，但没有找到它。本程序没有配置它的下载地址和校验值，不会自动下载。\r\n" +
           HowToPlaceProbeByHand(runFolder, kComponentOptional);
}

std::string ProbeNeededAdvice(std::string_view runFolder, std::string_view clip, std::string_view reason,
                              std::string_view caption) {
    const size_t start = reason.find(status::kNeedsProbeStart);
    if (start == std::string_view::npos) return {};
    const size_t kindAt = start + status::kNeedsProbeStart.size();
    const size_t end = reason.find(status::kNeedsProbeEnd, kindAt);
    if (end == std::string_view::npos) return {};
    return std::string(kNeededLead) + "素材 " + FileNameOf(clip, true) + " 的格式（" +
           std::string(reason.substr(kindAt, end - kindAt)) + "）要用它才能读取时长，没有它，这样的素材不会制作。\r\n" +
           HowToPlaceProbeByHand(runFolder, caption) + "\r\n";
}

bool SayProbeNeeded(MainView& view, std::string_view runFolder, std::string_view clip, std::string_view reason) {
    std::string caption = view.Text(kButton);
    // Before the first check has named it.
    if (caption.empty()) caption = kComponentOptional;
    const std::string advice = ProbeNeededAdvice(runFolder, clip, reason, caption);
    if (advice.empty()) return false;
    LogBoxAdvice(view)(advice);
    return true;
}

void EnsureProbeTool(MainView& view, std::string_view runFolder, const ComponentSource& source, Downloader& downloader,
                     const ProbeAdvice& advise, bool clicked) {
    const std::string target = ProbeToolPath(runFolder);
    // The button's caption as this check left it: the advice names the button by it.
    std::string_view caption;
    const auto show = [&](std::string_view shown) { view.SetText(kButton, caption = shown); };
    const auto tell = [&](std::string_view shown, std::string_view why) {
        show(shown);
        advise(std::string(kCannotFetchLead) + std::string(why) + "。\r\n" + HowToPlaceProbeByHand(runFolder, shown) +
               "\r\n");
    };
    // A click always answers, even when nothing has changed since the last.
    const auto answer = [&] {
        if (!clicked) return;
        view.ShowMessage(FileExists(target) ? "已找到 ffprobe.exe：" + target
                                            : "仍然没有找到 ffprobe.exe：" + target + "\r\n" +
                                                  HowToPlaceProbeByHand(runFolder, caption));
    };
    if (FileExists(target)) {
        show(kComponentReady);
        advise({});
        return answer();
    }
    // Code fetched from the network runs on the user's machine: only with a digest to check it against.
    if (!CanDownload(source)) {
        // MP4, MOV, M4A, WAV and MP3 need none: the log box hears of it when a clip does.
        show(kComponentOptional);
        return answer();
    }
    show(kComponentDownloading);
    CreateDirectoryTree(JoinPath(runFolder, "bin"));
    std::string address = source.address;
    if (address.find("://") == std::string::npos) address = "http://" + address;
    // Every download has a file of its own, so two at once cannot mix their bytes.
    const std::string temp = target + "." + std::to_string(std::random_device{}()) + ".download";
    std::error_code ignored;
    if (!downloader.Download(address, temp)) {
        std::filesystem::remove(ToFsPath(temp), ignored);
        const std::string reason = downloader.LastError();
        tell("下载失败", reason.empty() ? "下载失败" : "下载失败（" + reason + "）");
        return answer();
    }
    if (!EqualsIgnoringAsciiCase(downloader.Sha256OfFile(temp), source.sha256)) {
        std::filesystem::remove(ToFsPath(temp), ignored);
        tell("校验失败", "下载的文件与校验值不符，已丢弃");
        return answer();
    }
    // Another download may have placed it meanwhile; it was checked the same way.
    if (!MoveFileTo(temp, target)) std::filesystem::remove(ToFsPath(temp), ignored);
    if (FileExists(target)) {
        show(kComponentReady);
        advise({});  // what an earlier check or clip said is no longer true
    } else {
        show("下载失败");
    }
    answer();
}

}  // namespace plemora
