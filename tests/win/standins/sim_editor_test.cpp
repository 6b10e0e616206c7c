// The simulated editor as the batch is to meet it: started with no arguments as the editor is, its options in the
// file beside it; its export a real MP4 of the draft's length, written over time and held meanwhile; its
// late export of another length; a crash and a hang in the middle of an export; no draft list once restarted;
// faults at numbered exports over several starts.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/file_facts.h"
#include "draft_builder.h"
#include "drafts/draft_document.h"
#include "media/export_check.h"
#include "media/media_duration.h"
#include "mini_media.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::HostPathForWine;
using testing::PumpFor;
using testing::PumpUntil;
using testing::ReadBytes;
using testing::TempFolder;

class SimEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy of its own, for the options file beside it.
        std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_SIM_EDITOR)), ToFsPath(exe));
        const std::string draft = JoinPath(drafts.Path(), "带货模板");
        ASSERT_TRUE(draftgen::WriteDraftFolder(draft, draftgen::SampleTemplate("D:/模板素材")));
        DraftDocument content;
        content.LoadFile(JoinPath(draft, "draft_content.json"));
        draftUs = content.GetInt64("//duration");
        ASSERT_GT(draftUs, 0);
    }
    void TearDown() override { End(); }

    // `again`: as started again after a first start, which left its marker.
    void Start(const std::string& options, bool again = false) {
        End();
        std::filesystem::remove(ToFsPath(log));
        if (!again) std::filesystem::remove(ToFsPath(JoinPath(home.Path(), "sim-editor.started")));
        home.Write("sim-editor.options", "\xEF\xBB\xBF\"" + drafts.Path() + "\" \"" + exports.Path() + "\" \"" + log +
                                             "\" 0 \"" + options + "\"\r\n");
        std::wstring command = L"\"" + Wide(exe) + L"\"";
        STARTUPINFOW startup{sizeof startup};
        ASSERT_TRUE(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &editor));
        ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find("ready") != std::string::npos; }, 20000));
    }
    void End() {
        if (!editor.hProcess) return;
        TerminateProcess(editor.hProcess, 0);
        WaitForSingleObject(editor.hProcess, 5000);
        CloseHandle(editor.hProcess);
        CloseHandle(editor.hThread);
        editor = {};
    }
    static int Occurrences(const std::string& text, std::string_view part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
        return n;
    }
    bool Ended(int millis) { return WaitForSingleObject(editor.hProcess, static_cast<DWORD>(millis)) == WAIT_OBJECT_0; }

    // The editor's visible window of this width, as its windows differ by size.
    HWND Window(int width) {
        struct Search {
            DWORD process;
            int width;
            HWND found;
        } search{editor.dwProcessId, width, nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                auto& s = *reinterpret_cast<Search*>(param);
                DWORD process = 0;
                GetWindowThreadProcessId(hwnd, &process);
                RECT rect{};
                if (process == s.process && IsWindowVisible(hwnd) && GetWindowRect(hwnd, &rect) &&
                    rect.right - rect.left == s.width)
                    s.found = hwnd;
                return s.found == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND WaitForWindow(int width) {
        HWND found = nullptr;
        PumpUntil([&] { return (found = Window(width)) != nullptr; }, 20000);
        return found;
    }
    static void ClickAt(HWND hwnd, int x, int y) { PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

    // Opens the draft, its export dialog, and starts the export, as the batch does.
    void StartExport() {
        HWND list = WaitForWindow(864);
        ASSERT_NE(list, nullptr) << ReadBytes(log);
        ClickAt(list, 288, 286);
        HWND editing = WaitForWindow(1280);
        ASSERT_NE(editing, nullptr) << ReadBytes(log);
        SetForegroundWindow(editing);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == editing; }, 10000));
        for (const auto& [key, flags] :
             {std::pair<BYTE, DWORD>{VK_CONTROL, 0}, {'E', 0}, {'E', KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}})
            keybd_event(key, 0, flags, 0);
        HWND dialog = WaitForWindow(600);
        ASSERT_NE(dialog, nullptr) << ReadBytes(log);
        ClickAt(dialog, 540, 406);
    }

    TempFolder home, drafts, exports;
    const std::string exe = JoinPath(home.Path(), "sim-editor.exe"), log = JoinPath(home.Path(), "editor.log");
    const std::string product = JoinPath(exports.Path(), "带货模板.mp4");
    int64_t draftUs = 0;
    PROCESS_INFORMATION editor{};
};

