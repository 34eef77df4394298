// The device simulator: a stand-in for the clock maker's Luxorbita.exe in the end-to-end
// tests (never shipped). It records each start in its log, writes bat_sai.txt for /b, and
// keeps a top-level window titled "Luxorbita" open for the time its settings file asks,
// which is the one signal the transfer program waits on.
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

void WritePunches(const fs::path& folder) {
    std::ofstream out(folder / kPunchFileName, std::ios::binary | std::ios::trunc);
    out << kPunches;
}

// Set for /b: the punches to write before the work is over.
fs::path punchFolder;
bool writesPunches = false;

void FinishWork() {
    if (writesPunches) WritePunches(punchFolder);
    writesPunches = false;
}

LRESULT CALLBACK SimulatorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        KillTimer(window, 1);
        // The punches are complete before the window goes: that is when the caller moves on.
        FinishWork();
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void ShowWindowFor(HINSTANCE instance, double seconds) {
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
    SetTimer(window, 1, static_cast<UINT>(seconds * 1000), nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const ULONGLONG startTick = GetTickCount64();
    const fs::path folder = OwnFolder();
    const Settings settings = ReadSettings(folder);
    const std::wstring commandLine = GetCommandLineW();
    const std::string deviceSwitch = SwitchOf(commandLine);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);

    std::error_code error;
    std::string record = "[start]\r\n";
    record += "tick=" + std::to_string(startTick) + "\r\n";
    record += "command_line=" + Utf8(commandLine) + "\r\n";
    record += "switch=" + deviceSwitch + "\r\n";
    record += "show=" + ((startup.dwFlags & STARTF_USESHOWWINDOW) ? std::to_string(startup.wShowWindow) : "none") + "\r\n";
    if (fs::exists(folder / "config.ini", error)) {
        record += "config.ini=" + Escaped(ReadBytes(folder / "config.ini")) + "\r\n";
    } else {
        record += "config.ini absent\r\n";
    }
    record += std::string("bat_sai.txt=") + (fs::exists(folder / kPunchFileName, error) ? "present" : "absent") + "\r\n";
    AppendToLog(folder, record);

    punchFolder = folder;
    writesPunches = deviceSwitch == "/b" || deviceSwitch == "/B";
    if (settings.behaviour == "window") {
        ShowWindowFor(instance, settings.windowSeconds);
    } else if (settings.behaviour == "no-window") {
        Sleep(static_cast<DWORD>(settings.windowSeconds * 1000));
    }
    FinishWork();
    AppendToLog(folder, "[end]\r\ntick=" + std::to_string(GetTickCount64()) + "\r\n");
    return 0;
}
