// The device simulator: a stand-in for the clock maker's Luxorbita.exe in the end-to-end
// tests (never shipped). It records each start in its log, writes bat_sai.txt for /b as it
// works, and keeps a top-level window titled "Luxorbita" open for the time its settings file
// asks, shown as late as it asks: the window is the signal the transfer program waits on.
#include "simulator_files.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace lux::simulator;

struct Settings {
    std::string behaviour = "window";
    double windowSeconds = 2.0;
    double windowDelaySeconds = 0.0;
    bool appendPunches = false;
    int punchCount = 3;
    int punchIntervalMs = 0;
};

fs::path OwnFolder() {
    wchar_t name[32768];
    const DWORD length = GetModuleFileNameW(nullptr, name, 32768);
    return fs::path(std::wstring(name, length)).parent_path();
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppendToLog(const fs::path& folder, const std::string& text) {
    std::ofstream out(folder / kLogFileName, std::ios::binary | std::ios::app);
    out << text;
}

std::string Escaped(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        if (c == '\r') text += "\\r";
        else if (c == '\n') text += "\\n";
        else if (c == '\\') text += "\\\\";
        else text += c;
    }
    return text;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), needed, nullptr,
                        nullptr);
    return text;
}

Settings ReadSettings(const fs::path& folder) {
    Settings settings;
    std::ifstream in(folder / kSettingsFileName, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "behaviour") settings.behaviour = value;
        if (key == "window_seconds") settings.windowSeconds = std::atof(value.c_str());
        if (key == "window_delay_seconds") settings.windowDelaySeconds = std::atof(value.c_str());
        if (key == "punches") settings.appendPunches = value == "append";
        if (key == "punch_count") settings.punchCount = std::atoi(value.c_str());
        if (key == "punch_interval_ms") settings.punchIntervalMs = std::atoi(value.c_str());
    }
    return settings;
}

// The last blank-separated token of the command line.
std::string SwitchOf(const std::wstring& commandLine) {
    std::size_t end = commandLine.find_last_not_of(L" \t");
    if (end == std::wstring::npos) return {};
    std::size_t start = commandLine.find_last_of(L" \t", end);
    start = start == std::wstring::npos ? 0 : start + 1;
    return Utf8(commandLine.substr(start, end - start + 1));
}

// The punches of a /b run, written as the work goes on: a host that read bat_sai.txt before
// the work is done would find it incomplete. Either the file is made anew with the three
// punches of kPunchLines, or (punches=append) numbered punches are added to it one by one,
// each opened for appending with full sharing, written and closed, as some device programs
// do.
class PunchWriter {
public:
    void Begin(const fs::path& folder, const Settings& settings) {
        settings_ = settings;
        file_ = folder / kPunchFileName;
        if (!settings_.appendPunches) out_.open(file_, std::ios::binary | std::ios::trunc);
        stamp_ = std::string(1, 'd');
        stamp_ += std::to_string(GetCurrentProcessId());
        stamp_ += '.';
        stamp_ += std::to_string(GetTickCount64());
        stamp_ += '-';
        WriteNext();
    }
    void WriteNext() {
        if (settings_.appendPunches) {
            if (!file_.empty() && appended_ < settings_.punchCount) Append();
            return;
        }
        if (!out_.is_open() || next_ >= std::size(kPunchLines)) return;
        out_ << kPunchLines[next_++];
        out_.flush();
    }
    void Finish() {
        if (settings_.appendPunches) {
            while (!file_.empty() && appended_ < settings_.punchCount) {
                if (settings_.punchIntervalMs > 0) Sleep(static_cast<DWORD>(settings_.punchIntervalMs));
                Append();
            }
            return;
        }
        while (out_.is_open() && next_ < std::size(kPunchLines)) WriteNext();
        if (out_.is_open()) out_.close();
    }
    int Appended() const { return appended_; }
    const std::string& Stamp() const { return stamp_; }

private:
    // One punch "0001 01022027 0800 d<pid>.<tick>-<n>": the host reads the first 18 columns.
    void Append() {
        const std::string line = std::string(kPunchLines[0]).substr(0, 18) + " " + stamp_ +
                                 std::to_string(appended_ + 1) + "\r\n";
        HANDLE file = CreateFileW(file_.c_str(), FILE_APPEND_DATA | FILE_READ_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;  // tried again with the next punch
        // Windows puts each append whole at the end; Wine looks for the end, then writes. A
        // lock of one byte at 4 GiB, which the test's other writers take as well, keeps two
        // appends from landing at one place under Wine.
        OVERLAPPED place{};
        place.OffsetHigh = 1;
        const bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place);
        DWORD written = 0;
        if (WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size()) {
            ++appended_;
        }
        if (locked) UnlockFileEx(file, 0, 1, 0, &place);
        CloseHandle(file);
    }