// While it is written the file is there but held, and no MP4 yet; then it is the draft's length (or the late
// export's own), with what the export found in the draft at its very end. A late export's file can be made long
// before it lands.
TEST_F(SimEditor, ExportsARealMp4OfTheDraftsLengthWrittenOverTime) {
    struct Case {
        const char* options;
        int64_t lengthUs;  // 0: the draft's
        int madeMs;        // how long before it is finished its file is there, at least
    } cases[] = {{"export-ms=1500", 0, 200},
                 {"late-first-export=1500 late-first-export-length-ms=3250", 3'250'000, 200},
                 {"late-first-export=5500 late-first-export-made-ms=5000", 0, 4500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::filesystem::remove(ToFsPath(product));
        ASSERT_NO_FATAL_FAILURE(Start(c.options));
        const auto started = std::chrono::system_clock::now();
        ASSERT_NO_FATAL_FAILURE(StartExport());
        bool seenHeld = false, seenIncomplete = false;
        std::optional<std::chrono::steady_clock::time_point> seen;
        ASSERT_TRUE(PumpUntil(
            [&] {
                if (ReadBytes(log).find("exported 带货模板") != std::string::npos) return true;
                if (FileExists(product)) {
                    if (!seen) seen = std::chrono::steady_clock::now();
                    seenHeld = seenHeld || !OpensWithoutWriters(product);
                    seenIncomplete =
                        seenIncomplete || ReadIsoMediaFile(product).outcome != MediaDuration::Outcome::Read;
                }
                return false;
            },
            20000))
            << ReadBytes(log);
        EXPECT_TRUE(seenHeld);
        EXPECT_TRUE(seenIncomplete);
        ASSERT_TRUE(seen.has_value());
        EXPECT_GE(std::chrono::steady_clock::now() - *seen, std::chrono::milliseconds(c.madeMs));
        EXPECT_TRUE(OpensWithoutWriters(product));
        const int64_t expectedUs = c.lengthUs != 0 ? c.lengthUs : draftUs;
        const ExportCheck check = CheckExport(product, expectedUs, kExportToleranceUs, started);
        EXPECT_EQ(check.outcome, ExportCheck::Outcome::Ours) << check.problem;
        EXPECT_EQ(check.foundUs, expectedUs);
        // Made long before it landed, it is older than an export started a second before it did.
        const auto justBefore = std::chrono::system_clock::now() - std::chrono::seconds(1);
        EXPECT_EQ(CheckExport(product, expectedUs, kExportToleranceUs, justBefore).outcome,
                  c.madeMs > 3000 ? ExportCheck::Outcome::Older : ExportCheck::Outcome::Ours);
        const std::string bytes = ReadBytes(product);
        EXPECT_TRUE(testing::NoteOfMiniMp4(bytes).starts_with("draft=带货模板;video1=")) << bytes;
        EXPECT_TRUE(bytes.ends_with(";duration=" + std::to_string(draftUs))) << bytes.substr(bytes.size() - 80);
    }
}

// A crash ends the process with its export half written; a hang leaves it running, its windows unanswering and
// the file held. Both in the second export: the first is made as ever.
TEST_F(SimEditor, CrashesOrHangsInTheMiddleOfTheKthExport) {
    struct Case {
        const char* options;
        const char* logged;
        bool ends;
    } cases[] = {{"export-ms=1000 crash-at-export=2", "export crashes", true},
                 {"export-ms=1000 hang-at-export=2", "export stops answering", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::filesystem::remove(ToFsPath(product));
        ASSERT_NO_FATAL_FAILURE(Start(c.options));
        ASSERT_NO_FATAL_FAILURE(StartExport());
        ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find("exported 带货模板") != std::string::npos; }, 20000))
            << ReadBytes(log);
        EXPECT_EQ(ReadIsoMediaFile(product).durationUs, draftUs);
        // The batch closes the editing window and export dialog before the next clip.
        for (const int width : {600, 1280}) PostMessageW(Window(width), WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !Window(1280) && !Window(600); }, 10000));
        const auto second = std::chrono::system_clock::now();
        ASSERT_NO_FATAL_FAILURE(StartExport());
        ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find(c.logged) != std::string::npos; }, 20000))
            << ReadBytes(log);
        EXPECT_EQ(Ended(3000), c.ends);
        HWND list = Window(864);
        if (c.ends) {
            DWORD code = 0;
            GetExitCodeProcess(editor.hProcess, &code);
            EXPECT_EQ(code, 0xC0000005u);
            EXPECT_TRUE(OpensWithoutWriters(product));
        } else {
            ASSERT_NE(list, nullptr);
            DWORD_PTR answer = 0;
            EXPECT_EQ(SendMessageTimeoutW(list, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0);
            EXPECT_FALSE(OpensWithoutWriters(product));
        }
        const ExportCheck check = CheckExport(product, draftUs, kExportToleranceUs, second);
        EXPECT_EQ(check.outcome, ExportCheck::Outcome::Unreadable);
        EXPECT_NE(check.problem.find("不完整"), std::string::npos) << check.problem;
        EXPECT_EQ(ReadBytes(log).find("exported 带货模板", ReadBytes(log).find("exported 带货模板") + 1),
                  std::string::npos);
        // Started again, as a batch brings it back, it exports soundly.
        ASSERT_NO_FATAL_FAILURE(Start(c.options, true));
        for (int n = 0; n < 2; ++n) {
            ASSERT_NO_FATAL_FAILURE(StartExport());
            ASSERT_TRUE(PumpUntil([&] { return Occurrences(ReadBytes(log), "exported 带货模板") == n + 1; }, 20000))
                << ReadBytes(log);
            for (const int width : {600, 1280}) PostMessageW(Window(width), WM_CLOSE, 0, 0);
            ASSERT_TRUE(PumpUntil([&] { return !Window(1280) && !Window(600); }, 10000));
        }
        EXPECT_EQ(ReadBytes(log).find(c.logged), std::string::npos);
    }
}

