// A night of many clips against the simulated editor, with the faults a night brings drawn from a seed: every row
// explained, no clip made twice, the template back, the report and the day's log whole, and the program's memory
// and handles flat (the least each checkpoint's clip held). scripts/soak runs it at 200 clips; by itself it makes 20.
//   PLEMORA_SOAK_CLIPS (20), PLEMORA_SOAK_SEED (39)
// Besides its lines for people it prints one for scripts:
//   result name=soak clips=N seed=S seconds=T clips_per_hour=R working_set_kb=A,B,C handles=A,B,C checks=ok|failed
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "app/ini_file.h"
#include "app/settings.h"
#include "app/settings_table.h"
#include "app/win32/main_window_win32.h"
#include "batch/batch_runs.h"
#include "common/file_search.h"
#include "common/local_time.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/row_statuses.h"
#include "draft_builder.h"
#include "editor_env/editor_paths.h"
#include "media/duration_probe.h"
#include "mini_media.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::HostPathForWine;
using testing::PumpUntil;
using testing::ReadBytes;
using testing::TempFolder;

int FromEnvironment(const wchar_t* name, int otherwise) {
    wchar_t value[32]{};
    const DWORD n = GetEnvironmentVariableW(name, value, 32);
    return n > 0 && n < 32 ? _wtoi(value) : otherwise;
}

// A night's share of a fault counted for 200 clips, at least one.
int Scaled(int forTwoHundred, int clips) { return std::max(1, (forTwoHundred * clips + 100) / 200); }

// The faults of one night: opens and exports by their number, counted across the editor's starts.
struct Faults {
    std::vector<int> slowOpens, hangs, lates, crashes, wrongLength;
    int heldFrom = 0, heldFor = 0;  // the report held open from the start of that clip, for so many clips

    Faults(int clips, uint32_t seed) {
        std::mt19937 draw(seed);
        const auto between = [&](int low, int high) { return low + static_cast<int>(draw() % (high - low + 1)); };
        std::set<int> opens;
        while (static_cast<int>(opens.size()) < std::min(Scaled(10, clips), clips)) opens.insert(between(1, clips));
        slowOpens.assign(opens.begin(), opens.end());
        // Exports three apart at least: a clip made again after a crash, and the clip after a time-out, are sound,
        // so that no two clips in a row time out.
        std::vector<int> taken;
        const auto exportsFor = [&](int count, std::vector<int>& into, int low, int high) {
            for (int tries = 0; static_cast<int>(into.size()) < count && tries < 100000; ++tries) {
                const int number = between(low, std::max(low, high));
                if (std::all_of(taken.begin(), taken.end(), [&](int t) { return std::abs(t - number) >= 3; }))
                    taken.push_back(number), into.push_back(number);
            }
            std::sort(into.begin(), into.end());
        };
        // The editor is first killed before the first checkpoint: what a night does once (the first restart, the
        // first picture of the screen) is in what the program holds from then on.
        exportsFor(1, crashes, 1, clips / 10 - 1);
        exportsFor(Scaled(3, clips), hangs, 2, clips - 2);
        exportsFor(Scaled(2, clips), lates, 2, clips - 2);
        exportsFor(Scaled(2, clips), crashes, 2, clips - 2);
        exportsFor(1, wrongLength, 2, clips - 2);
        std::sort(crashes.begin(), crashes.end());
        // A clip whose export hung owns the next file of the wrong length until the editor starts again: the wrong
        // product comes first, so that it is its own clip's.
        if (!hangs.empty() && !wrongLength.empty() && hangs.front() < wrongLength.front())
            std::swap(hangs.front(), wrongLength.front());
        heldFor = Scaled(20, clips);
        heldFrom = between(2, std::max(2, clips - heldFor - 1));
    }
    static std::string List(const std::vector<int>& numbers) {
        std::string text;
        for (const int n : numbers) {
            if (!text.empty()) text += ',';
            text += std::to_string(n);
        }
        return text;
    }
    std::string EditorOptions(int lateAfterMs) const {
        return "slow-open-at=" + List(slowOpens) + " hang-export-at=" + List(hangs) + " late-export-at=" + List(lates) +
               " crash-export-at=" + List(crashes) + " wrong-length-at=" + List(wrongLength) +
               " slow-open-after=6000 late-export-after=" + std::to_string(lateAfterMs);
    }
};

struct InUse {
    size_t workingSetKb = 0;
    DWORD handles = 0;
};

