// The soak driver: for a given time, several luxsend.exe runs at once in one host folder,
// collections and send-window runs mixed, against the device simulator adding punches to
// bat_sai.txt quickly, while a writer of its own adds a punch now and then. Then one last
// collection, and the count:
//
//   soak_driver <host folder> <luxsend.exe> <device simulator .exe> <seconds> [<runs at once>]
//
// prints, one a line, "collections: N", "punches written: N", "punches lost: N" (written,
// but in no archived file and not in bat_sai.txt), "torn journal lines: N" (a line of
// luxorbita.log or luxorbita.log.1 that is not one whole journal line) and "runs that
// failed: N" (a run that showed a message, ended with another code than 0, or did not
// end), and ends with 1 when a punch was lost or a journal line torn, 2 when it could not
// start.
#include "device_simulator_control.h"
#include "program_run.h"
#include "simulator_files.h"
#include "transfer/conversion_test_files.h"
#include "window_probe.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace lux::e2e;

constexpr wchar_t kSendCaption[] = L"Envio LuxOrbita";
constexpr DWORD kRunTimeout = 120000;
constexpr char kWriterTag[] = "w-";

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct Tally {
    std::atomic<int> collections{0};
    std::atomic<int> sends{0};
    std::atomic<int> failed{0};
    std::mutex mutex;
    std::vector<std::string> failures;

    void Fail(const std::string& what) {
        ++failed;
        std::lock_guard lock(mutex);
        failures.push_back(what);
    }
};

// Answers every message box of `pid` with OK; true when there was one.
bool AnswerMessages(DWORD pid, std::string& seen) {
    bool any = false;
    while (const std::optional<MessageBoxInfo> box = WaitForMessageBox(pid, 0)) {
        any = true;
        seen += " [message]";
        PressOk(box->handle);
        Sleep(50);
    }
    return any;
}

// Waits for a run to end, answering its message boxes; false when it failed.
bool WaitForRun(ProgramRun& run, std::string& seen) {
    bool message = false;
    const ULONGLONG deadline = GetTickCount64() + kRunTimeout;
    while (!run.WaitForExit(100)) {
        message |= AnswerMessages(run.ProcessId(), seen);
        if (GetTickCount64() > deadline) {
            run.Terminate();
            seen += " [did not end]";
            return false;
        }
    }
    const std::optional<DWORD> code = run.ExitCode();
    if (code != DWORD{0}) seen += " [exit code " + (code ? std::to_string(*code) : std::string("?")) + "]";
    return !message && code == DWORD{0};
}

void Collect(const fs::path& luxsend, int clock, Tally& tally) {
    ProgramRun run(luxsend, std::to_wstring(clock) + L" R");
    std::string seen;
    const bool ended = run.Started() && WaitForRun(run, seen);
    ++tally.collections;
    if (!ended) tally.Fail("luxsend " + std::to_string(clock) + " R:" + seen);
}

// The send window of process `pid`, with its links; nothing while it is not there.
struct SendWindow {
    HWND form = nullptr;
    std::vector<HWND> links;
};

BOOL CALLBACK FindSendWindowOfProcess(HWND window, LPARAM parameter) {
    auto* wanted = reinterpret_cast<std::pair<DWORD, HWND>*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == wanted->first && IsWindowVisible(window) && WindowText(window) == kSendCaption) {
        wanted->second = window;
        return FALSE;
    }
    return TRUE;
}

