// The batch subsystem's Win32 parts: the probe process, the system's extension rule, the download.
#include <winsock2.h>
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "batch/duration_probe.h"
#include "batch/probe_tool.h"
#include "common/atomic_file.h"
#include "common/path_names.h"
#include "editor_env/folder_delete.h"
#include "ui_driver/message_wait_win32.h"
#include "fake_main_view.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::FakeMainView;
using testing::FixturePath;
using testing::HostPathForWine;
using testing::ReadBytes;
using testing::TempFolder;

// Each test gets its own folder with a scripted program at the path ProbeToolPath gives. Answer
// sets what the next run prints, and the arguments that run received are read back from
// ffprobe-args.txt in the same bin folder.
class FixedProbe : public ::testing::Test {
protected:
    void SetUp() override {
        folder = run.Folder("程序 目录");
        CreateDirectoryTree(JoinPath(folder, "bin"));
        std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_FIXED_PROBE)), ToFsPath(ProbeToolPath(folder)));
    }
    void Answer(const std::string& text) { run.Write("程序 目录/bin/ffprobe-answer.txt", text); }
    TempFolder run;
    std::string folder;
};

TEST_F(FixedProbe, ClipPathReachesTheToolWholeAndTheDurationComesBack) {
    Answer(ReadBytes(FixturePath("ffprobe\\mp4_h264_aac.ini")));
    const std::string clip = "D:\\素材 一\\片段 😀.mp4";
    EXPECT_EQ(ProbeDuration(SystemProcessRunner(), folder, clip, {}), 10'000'000);
    const std::string args = ReadBytes(JoinPath(JoinPath(folder, "bin"), "ffprobe-args.txt"));
    EXPECT_NE(args.find("-print_format ini -show_format -show_streams -i \"" + clip + "\""), std::string::npos) << args;

    // A stream without a usable duration has to give 0 rather than an error or the value of the
    // previous run.
    Answer(ReadBytes(FixturePath("ffprobe\\mkv_stream_duration_na.ini")));
    EXPECT_EQ(ProbeDuration(SystemProcessRunner(), folder, clip, {}), 0);
}

TEST_F(FixedProbe, AStopEndsTheProbeAtOnce) {
    // The 30 s sleep is far above the 5 s bound checked below, so a probe that ignored the stop at
    // 300 ms would fail on time as well as on its result.
    Answer("sleep=30000\nduration=5.0\r\n");
    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ProbeDuration(SystemProcessRunner(), folder, "a.mp4", stop.get_token()), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    stopper.join();
    // And a probe that overruns its time limit is ended too.
    const ProcessOutput late =
        SystemProcessRunner().Run(ProbeCommandLine(folder, "a.mp4"), {}, std::chrono::milliseconds(300));
    EXPECT_FALSE(late.finished);
}

// The system's own function supplies the expected value, dot included, or an empty string where
// there is no extension. The paths cover the awkward cases: in "C:\\a.b\\c" the dot belongs to a
// folder, and in "x.my file" a space follows the dot, so both give an empty extension.
TEST(FileNamesOnWindows, ExtensionAsTheSystemFindsIt) {
    for (const char* path : {"C:\\a\\b.c.mp4", "C:\\a\\", "noext", "D:/素材/片段1.mp4", "C:\\a.b\\c", "C:\\a\\x.my file",
                             "C:\\a\\.mp4", "name.", "a.b.c", "C:\\dir.x\\file", "x. y", "片段 😀.MOV"}) {
        // PathFindExtensionW returns a pointer into this string, so the string has to outlive the
        // comparison.
        const std::wstring wide = Wide(path);
        EXPECT_EQ(FileExtensionOf(path), Narrow(PathFindExtensionW(wide.c_str()))) << path;
    }
}

// A one-file web server on the loopback address, for as long as it lives.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string body) : body_(std::move(body)) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, which lets the system choose a free one; getsockname then
        // reads back the number that Address needs.
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 4);
        int length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, because Serve uses the listening socket at once.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // Closing the listener makes the waiting accept fail, which is the only way out of Serve.
        // It has to come before the join, or the join would wait forever.
        closesocket(listener_);
        thread_.join();
        WSACleanup();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tool/ffprobe.exe"; }
    int Requests() const { return requests_; }

private:
    void Serve() {
        for (;;) {
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            char request[4096];
            // The request is read but not examined, so every path gets the same body.
            recv(client, request, sizeof request, 0);
            // Counted before the reply goes out, so a client that has its whole answer is already
            // included in Requests.
            ++requests_;
            const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                      std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
            send(client, reply.data(), static_cast<int>(reply.size()), 0);
            // Ends the sending side first, so the client sees an orderly end of the reply after
            // the last byte.
            shutdown(client, SD_SEND);
            closesocket(client);
        }
    }
    std::string body_;
    SOCKET listener_;
    int port_ = 0;
    // Raised on the server thread and read on the test's thread, hence atomic.
    std::atomic<int> requests_{0};
    std::thread thread_;
};