// This process's entries in the system's table of handles, for a system whose GetProcessHandleCount says 0 (Wine).
DWORD HandlesInTheSystemTable() {
    struct Entry {
        ULONG process;
        BYTE type, flags;
        USHORT value;
        void* object;
        ULONG access;
    };
    struct Table {
        ULONG count;
        Entry entries[1];
    };
    using Query = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return 0;
    constexpr int kSystemHandleInformation = 16;
    std::vector<char> buffer(1 << 20);
    ULONG needed = 0;
    LONG result = 0;
    while ((result = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
               static_cast<LONG>(0xC0000004) &&
           buffer.size() < (256u << 20))
        buffer.resize(buffer.size() * 2);
    if (result != 0) return 0;
    const auto* table = reinterpret_cast<const Table*>(buffer.data());
    DWORD mine = 0;
    for (ULONG i = 0; i < table->count; ++i) mine += table->entries[i].process == GetCurrentProcessId();
    return mine;
}

InUse NowInUse() {
    InUse use;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) use.workingSetKb = memory.WorkingSetSize / 1024;
    if (!GetProcessHandleCount(GetCurrentProcess(), &use.handles) || use.handles == 0)
        use.handles = HandlesInTheSystemTable();
    return use;
}

// The least a clip's time held, sampled through it: what a leak raises, unlike the moment's peaks (a picture of the
// screen being taken, a draft being read).
void KeepLeast(InUse& least, const InUse& now) {
    least.workingSetKb = least.workingSetKb == 0 ? now.workingSetKb : std::min(least.workingSetKb, now.workingSetKb);
    least.handles = least.handles == 0 ? now.handles : std::min(least.handles, now.handles);
}

// Whether `value` lies within 10 % of `first`.
bool Flat(double first, double value) { return first > 0 && std::abs(value - first) <= first * 0.10; }

// The guide's entry for a status that ended a row: it names the cause and what to do.
bool NamesItsCause(const std::string& status) {
    size_t longest = 0;
    std::string_view html;
    for (const auto& entry : status::kEntries)
        if (status.starts_with(entry.statusPrefix) && entry.statusPrefix.size() > longest)
            longest = entry.statusPrefix.size(), html = entry.html;
    return longest > 0 && !html.empty() && status != status::kFailed;
}

