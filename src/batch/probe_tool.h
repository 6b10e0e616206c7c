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
// Where to put it by hand, and to click the component button, which says `caption` then.
std::string HowToPlaceProbeByHand(std::string_view runFolder, std::string_view caption);
// What a batch start says when the tool is missing: that it is being downloaded, or, when it cannot be,
// how to place it by hand.
std::string MissingProbeMessage(std::string_view runFolder, const ComponentSource& source);

// The log box's advice on placing the tool by hand. Given one, it takes the place of the one said before; given
// none, the one said before goes. Whatever else the box holds stays.
using ProbeAdvice = std::function<void(std::string_view advice)>;
// `log` without the advice said in it; nothing when it holds none.
std::optional<std::string> WithoutProbeAdvice(std::string_view log);

// Shows the outcome on 按钮12; on a failure `advise` tells how to place the tool by hand, and once it is placed
// takes that away. `clicked`: the user asked, and a message box answers whatever came of it.
void EnsureProbeTool(MainView& view, std::string_view runFolder, const ComponentSource& source, Downloader& downloader,
                     const ProbeAdvice& advise, bool clicked = false);

}  // namespace plemora