TEST(ProbeToolDownload, PlacedOnlyWithTheRightDigest) {
    LoopbackServer server("abc");
    constexpr const char* kSha256OfAbc = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    struct Case {
        std::string digest, caption;
        bool placed;
    } cases[] = {{"", "缺少组件", false}, {std::string(64, '0'), "校验失败", false}, {kSha256OfAbc, "组件正常", true}};
    TempFolder run;
    FakeMainView view;
    // The folder and the view carry over from case to case, so the successful one has to be last
    // for the earlier checks that no tool exists to hold.
    for (const Case& c : cases) {
        EnsureProbeTool(view, run.Path(), {server.Address(), c.digest}, SystemDownloader());
        EXPECT_EQ(view.texts[Control::按钮12], c.caption);
        EXPECT_EQ(FileExists(ProbeToolPath(run.Path())), c.placed) << c.caption;
    }
    EXPECT_EQ(ReadBytes(ProbeToolPath(run.Path())), "abc");
    // Three cases but two requests: the wrong digest is only found out after a download, while the
    // missing one stops before it.
    EXPECT_EQ(server.Requests(), 2);  // none without a digest
}

// The link sits inside the folder to be deleted and points to a second folder outside it. Both
// outcomes matter: a link left behind would keep victim from going away, and a link followed would
// take precious.txt with it.
TEST(FolderDeleteOnWindows, ADirectoryLinkIsRemovedNotFollowed) {
    TempFolder root, outside;
    const std::string precious = outside.Write("precious.txt", "keep");
    root.Write("victim\\file.txt", "x");
    const std::string link = JoinPath(root.Path(), "victim\\link");
    // Making a link needs a privilege or developer mode, so a refusal skips the test instead of
    // failing it.
    if (!CreateSymbolicLinkW(Wide(link).c_str(), Wide(outside.Path()).c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        GTEST_SKIP() << "this system makes no directory links: " << GetLastError();
    }
    DeleteFolderTree(JoinPath(root.Path(), "victim"));
    EXPECT_FALSE(IsDirectory(JoinPath(root.Path(), "victim")));
    EXPECT_EQ(ReadBytes(precious), "keep");
}


// A wait whose kernel objects could not be made, or do not work, still ends at its time and on a stop. It
// runs on a thread of its own so that a wait that never ends fails the test instead of hanging it.
TEST(MessageWait, WithoutItsEventOrTimerItStillEnds) {
    struct Case {
        const char* what;
        WaitObjectMakers makers;
    } cases[] = {
        {"no event", {[]() -> HANDLE { return nullptr; }, SystemWaitObjects().makeTimer}},
        {"no event, no timer", {[]() -> HANDLE { return nullptr; }, []() -> HANDLE { return nullptr; }}},
        {"an event that cannot be waited on", {[]() -> HANDLE { return reinterpret_cast<HANDLE>(0x7ff0); },
                                               SystemWaitObjects().makeTimer}},
    };
    // Each set of makers is tried twice: once running out its 300 ms, and once with a 10 s wait
    // that a stop cuts short after about 100 ms.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool stopEarly : {false, true}) {
            // The result stays at -1 while the wait runs, then becomes 1 if the time ran out or 0
            // if it was stopped.
            struct Shared {
                std::stop_source stop;
                std::atomic<int> result{-1};
            };
            auto shared = std::make_shared<Shared>();
            const auto start = std::chrono::steady_clock::now();
            // A detached thread can outlive this test when the wait hangs, so it holds its own
            // share of the state and its own copy of the makers, and no reference to the test's
            // locals.
            std::thread([shared, makers = c.makers, stopEarly] {
                shared->result = WaitServingMessages(stopEarly ? 10'000 : 300, shared->stop.get_token(), makers) ? 1 : 0;
            }).detach();
            if (stopEarly) {
                Sleep(100);
                shared->stop.request_stop();
            }
            // The 5 s limit lies below the 10 s wait, so a wait that misses the stop fails here
            // and cannot pass by simply running to its end.
            const bool ended = testing::PumpUntil([&] { return shared->result >= 0; }, 5000);
            ASSERT_TRUE(ended) << "the wait never ended";
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(shared->result, stopEarly ? 0 : 1);
            // The lower bound catches a wait that gives up at once because its objects failed; 290
            // instead of 300 leaves room for timer rounding.
            EXPECT_GE(took, std::chrono::milliseconds(stopEarly ? 100 : 290));
            EXPECT_LT(took, std::chrono::milliseconds(stopEarly ? 1000 : 1500));
        }
    }
}


// Saves that died half-way leave their temporary files; the next save of the same file removes them, but
// never the file of a save still under way.
TEST(AtomicFileOnWindows, AbandonedTemporaryFilesGoInUseOnesStay) {
    TempFolder folder;
    const std::string target = JoinPath(folder.Path(), "draft_content.json");
    // Both leftovers carry the target's full name followed by a marker, a number and .tmp, the
    // pattern by which the save recognises them. They differ only in the number and in whether
    // someone holds them open.
    const std::string abandoned = folder.Write("draft_content.json.plemora-111.tmp", "half");
    const std::string inUse = folder.Write("draft_content.json.plemora-222.tmp", "writing");
    // A share mode of 0 keeps everyone else from opening or deleting the file, as a save in
    // progress would. The handle stays open until WriteFileAtomically has returned, since closing
    // it earlier would turn this file into an abandoned one too.
    HANDLE held = CreateFileW(Wide(inUse).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFileAtomically(target, "{}"));
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(target), "{}");
    EXPECT_FALSE(FileExists(abandoned));
    EXPECT_TRUE(FileExists(inUse));
}

}  // namespace
}  // namespace plemora