int Occurrences(const std::string& text, std::string_view part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        OverrideRoamingFolder(JoinPath(appData.Path(), "Roaming\\"));
        draftRoot = CurrentEditorPaths().draftRoot;
        ASSERT_TRUE(
            draftgen::WriteDraftFolder(JoinPath(draftRoot, "带货模板"), draftgen::SampleTemplate("D:/模板素材")));
        CreateDirectoryTree(JoinPath(run.Path(), "bin"));
        std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_FIXED_PROBE)), ToFsPath(ProbeToolPath(run.Path())));
        run.Write("bin\\ffprobe-answer.txt", "[format]\r\nduration=12.500000\r\n");
    }
    void TearDown() override {
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        window.reset();
        StopAllWorkers(std::chrono::seconds(5));
        EndEditors();
    }
    // As the user starts the editor: its own program, its options in a file beside it, which a restart starts again.
    void StartEditor(const std::string& options) {
        log = JoinPath(run.Path(), "editor.log");
        const std::string program = JoinPath(editorHome.Path(), "JianyingPro.exe");
        std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_SIM_EDITOR)), ToFsPath(program));
        editorHome.Write("sim-editor.options", "\xEF\xBB\xBF\"" + draftRoot + "\" \"" + output.Path() + "\" \"" + log +
                                                   "\" 0 \"" + options + "\"\r\n");
        std::wstring command = L"\"" + Wide(program) + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION editor{};
        ASSERT_TRUE(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &editor));
        CloseHandle(editor.hThread);
        CloseHandle(editor.hProcess);
        ASSERT_TRUE(PumpUntil([] { return FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro") != nullptr; }, 20000));
    }
    static void EndEditors() {
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return;
        PROCESSENTRY32W entry{sizeof entry};
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            if (_wcsicmp(entry.szExeFile, L"JianyingPro.exe") != 0) continue;
            if (const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
                TerminateProcess(process, 0);
                WaitForSingleObject(process, 5000);
                CloseHandle(process);
            }
        }
        CloseHandle(snapshot);
    }
    void OpenWindow() {
        MainWindowOptions options;
        options.runFolder = run.Path();
        options.endProcessOnClose = false;
        options.messageSink = [this](std::string_view text, std::string_view) { messages.emplace_back(text); };
        options.questionSink = [](std::string_view) { return true; };
        options.openPage = [](const std::string&) {};
        window = MainWindow::Create(GetModuleHandleW(nullptr), std::move(options));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return window->DraftsChosenAtStart(); }));
        SetWindowPos(window->Handle(), nullptr, 1450, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowTextW(window->Hwnd(Control::编辑框_单视频成品), Wide(output.Path()).c_str());
        SetWindowTextW(window->Hwnd(Control::编辑框_移动目标), Wide(used.Path()).c_str());
        SetWindowTextW(window->Hwnd(Control::编辑框_单视频素材文件夹), Wide(clips.Path()).c_str());
        Click(Control::单选框_移动目标);
        SetForegroundWindow(window->Handle());
        ASSERT_TRUE(testing::RefreshDraftList(window->Hwnd(Control::按钮13), window->Hwnd(Control::组合框_草稿箱)));
        SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(L"带货模板"));
        Click(Control::按钮8);
        ASSERT_TRUE(PumpUntil([&] {
            return WindowTextOf(window->Hwnd(Control::组合框_待替换素材)) == "D:/模板素材/模板片段.mp4";
        }));
    }
    void Click(Control control) {
        SetForegroundWindow(window->Handle());
        PumpUntil([&] { return GetForegroundWindow() == window->Handle(); }, 10000);
        SendMessageW(window->Hwnd(control), BM_CLICK, 0, 0);
    }
    std::string Cell(int row, int column) { return window->View().Cell(kSingleVideoList, row, column); }
    std::string DayLog() {
        std::string all;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(BatchLogFolder(run.Path())), ec))
            all += ReadBytes(FromFsPath(entry.path()));
        return all;
    }
    std::string DayFolder() {
        return JoinPath(BatchLogFolder(run.Path()), FormatLocalTime(std::chrono::system_clock::now(), "%Y-%m-%d"));
    }
    std::string Report() {
        std::vector<std::string> reports;
        return FindFiles(output.Path(), "批量报告-*.csv", reports, {.fullPaths = true}) == 1 ? reports[0] : "";
    }
    std::string TemplateFiles() {
        const std::string folder = JoinPath(draftRoot, "带货模板");
        return ReadBytes(JoinPath(folder, "draft_content.json")) + "|" + ReadBytes(JoinPath(folder, "draft_meta_info.json"));
    }

    TempFolder appData, run, clips, output, used, editorHome;
    std::string draftRoot, log;
    std::unique_ptr<MainWindow> window;
    std::vector<std::string> messages;
    HANDLE held = INVALID_HANDLE_VALUE;
};