std::optional<SendWindow> FindSendWindowOf(DWORD pid) {
    std::pair<DWORD, HWND> search{pid, nullptr};
    EnumWindows(FindSendWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    if (!search.second) return std::nullopt;
    SendWindow window{search.second, {}};
    for (const ControlInfo& control : ChildControls(window.form)) {
        if (control.style & SS_NOTIFY) window.links.push_back(control.handle);
    }
    if (window.links.empty()) return std::nullopt;
    return window;
}

bool LinksEnabled(const SendWindow& window, bool enabled) {
    for (HWND link : window.links) {
        if ((IsWindowEnabled(link) != FALSE) != enabled) return false;
    }
    return true;
}

// One send-window run: the window opened, one of its links clicked, the run waited for
// (the links greyed, then back), the window closed.
void SendOnce(const fs::path& luxsend, int clock, std::size_t linkIndex, Tally& tally) {
    ProgramRun run(luxsend, std::to_wstring(clock));
    std::string seen;
    bool ok = run.Started();
    std::optional<SendWindow> window;
    if (ok) {
        ok = WaitUntil([&] { return (window = FindSendWindowOf(run.ProcessId())).has_value() || run.HasExited(); },
                       kRunTimeout) &&
             window;
        if (!ok) seen += " [no send window]";
    }
    if (ok) {
        const HWND link = window->links[linkIndex % window->links.size()];
        ClickStatic(link);
        // The links grey while the device program runs (waiting for the folder's lock too).
        WaitUntil([&] { return LinksEnabled(*window, false) || run.HasExited(); }, 10000);
        const ULONGLONG deadline = GetTickCount64() + kRunTimeout;
        while (!LinksEnabled(*window, true) && !run.HasExited() && GetTickCount64() < deadline) {
            if (AnswerMessages(run.ProcessId(), seen)) ok = false;
            Sleep(50);
        }
        if (AnswerMessages(run.ProcessId(), seen)) ok = false;
        if (IsWindow(window->form)) lux::e2e::CloseWindow(window->form);
    }
    if (run.Started() && !WaitForRun(run, seen)) ok = false;
    ++tally.sends;
    if (!ok) tally.Fail("luxsend " + std::to_string(clock) + ":" + seen);
}

// Adds a punch "0001 01022027 0800 w-<n>" now and then (every 1 to 20 ms: often enough
// that a collection that loses what is added while it takes the file away shows it within
// a minute), each by opening bat_sai.txt for appending with full sharing, one write, and
// closing it.
class Writer {
public:
    explicit Writer(fs::path file) : file_(std::move(file)), thread_([this] { Run(); }) {}
    ~Writer() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int Written() const { return written_; }

private:
    void Run() {
        std::minstd_rand random(GetCurrentProcessId());
        while (!stop_) {
            const std::string line = "0001 01022027 0800 " + std::string(kWriterTag) + std::to_string(written_ + 1) + "\r\n";
            HANDLE file = CreateFileW(file_.c_str(), FILE_APPEND_DATA | FILE_READ_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                // The device simulator's lock around each append: Wine's appends are a look
                // at the end, then a write, where Windows puts each whole at the end.
                OVERLAPPED place{};
                place.OffsetHigh = 1;
                const bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place);
                DWORD written = 0;
                if (WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                    written == line.size()) {
                    ++written_;
                }
                if (locked) UnlockFileEx(file, 0, 1, 0, &place);
                CloseHandle(file);
            }
            Sleep(1 + random() % 20);
        }
    }

    fs::path file_;
    std::atomic<bool> stop_{false};
    std::atomic<int> written_{0};
    std::thread thread_;
};

// The numbers of the punches "<...> <prefix><n>" in the lines of `bytes`.
void NumbersIn(const std::string& bytes, const std::string& prefix, std::set<int>& numbers) {
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t at = line.find(" " + prefix);
        if (at == std::string::npos) continue;
        const std::string number = line.substr(at + 1 + prefix.size());
        if (!number.empty() && number.size() < 9 && number.find_first_not_of("0123456789") == std::string::npos) {
            numbers.insert(std::stoi(number));
        }
    }
}

// Every punch kept: the lines of every archived file and of bat_sai.txt.
std::string KeptPunches(const fs::path& host) {
    std::string kept = ReadBytes(host / "bat_sai.txt");
    if (fs::exists(host / "coletas")) {
        for (const auto& entry : fs::recursive_directory_iterator(host / "coletas")) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt") {
                kept += '\n';
                kept += ReadBytes(entry.path());
            }
        }
    }
    return kept;
}

int Lost(const std::string& kept, const std::string& prefix, int written) {
    std::set<int> numbers;
    NumbersIn(kept, prefix, numbers);
    int lost = 0;
    for (int n = 1; n <= written; ++n) lost += numbers.count(n) == 0;
    return lost;
}