    Settings settings_;
    fs::path file_;
    std::ofstream out_;
    std::size_t next_ = 0;
    int appended_ = 0;
    std::string stamp_;
};

PunchWriter punches;
fs::path logFolder;

// A log record: its header line, the process id, the tick, then `rest`.
void LogRecord(const char* header, const std::string& rest = {}) {
    AppendToLog(logFolder, std::string(header) + "\r\npid=" + std::to_string(GetCurrentProcessId()) +
                               "\r\ntick=" + std::to_string(GetTickCount64()) + "\r\n" + rest);
}

void FinishWork() { punches.Finish(); }

LRESULT CALLBACK SimulatorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        KillTimer(window, 1);
        // The punches are complete before the window goes: that is when the caller moves on.
        FinishWork();
        LogRecord("[closing]");
        DestroyWindow(window);  // under Wine this may take two seconds: activation moves on
        LogRecord("[gone]");
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void ShowWindowFor(HINSTANCE instance, double seconds, double delaySeconds) {
    if (delaySeconds > 0) Sleep(static_cast<DWORD>(delaySeconds * 1000));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = SimulatorWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"LuxOrbitaDeviceSimulator";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(windowClass.lpszClassName, L"Luxorbita", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 300, 120, nullptr, nullptr, instance, nullptr);
    if (!window) return;
    ShowWindow(window, SW_SHOWDEFAULT);  // the starter's show state, from STARTUPINFO
    punches.WriteNext();
    SetTimer(window, 1, static_cast<UINT>(seconds * 1000), nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const fs::path folder = OwnFolder();
    const Settings settings = ReadSettings(folder);
    const std::wstring commandLine = GetCommandLineW();
    const std::string deviceSwitch = SwitchOf(commandLine);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);

    std::error_code error;
    std::string record;
    record += "command_line=" + Utf8(commandLine) + "\r\n";
    record += "switch=" + deviceSwitch + "\r\n";
    record += "show=" + ((startup.dwFlags & STARTF_USESHOWWINDOW) ? std::to_string(startup.wShowWindow) : "none") + "\r\n";
    if (fs::exists(folder / "config.ini", error)) {
        record += "config.ini=" + Escaped(ReadBytes(folder / "config.ini")) + "\r\n";
    } else {
        record += "config.ini absent\r\n";
    }
    record += std::string("bat_sai.txt=") + (fs::exists(folder / kPunchFileName, error) ? "present" : "absent") + "\r\n";
    logFolder = folder;
    LogRecord("[start]", record);

    if (deviceSwitch == "/b" || deviceSwitch == "/B") punches.Begin(folder, settings);
    if (settings.behaviour == "window") {
        ShowWindowFor(instance, settings.windowSeconds, settings.windowDelaySeconds);
    } else if (settings.behaviour == "no-window") {
        Sleep(static_cast<DWORD>(settings.windowSeconds * 1000));
    }
    FinishWork();
    LogRecord("[end]", settings.appendPunches ? "appended=" + std::to_string(punches.Appended()) + "\r\nstamp=" +
                                                    punches.Stamp() + "\r\n"
                                              : std::string());
    return 0;
}