// Faults by their number, counted across starts: a slow open, a hung export, a product of 2 s, a crash, and after
// the restart the fifth export late and the sixth sound.
TEST_F(SimEditor, FaultsAtNumberedExportsCountAcrossStarts) {
    const std::string options =
        "export-ms=800 slow-open-at=2 slow-open-after=2500 hang-export-at=2 wrong-length-at=3 crash-export-at=4 "
        "late-export-at=5 late-export-after=2000";
    const auto closeWindows = [&] {
        for (const int width : {600, 1280}) PostMessageW(Window(width), WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !Window(1280) && !Window(600); }, 10000));
    };
    const auto exported = [&](int n) {
        return PumpUntil([&] { return Occurrences(ReadBytes(log), "exported 带货模板") == n; }, 20000);
    };
    ASSERT_NO_FATAL_FAILURE(Start(options));
    ASSERT_NO_FATAL_FAILURE(StartExport());
    ASSERT_TRUE(exported(1)) << ReadBytes(log);
    EXPECT_EQ(ReadIsoMediaFile(product).durationUs, draftUs);
    EXPECT_EQ(ReadBytes(log).find("open slow"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(closeWindows());

    std::filesystem::remove(ToFsPath(product));
    ASSERT_NO_FATAL_FAILURE(StartExport());
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find("export hangs") != std::string::npos; }, 20000));
    EXPECT_EQ(Occurrences(ReadBytes(log), "open slow"), 1) << ReadBytes(log);
    ASSERT_NO_FATAL_FAILURE(closeWindows());

    ASSERT_NO_FATAL_FAILURE(StartExport());
    ASSERT_TRUE(exported(2)) << ReadBytes(log);
    EXPECT_EQ(ReadIsoMediaFile(product).durationUs, 2'000'000);
    ASSERT_NO_FATAL_FAILURE(closeWindows());

    ASSERT_NO_FATAL_FAILURE(StartExport());
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find("export crashes") != std::string::npos; }, 20000));
    EXPECT_TRUE(Ended(5000));

    ASSERT_NO_FATAL_FAILURE(Start(options, true));
    std::filesystem::remove(ToFsPath(product));
    ASSERT_NO_FATAL_FAILURE(StartExport());
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find("export late") != std::string::npos; }, 20000));
    ASSERT_TRUE(exported(1)) << ReadBytes(log);
    EXPECT_EQ(ReadIsoMediaFile(product).durationUs, draftUs);
    ASSERT_NO_FATAL_FAILURE(closeWindows());
    ASSERT_NO_FATAL_FAILURE(StartExport());
    ASSERT_TRUE(exported(2)) << ReadBytes(log);
    const std::string after = ReadBytes(log);
    for (const char* fault : {"open slow", "export hangs", "export crashes"})
        EXPECT_EQ(after.find(fault), std::string::npos) << fault << "\n" << after;
    EXPECT_EQ(Occurrences(after, "export late"), 1) << after;
}

// Started again, it shows no draft list and never does; without the option a restart is as the first start.
TEST_F(SimEditor, NoDraftListAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(Start("no-list-after-restart"));
    EXPECT_NE(WaitForWindow(864), nullptr) << ReadBytes(log);
    ASSERT_NO_FATAL_FAILURE(Start("no-list-after-restart", true));
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find("ready, no list") != std::string::npos; }, 20000));
    PumpFor(3000);
    EXPECT_EQ(Window(864), nullptr);
    EXPECT_FALSE(Ended(0));
    ASSERT_NO_FATAL_FAILURE(Start(""));
    EXPECT_NE(WaitForWindow(864), nullptr) << ReadBytes(log);
}

}  // namespace
}  // namespace plemora
