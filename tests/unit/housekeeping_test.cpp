/*
 * Tests the emptying of the draft and cache folders, the guards on what may be deleted, and the
 * fetching of a missing ffprobe.exe. Everything runs on temporary folders with a fake window, and
 * downloads go to a fake that writes a fixed body, so no network is needed. For the tool, an
 * address and an expected digest go in; the file is fetched and hashed, and it ends up in the bin
 * folder only if the digests agree. The outcome is read from the button's caption, the log text
 * and the files on disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "batch/probe_tool.h"
#include "editor_env/folder_delete.h"
#include "editor_env/folders.h"
#include "editor_env/housekeeping.h"
#include "fake_main_view.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::ReadBytes;
using testing::TempFolder;

// The editor's folders as the derivation makes them, inside a test folder.
constexpr std::string_view kDrafts = "JianyingPro/User Data/Projects/com.lveditor.draft";
constexpr std::string_view kMatting = "JianyingPro/User Data/Cache/matting";

TEST(Housekeeping, ClearDraftBoxTakesSubfoldersOnly) {
    TempFolder root;
    const std::string drafts = root.Folder(kDrafts);
    root.Write(JoinPath(kDrafts, "草稿一/draft_content.json"), "{}");
    root.Write(JoinPath(kDrafts, "草稿二/a/b/c.bin"), "x");
    root.Folder(JoinPath(kDrafts, "plemora"));
    const std::string loose = root.Write(JoinPath(kDrafts, "root_meta_info.json"), "{}");
    FakeMainView view;
    ClearDraftBox(view, drafts);
    // All three subfolders go, although only 草稿一 holds a draft file: neither nested content nor an
    // empty folder makes a difference.
    EXPECT_TRUE(ListSubfolders(drafts, true).empty());
    EXPECT_TRUE(FileExists(loose));
    EXPECT_EQ(view.messages, (std::vector<std::string>{"信息：|清除完毕，请打开剪映"}));
    EXPECT_EQ(view.texts[Control::按钮2], "清空草稿箱");
    EXPECT_FALSE(view.enabled[Control::按钮2]);
}

TEST(Housekeeping, CleaningAMissingCacheStillFinishes) {
    FakeMainView view;
    // An empty path stands for a cache folder that could not be determined; the cleaning must
    // still end with its final caption.
    CleanMattingCache(view, "");
    EXPECT_EQ(view.texts[Control::按钮15], "清理完成");
    TempFolder root;
    root.Write(JoinPath(kMatting, "job1/frame.png"), "x");
    CleanMattingCache(view, JoinPath(root.Path(), kMatting));
    EXPECT_TRUE(ListSubfolders(JoinPath(root.Path(), kMatting), true).empty());
}

// Whatever folder housekeeping is handed, it deletes only below the editor's own data folder.
TEST(Housekeeping, DeletesNothingOutsideTheEditorsDataFolder) {
    // Each path is paired with whether it counts as inside. The folder itself must give false, or
    // the whole data folder could be deleted, and ".." has to be resolved before comparing, since
    // that entry begins with the right folder yet ends in Local\Tencent.
    const std::pair<std::string, bool> paths[] = {
        {"C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data\\Cache\\matting\\job", true},
        {"C:/Users/a/AppData/Local/jianyingpro/user data/Projects/x", true},
        {"C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data", false},
        {"C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data\\", false},
        {"C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data\\..\\..\\Tencent", false},
        {"C:\\Users\\a\\AppData\\Roaming\\Tencent", false},
        {"C:\\JianyingPro\\User Data2\\x", false},
    };
    for (const auto& [path, inside] : paths) EXPECT_EQ(IsInsideEditorData(path), inside) << path;

    TempFolder roaming;
    // Tencent is a direct subfolder of the path handed over, just what a clearing would take if
    // the location were not checked.
    const std::string other = roaming.Write("Tencent/QQ/config.ini", "keep");
    FakeMainView view;
    ClearDraftBox(view, roaming.Path());
    CleanMattingCache(view, roaming.Path());
    EXPECT_EQ(ReadBytes(other), "keep");
}

TEST(FolderDelete, RefusesRootLikePaths) {
#ifdef _WIN32
    // "D:" without a separator is refused like "D:\", and leading blanks do not disguise "C:\".
    const char* paths[] = {"", "   ", "D:", "D:\\", "  C:\\", "C:/", "C:\\Windows\\.."};
#else
    const char* paths[] = {"", "   ", "/", "//", "/tmp/.."};
#endif
    for (const char* path : paths) EXPECT_TRUE(IsProtectedFolderPath(path)) << path;
    TempFolder root;
    EXPECT_FALSE(IsProtectedFolderPath(root.Path()));
}

TEST(FolderDelete, NeverFollowsLinks) {
    TempFolder root, outside;
    const std::string precious = outside.Write("precious.txt", "keep");
    root.Write("victim/file.txt", "x");
    std::error_code ec;
    std::filesystem::create_directory_symlink(ToFsPath(outside.Path()), ToFsPath(JoinPath(root.Path(), "victim/link")), ec);
    if (ec) GTEST_SKIP() << "no directory links here: " << ec.message();
    DeleteFolderTree(JoinPath(root.Path(), "victim"));
    // Checks that the link did not stop the deletion: the folder is gone, and the link with it.
    EXPECT_FALSE(IsDirectory(JoinPath(root.Path(), "victim")));
    EXPECT_EQ(ReadBytes(precious), "keep");
}

// Replaces the network and the hashing. `serve` and `body` steer the outcome, and `addresses`
// shows what was asked for.
class FakeDownloader : public Downloader {
public:
    bool Download(std::string_view address, std::string_view target) override {
        // Noted before `serve` is looked at, so a failed download counts as an attempt too.
        addresses.emplace_back(address);
        if (!serve) return false;
        // The stream is a temporary that closes at the end of this statement, so the whole body is
        // on disk before the file is hashed.
        std::ofstream(ToFsPath(target), std::ios::binary) << body;
        return true;
    }
    // Built from the file's content, so a test can write the expected digest as plain text: the
    // body "MZ probe" gives "HASH-OF-MZ probe".
    std::string Sha256OfFile(std::string_view path) override { return "HASH-OF-" + ReadBytes(std::string(path)); }
    bool serve = true;
    std::string body = "MZ probe";
    std::vector<std::string> addresses;
};

// A start that finds the tool missing says it is downloading only when it will.
TEST(ProbeTool, MissingToolMessageSaysWhatIsTrue) {
    EXPECT_EQ(MissingProbeMessage("C:\\程序", {"https://x.example/ffprobe.exe", "ab12"}), "系统组件缺失，正在下载，请稍后");
    // With either the digest or the address missing nothing can be fetched, so the message must
    // not speak of a download and names the bin folder instead.
    for (const ComponentSource& source : {ComponentSource{"https://x.example/ffprobe.exe", ""}, ComponentSource{"", "ab12"}}) {
        const std::string message = MissingProbeMessage("C:\\程序", source);
        EXPECT_EQ(message.find("正在下载"), std::string::npos) << message;
        EXPECT_NE(message.find("系统组件缺失"), std::string::npos) << message;
        EXPECT_NE(message.find(JoinPath("C:\\程序", "bin")), std::string::npos) << message;
    }
}

TEST(ProbeTool, DownloadedOnlyWhenTheDigestMatches) {
    TempFolder run;
    FakeMainView view;
    FakeDownloader net;
    const std::string tool = JoinPath(JoinPath(run.Path(), "bin"), "ffprobe.exe");
    // The cases share one run folder and their order matters: the successful one comes last,
    // because a tool already in place ends the later calls without a download.
    struct Case {
        ComponentSource source;
        bool serve;
        std::string caption;
        bool placed;
    } cases[] = {
        {{"component.example/tool/ffprobe.exe", ""}, true, "缺少组件", false},
        {{"component.example/tool/ffprobe.exe", "hash-of-wrong"}, true, "校验失败", false},
        {{"component.example/tool/ffprobe.exe", "hash-of-mz probe"}, false, "下载失败", false},
        {{"component.example/tool/ffprobe.exe", "HASH-OF-MZ probe"}, true, "组件正常", true},
    };
    for (const Case& c : cases) {
        net.serve = c.serve;
        EnsureProbeTool(view, run.Path(), c.source, net);
        EXPECT_EQ(view.texts[Control::按钮12], c.caption) << c.caption;
        EXPECT_EQ(FileExists(tool), c.placed) << c.caption;
        if (!c.placed) EXPECT_NE(view.texts[Control::编辑框_显示日志].find("ffprobe.exe"), std::string::npos);
    }
    // Four cases but three requests, as the first has no digest and is turned away before the
    // downloader is called.
    EXPECT_EQ(net.addresses.size(), 3u);  // never without a digest
    EXPECT_EQ(net.addresses.back().rfind("http://component.example/", 0), 0u);
    // Nothing half-downloaded is left behind.
    std::vector<std::string> leftovers;
    // Iterating throws if bin does not exist, so this has to come after the case that places the
    // tool.
    for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(JoinPath(run.Path(), "bin")))) {
        leftovers.push_back(FromFsPath(entry.path().filename()));
    }
    EXPECT_EQ(leftovers, std::vector<std::string>{"ffprobe.exe"});
    // Present: nothing is downloaded.
    EnsureProbeTool(view, run.Path(), {"x", "y"}, net);
    // The digest "y" does not fit the file in place, yet nothing is fetched and the caption is the
    // normal one: for a tool that is present, the source is not consulted.
    EXPECT_EQ(net.addresses.size(), 3u);
    EXPECT_EQ(view.texts[Control::按钮12], "组件正常");
}

}  // namespace
}  // namespace plemora