TEST_F(Soak, ANightOfClipsWithItsFaultsEveryRowExplained) {
    const int count = std::max(10, FromEnvironment(L"PLEMORA_SOAK_CLIPS", 20));
    const auto seed = static_cast<uint32_t>(FromEnvironment(L"PLEMORA_SOAK_SEED", 39));
    const Faults faults(count, seed);
    constexpr int kExportLimit = 8, kOpenLimit = 20;
    IniFile settings;
    settings.Set(kBatchSection, kExportLimitKey, std::to_string(kExportLimit));
    settings.Set(kBatchSection, kOpenLimitKey, std::to_string(kOpenLimit));
    settings.Set(kBatchSection, kCloseLimitKey, "10");
    settings.Set(kBatchSection, setting::kQuitLimit.key, "5");
    settings.Set(kBatchSection, setting::kStartLimit.key, "60");
    ASSERT_TRUE(settings.Save(SettingsFile(run.Path())));
    const std::string options = faults.EditorOptions((kExportLimit + 4) * 1000);
    std::printf("soak: %d clips, seed %u\nfaults: %s; the report held from clip %d for %d clips\n", count, seed,
                options.c_str(), faults.heldFrom, faults.heldFor);
    std::fflush(stdout);
    char name[16];
    for (int n = 1; n <= count; ++n) {
        std::snprintf(name, sizeof name, "%03d.mp4", n);
        clips.Write(name, testing::MiniMp4(12.5));
    }
    StartEditor(options);
    OpenWindow();
    if (HasFatalFailure()) return;
    const std::string userTemplate = TemplateFiles();

    // Checkpoints at clips 20, 100 and 200 of 200, in proportion for a shorter night.
    const int checkpoints[] = {std::max(1, count / 10), count / 2, count};
    std::map<int, InUse> inUse;
    const auto started = std::chrono::steady_clock::now();
    HWND editor = FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro");
    SetForegroundWindow(editor);
    Click(Control::按钮9);
    ASSERT_TRUE(PumpUntil([&] { return WindowTextOf(window->Hwnd(Control::按钮9)) != "开始批量处理"; }, 10000));
    // A row has ended once the next one begins; the last, once the batch has.
    const auto ended = [&](int clip) {
        return clip < count ? !Cell(clip, 4).empty() : WindowTextOf(window->Hwnd(Control::按钮9)) == "开始批量处理";
    };
    int heldAt = -1;
    std::set<int> measured;
    auto sampled = std::chrono::steady_clock::now();
    const bool done = PumpUntil(
        [&] {
            if (std::chrono::steady_clock::now() - sampled >= std::chrono::milliseconds(200)) {
                sampled = std::chrono::steady_clock::now();
                for (const int at : checkpoints)
                    if (!measured.contains(at) && ended(at - 1) && !ended(at)) KeepLeast(inUse[at], NowInUse());
            }
            for (const int at : checkpoints)
                if (inUse.contains(at) && ended(at)) measured.insert(at);
            if (held == INVALID_HANDLE_VALUE && heldAt < 0 && ended(faults.heldFrom - 1)) {
                // As a spreadsheet program shows it: read, shared with readers only.
                held = CreateFileW(Wide(Report()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
                if (held != INVALID_HANDLE_VALUE) heldAt = faults.heldFrom;
            }
            if (held != INVALID_HANDLE_VALUE && ended(faults.heldFrom + faults.heldFor - 1)) {
                CloseHandle(held);
                held = INVALID_HANDLE_VALUE;
            }
            return ended(count);
        },
        count * 120000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(done) << DayLog();
    EXPECT_EQ(heldAt, faults.heldFrom) << "the report was never held";
    // Held, its rows waited; let go, they were all written.
    EXPECT_EQ(Occurrences(DayLog(), "报告文件暂时无法写入："), 1) << DayLog();
    EXPECT_EQ(Occurrences(DayLog(), "报告文件已补上所有行："), 1) << DayLog();
    ASSERT_EQ(window->View().RowCount(kSingleVideoList), count);
    ASSERT_EQ(inUse.size(), std::size(checkpoints));

    // Every row: made, or ended by the fault it met, in the numbers the night drew.
    const std::string report = ReadBytes(Report()), dayLog = DayLog(), editorLog = ReadBytes(log);
    std::map<std::string, int> kinds;
    std::vector<std::string> made;
    for (int row = 0; row < count; ++row) {
        const std::string clip = Cell(row, 1), status = Cell(row, 4);
        SCOPED_TRACE(std::to_string(row + 1) + " " + clip + " " + status);
        EXPECT_TRUE(status == status::kDone || NamesItsCause(status));
        kinds[status.substr(0, status.find("（"))]++;
        const std::string line = "\r\n" + std::to_string(row + 1) + "/" + std::to_string(count) + "," + clip + ",";
        const size_t at = report.find(line);
        ASSERT_NE(at, std::string::npos) << report;
        const std::string reported = report.substr(at + 2, report.find("\r\n", at + 2) - at - 2);
        EXPECT_NE(reported.find(status), std::string::npos) << reported;
        EXPECT_NE(dayLog.find("第 " + std::to_string(row + 1) + " 个视频：" + status), std::string::npos);
        if (status == status::kDone) {
            made.push_back(clip);
            const std::string product = ReadBytes(JoinPath(output.Path(), FileNameOf(clip) + ".mp4"));
            EXPECT_NE(product.find("video1=" + clip + ";"), std::string::npos) << product.size();
            EXPECT_FALSE(FileExists(clip));
            EXPECT_TRUE(FileExists(JoinPath(used.Path(), FileNameOf(clip, true))));
        } else {
            const std::string picture =
                JoinPath(DayFolder(), "第" + std::to_string(row + 1) + "个-" + FileNameOf(clip) + ".png");
            EXPECT_TRUE(FileExists(picture)) << picture;
            EXPECT_NE(reported.find("失败截图：" + picture), std::string::npos) << reported;
            EXPECT_TRUE(FileExists(clip));
        }
    }
    const int timedOut = static_cast<int>(faults.hangs.size() + faults.lates.size());
    EXPECT_EQ(kinds[std::string(status::kExportTimedOut)], timedOut);
    EXPECT_EQ(kinds[std::string(status::kWrongLength)], 1);
    EXPECT_EQ(kinds[std::string(status::kDone)], count - timedOut - 1);
    EXPECT_EQ(Occurrences(editorLog, "open slow"), static_cast<int>(faults.slowOpens.size()));

    // No clip made twice: one finished export for each made, late or wrong; no product another clip's.
    EXPECT_EQ(Occurrences(editorLog, "exported "), static_cast<int>(made.size() + faults.lates.size() + 1)) << editorLog;
    EXPECT_EQ(Occurrences(editorLog, "click export 540,406"), count + static_cast<int>(faults.crashes.size()));
    std::vector<std::string> products;
    FindFiles(output.Path(), "*.mp4", products, {.fullPaths = true});
    int asideLate = 0, asideWrong = 0, ownProducts = 0;
    for (const std::string& product : products) {
        const std::string bytes = ReadBytes(product), file = FileNameOf(product, true);
        std::string holds;
        if (const size_t video = bytes.find("video1="); video != std::string::npos)
            holds = bytes.substr(video + 7, std::min(bytes.find(';', video), bytes.size()) - video - 7);
        if (file.starts_with("超时导出-")) {
            ++asideLate;
            EXPECT_EQ(FileNameOf(holds, true), file.substr(std::string_view("超时导出-").size())) << file;
        } else if (file.starts_with("待检查-")) {
            ++asideWrong;
            EXPECT_TRUE(file.starts_with("待检查-" + FileNameOf(holds) + "-")) << file;
        } else if (!file.starts_with("遗留导出-")) {
            ++ownProducts;
            EXPECT_EQ(FileNameOf(holds, true), file) << "a product holds another clip's video";
        }
    }
    EXPECT_EQ(ownProducts, static_cast<int>(made.size()));
    EXPECT_EQ(asideLate, static_cast<int>(faults.lates.size()));
    EXPECT_EQ(asideWrong, 1);

    // The editor killed twice and brought back each time; the template as it was.
    const std::string restarted =
        "剪映已重新启动（第 " + std::to_string(faults.crashes.size()) + " 次）：剪映窗口不见了";
    EXPECT_EQ(Occurrences(editorLog, "export crashes"), static_cast<int>(faults.crashes.size()));
    EXPECT_NE(dayLog.find(restarted), std::string::npos) << dayLog;
    EXPECT_EQ(dayLog.find("（第 " + std::to_string(faults.crashes.size() + 1) + " 次）"), std::string::npos);
    EXPECT_EQ(TemplateFiles(), userTemplate);
    std::vector<std::string> left;
    EXPECT_EQ(FindFiles(JoinPath(draftRoot, "带货模板"), "*.plemora-template", left), 0u);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_FALSE(FileExists(JoinPath(output.Path(), "带货模板.mp4")));

    // The figures; the program's memory and handles flat from the first checkpoint on.
    const double perHour = count / seconds * 3600;
    std::string sets, handles;
    for (const int at : checkpoints) {
        const InUse use = inUse[at];
        std::printf("clip %d: working set %zu KB, %lu handles\n", at, use.workingSetKb,
                    static_cast<unsigned long>(use.handles));
        if (!sets.empty()) sets += ',', handles += ',';
        sets += std::to_string(use.workingSetKb);
        handles += std::to_string(use.handles);
        EXPECT_TRUE(Flat(static_cast<double>(inUse[checkpoints[0]].workingSetKb), static_cast<double>(use.workingSetKb)))
            << "working set at clip " << at;
        EXPECT_TRUE(Flat(inUse[checkpoints[0]].handles, use.handles)) << "handles at clip " << at;
    }
    std::printf("rows: %d 成功, %d 导出超时, %d 成品时长不符; %zu restarts; %.0f s, %.1f s a clip, %.0f clips an hour\n",
                kinds[std::string(status::kDone)], kinds[std::string(status::kExportTimedOut)],
                kinds[std::string(status::kWrongLength)], faults.crashes.size(), seconds, seconds / count, perHour);
    std::printf("result name=soak clips=%d seed=%u seconds=%.0f clips_per_hour=%.0f working_set_kb=%s handles=%s "
                "checks=%s\n",
                count, seed, seconds, perHour, sets.c_str(), handles.c_str(), HasFailure() ? "failed" : "ok");
    std::fflush(stdout);
}

}  // namespace
}  // namespace plemora