// Lines of a journal file that are not one whole journal line: the byte order mark, then
// "aaaa-mm-dd hh:mm:ss | program | relógio NN | pid N | kind | detail" and CR LF, each.
int TornLines(const fs::path& file) {
    if (!fs::is_regular_file(file)) return 0;
    static const std::regex whole(
        R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \| (luxsend|luxport|luxsetup) \| relógio (\d{2}|--) \| pid \d+ \| [^|]+ \| [^\r\n]*$)");
    std::string_view rest;
    const std::string bytes = ReadBytes(file);
    rest = bytes;
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    int torn = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string line(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        if (end == std::string_view::npos || !std::regex_match(line, whole)) {
            ++torn;
            std::fprintf(stderr, "torn: %s\n", line.substr(0, 200).c_str());
        }
    }
    return torn;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "soak_driver <host folder> <luxsend.exe> <device simulator .exe> <seconds> [<runs at once>]\n");
        return 2;
    }
    const fs::path host = argv[1];
    const double seconds = _wtof(argv[4]);
    const int workers = argc == 6 ? std::max(3, _wtoi(argv[5])) : 3;
    std::error_code error;
    fs::create_directories(host, error);
    fs::copy_file(argv[2], host / "luxsend.exe", fs::copy_options::overwrite_existing, error);
    if (error) return 2;
    fs::copy_file(argv[3], host / "Luxorbita.exe", fs::copy_options::overwrite_existing, error);
    if (error) return 2;
    // What the host exports for the send window's actions, and each clock's port.
    for (const lux::test::ExchangeFileSample& sample : lux::test::kExchangeFileSamples) {
        WriteBytes(host / std::string(sample.files.hostFileName), sample.host);
    }
    for (int clock = 3; clock < 3 + workers; ++clock) {
        WriteBytes(host / ("Config" + std::string(clock < 10 ? "0" : "") + std::to_string(clock) + ".ini"),
                   "Porta:" + std::to_string(clock) + "\r\n");
    }
    // The device program works a fifth of a second and adds 10 punches 5 ms apart.
    SetSimulatorBehaviour(host, SimulatorBehaviour::Window, 0.2);
    SetSimulatorAppending(host, 10, 5);

    Tally tally;
    const fs::path luxsend = host / "luxsend.exe";
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    Writer writer(host / "bat_sai.txt");
    std::vector<std::thread> runs;
    for (int worker = 0; worker < workers; ++worker) {
        runs.emplace_back([&, worker] {
            const int clock = 3 + worker;
            for (std::size_t round = 0; GetTickCount64() < end; ++round) {
                // Two collections for each send-window run, the runs of the workers out of step.
                if ((round + static_cast<std::size_t>(worker)) % 3 == 2) {
                    SendOnce(luxsend, clock, round + static_cast<std::size_t>(worker), tally);
                } else {
                    Collect(luxsend, clock, tally);
                }
            }
        });
    }
    for (std::thread& run : runs) run.join();
    writer.Stop();
    // The last collection takes whatever is left, a file an earlier one could not take included.
    Collect(luxsend, 3, tally);
    EndSimulators(host);

    const std::string kept = KeptPunches(host);
    int written = writer.Written();
    int lost = Lost(kept, kWriterTag, writer.Written());
    for (const SimulatorStart& start : ReadSimulatorLog(host)) {
        if (start.stamp.empty()) continue;
        written += start.appended;
        lost += Lost(kept, start.stamp, start.appended);
    }
    const int torn = TornLines(host / "luxorbita.log") + TornLines(host / "luxorbita.log.1");
    for (const std::string& failure : tally.failures) std::fprintf(stderr, "failed: %s\n", failure.c_str());
    std::fprintf(stderr, "send-window runs: %d\n", tally.sends.load());
    std::printf("collections: %d\n", tally.collections.load());
    std::printf("punches written: %d\n", written);
    std::printf("punches lost: %d\n", lost);
    std::printf("torn journal lines: %d\n", torn);
    std::printf("runs that failed: %d\n", tally.failed.load());
    std::fflush(stdout);
    return lost > 0 || torn > 0 ? 1 : 0;
}
