// Making sure ffprobe.exe is in bin\ beside the program: downloaded, checked against its SHA-256, placed.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

struct ComponentSource {
    std::string address;  // where ffprobe.exe is downloaded from
    std::string sha256;   // its expected digest, hexadecimal; empty: never download
};

class Downloader {
public:
    virtual ~Downloader() = default;
    virtual bool Download(std::string_view address, std::string_view targetFile) = 0;
    // What the system said of the last failed download; empty when it said nothing.
    virtual std::string LastError() { return {}; }
    // Lower-case hexadecimal; empty when the file cannot be read.
    virtual std::string Sha256OfFile(std::string_view path) = 0;
};

#ifdef _WIN32
Downloader& SystemDownloader();
#endif

inline constexpr std::string_view kComponentReady = "组件正常";
inline constexpr std::string_view kComponentDownloading = "正在下载请稍后";
inline constexpr std::string_view kComponentOptional = "可选组件";  // missing, and not to be downloaded

inline constexpr std::string_view kMissingProbeDownloading = "系统组件缺失，正在下载，请稍后";

// Code fetched from the network runs on the user's machine: it is fetched only with a digest to check.
bool CanDownload(const ComponentSource& source);
// Where FFmpeg's Windows builds, and with them ffprobe.exe, are to be had.
inline constexpr std::string_view kFfmpegDownloadPage = "https://ffmpeg.org/download.html";

// Where to get it and put it by hand, and to click the component button, which says `caption` then.
std::string HowToPlaceProbeByHand(std::string_view runFolder, std::string_view caption);
// What a batch start says when the tool is missing: that it is being downloaded, or, when it cannot be,
// how to place it by hand. `clip`: one of the clips that need it, named when given.
std::string MissingProbeMessage(std::string_view runFolder, const ComponentSource& source, std::string_view clip = {});

// The log box's advice on placing the tool by hand. Given one, it takes the place of the one said before; given
// none, the one said before goes. Whatever else the box holds stays.
using ProbeAdvice = std::function<void(std::string_view advice)>;
// `log` without the advice said in it; nothing when it holds none.
std::optional<std::string> WithoutProbeAdvice(std::string_view log);
// The advice, in the log box of `view`.
ProbeAdvice LogBoxAdvice(MainView& view);

// The advice for `clip`, which only ffprobe.exe can measure and which it is missing for: which clip, its
// format, where to get the tool and where to put it. Empty unless `reason` (as MeasureClip gave it, alone or
// in a row's status) is that the tool is missing.
std::string ProbeNeededAdvice(std::string_view runFolder, std::string_view clip, std::string_view reason,
                              std::string_view caption);
// A batch or a dry run meeting such a clip says so in the log box of `view`, naming the component button by its
// caption there. False when `reason` is another one, and nothing was said.
bool SayProbeNeeded(MainView& view, std::string_view runFolder, std::string_view clip, std::string_view reason);

// Shows the outcome on 按钮12; when a download was tried and failed `advise` tells how to place the tool by hand,
// and once it is placed takes that away. Without a download to try the log box is left alone: only a clip
// that needs the tool makes it worth a word. `clicked`: the user asked, and a message box answers whatever
// came of it.
void EnsureProbeTool(MainView& view, std::string_view runFolder, const ComponentSource& source, Downloader& downloader,
                     const ProbeAdvice& advise, bool clicked = false);

}  // namespace plemora
