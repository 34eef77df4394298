// The demo's stand-in for the host program and its operator on Windows: it starts the
// command lines that luxsetup registered, from the host folder (the current folder) as the
// host does, waits for the windows the host waits for, types into and clicks the programs'
// windows, and photographs them into .bmp files. One command per run:
//
//   demo_driver port <command line> <port text> <photo.bmp>
//       starts luxport, types the port into txtPORTA, photographs the window, presses
//       "Enviar" and waits for the program to end
//   demo_driver collect <command line> <window title> <photo.bmp>
//       starts luxsend in receive mode, waits for the window the host watches to come and
//       go, photographing the screen while the device program works
//   demo_driver send-open <command line> <photo.bmp or ->
//       starts luxsend in send mode and waits for its window "Envio LuxOrbita", which it
//       leaves open; prints how long the window took
//   demo_driver send-click <photo prefix>
//       clicks the send window's links one after another, each once the run before has
//       ended (links enabled again), photographing each run as <prefix>-<n>.bmp
//   demo_driver send-close     closes the send window and waits for luxsend to end
//   demo_driver wait-closed    waits, without a limit, until the send window is closed
//   demo_driver --switches     prints the device program's switch of each send action, one
//                              a line, from the top of the send window
//   demo_driver --exchange-files
//                              prints each exchange file of send mode and its converted
//                              file, "<host file> <converted file>" a line, in conversion order
//
// Each run prints what it saw, one line at a time, and ends with 0, or with 1 after a line
// on standard error saying what went wrong (a message box of the program included).
#include "path_text.h"
#include "send_actions.h"
#include "send_preparation.h"
#include "wide_text.h"
#include "window_probe.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace lux::e2e;

constexpr DWORD kStartTimeout = 30000;  // a cold Wine start takes seconds
constexpr DWORD kActionTimeout = 15000;
constexpr DWORD kRunTimeout = 120000;
constexpr wchar_t kSendCaption[] = L"Envio LuxOrbita";
constexpr wchar_t kPortCaption[] = L"Configurações";
constexpr wchar_t kDeviceTitle[] = L"Luxorbita";

void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int Fail(const std::string& line) {
    const std::string text = "demo_driver: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    return 1;
}

std::string Utf8(const std::wstring& wide) { return lux::Utf8Text(wide); }

// Starts a command line as the host does: no program path of its own, so the first token
// is found relative to the current folder. The process is left to run on its own.
std::optional<DWORD> StartCommandLine(const std::wstring& commandLine) {
    std::wstring buffer = commandLine;  // CreateProcessW may write into it
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return std::nullopt;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}

DWORD OwnerOf(HWND window) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner;
}

bool ProcessRuns(DWORD processId) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) return false;
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

bool WaitForProcessEnd(DWORD processId, DWORD milliseconds) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) return true;  // gone already
    const bool ended = WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// A message box the program shows now: its text, after which OK is pressed so the program
// can end. Nothing when it shows none.
std::optional<std::string> TakeMessageBox(DWORD processId) {
    const std::optional<MessageBoxInfo> box = WaitForMessageBox(processId, 0);
    if (!box) return std::nullopt;
    PressOk(box->handle);
    return Utf8(box->caption) + " showed the message \"" + Utf8(box->text) + "\"";
}

// --- photographs -------------------------------------------------------------------

BOOL CALLBACK AddVisibleWindow(HWND window, LPARAM area) {
    if (!IsWindowVisible(window) || IsIconic(window)) return TRUE;
    RECT rect{};
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) return TRUE;
    RECT* united = reinterpret_cast<RECT*>(area);
    if (IsRectEmpty(united)) *united = rect;
    else UnionRect(united, united, &rect);
    return TRUE;
}

// Writes the part of the screen that the programs' visible windows cover, with a margin,
// as a 24-bit .bmp: only this Wine session's windows, never the rest of a person's desktop.
bool Photograph(const std::filesystem::path& file) {
    Sleep(400);  // let the windows finish painting
    RECT area{};
    EnumWindows(AddVisibleWindow, reinterpret_cast<LPARAM>(&area));
    if (IsRectEmpty(&area)) return false;
    InflateRect(&area, 16, 16);
    const RECT screenRect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    IntersectRect(&area, &area, &screenRect);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom row first, as a .bmp file keeps it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageBytes = stride * static_cast<DWORD>(height);
    info.bmiHeader.biSizeImage = imageBytes;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool written = false;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
        GdiFlush();
        BITMAPFILEHEADER header{};
        header.bfType = 0x4D42;  // "BM"
        header.bfOffBits = sizeof header + sizeof info.bmiHeader;
        header.bfSize = header.bfOffBits + imageBytes;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
        out.write(static_cast<const char*>(bits), imageBytes);
        written = out.good();
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written;
}

void PhotographOrWarn(const std::filesystem::path& file) {
    if (!Photograph(file)) Fail("warning: no photograph " + lux::PathText(file));
}

// --- the commands ------------------------------------------------------------------

int Port(const std::wstring& commandLine, const std::wstring& portText, const std::filesystem::path& photo) {
    const std::optional<DWORD> processId = StartCommandLine(commandLine);
    if (!processId) return Fail("could not start " + Utf8(commandLine));

    HWND form = nullptr;
    WaitUntil([&] {
        form = FindTopWindow(kPortCaption);
        return (form && IsWindowVisible(form) && OwnerOf(form) == *processId) || !ProcessRuns(*processId) ||
               WaitForMessageBox(*processId, 0);
    }, kStartTimeout);
    if (const std::optional<std::string> message = TakeMessageBox(*processId)) return Fail(*message);
    if (!form || OwnerOf(form) != *processId) return Fail("the window \"Configurações\" did not open");

    HWND txtPORTA = nullptr;
    HWND cmdENVIAR = nullptr;
    for (const ControlInfo& control : ChildControls(form)) {
        if (control.className == L"Edit") txtPORTA = control.handle;
        else if (control.text == L"Enviar") cmdENVIAR = control.handle;
    }
    if (!txtPORTA || !cmdENVIAR) return Fail("the window has no port box or no button \"Enviar\"");
    Print("window \"Configurações\" open, txtPORTA shows \"" + Utf8(WindowText(txtPORTA)) + "\"");

    // Typed key by key over the whole text, as the operator would.
    SendMessageW(txtPORTA, EM_SETSEL, 0, -1);
    for (wchar_t c : portText) SendMessageW(txtPORTA, WM_CHAR, c, 1);
    if (!WaitUntil([&] { return WindowText(txtPORTA) == portText; }, kActionTimeout)) {
        return Fail("the port box shows \"" + Utf8(WindowText(txtPORTA)) + "\" after typing");
    }
    PhotographOrWarn(photo);
    Print("typed \"" + Utf8(portText) + "\" and pressed \"Enviar\"");
    ClickButton(cmdENVIAR);

    WaitUntil([&] { return !ProcessRuns(*processId) || WaitForMessageBox(*processId, 0); }, kActionTimeout);
    if (const std::optional<std::string> message = TakeMessageBox(*processId)) return Fail(*message);
    if (ProcessRuns(*processId)) return Fail("luxport did not end after \"Enviar\"");
    Print("luxport ended");
    return 0;
}

int Collect(const std::wstring& commandLine, const std::wstring& title, const std::filesystem::path& photo) {
    const ULONGLONG start = GetTickCount64();
    const std::optional<DWORD> processId = StartCommandLine(commandLine);
    if (!processId) return Fail("could not start " + Utf8(commandLine));

    // The host waits for the registered window to exist, then for it to go.
    if (!WaitForTopWindow(title, kStartTimeout)) return Fail("no window \"" + Utf8(title) + "\" appeared");
    Print("window \"" + Utf8(title) + "\" exists: collecting");
    bool photographed = false;
    bool deviceSeen = false;
    while (FindTopWindow(title)) {
        if (const std::optional<std::string> message = TakeMessageBox(*processId)) return Fail(*message);
        if (!photographed && FindTopWindow(kDeviceTitle)) {
            deviceSeen = true;
            PhotographOrWarn(photo);
            photographed = true;
        }
        if (GetTickCount64() - start > kRunTimeout) return Fail("the window \"" + Utf8(title) + "\" did not go");
        Sleep(50);
    }
    if (!deviceSeen) return Fail("the device program's window \"Luxorbita\" never showed");
    char elapsed[64];
    std::snprintf(elapsed, sizeof elapsed, "%.1f s", static_cast<double>(GetTickCount64() - start) / 1000.0);
    Print("window \"" + Utf8(title) + "\" gone after " + elapsed + ": collection over");
    return 0;
}

int SendOpen(const std::wstring& commandLine, const std::filesystem::path& photo) {
    const ULONGLONG start = GetTickCount64();
    const std::optional<DWORD> processId = StartCommandLine(commandLine);
    if (!processId) return Fail("could not start " + Utf8(commandLine));
    HWND form = nullptr;
    WaitUntil([&] {
        form = FindTopWindow(kSendCaption);
        return (form && IsWindowVisible(form)) || !ProcessRuns(*processId) || WaitForMessageBox(*processId, 0);
    }, kStartTimeout);
    if (const std::optional<std::string> message = TakeMessageBox(*processId)) return Fail(*message);
    if (!form) return Fail("the send window \"Envio LuxOrbita\" did not open");
    if (!WaitUntil([&] { return ChildControls(form).size() == 1 + lux::kSendActionCount; }, kActionTimeout)) {
        return Fail("the send window does not show its heading and a link for each of the " +
                    std::to_string(lux::kSendActionCount) + " send actions");
    }
    char elapsed[64];
    std::snprintf(elapsed, sizeof elapsed, "%.0f ms", static_cast<double>(GetTickCount64() - start));
    if (photo != L"-") PhotographOrWarn(photo);
    Print("send window \"Envio LuxOrbita\" open after " + std::string(elapsed));
    return 0;
}

struct SendWindowLinks {
    HWND form = nullptr;
    DWORD processId = 0;
    std::vector<ControlInfo> links;

    bool All(bool enabled) const {
        for (const ControlInfo& link : links) {
            if ((IsWindowEnabled(link.handle) != FALSE) != enabled) return false;
        }
        return true;
    }
};

std::optional<SendWindowLinks> FindSendWindow() {
    SendWindowLinks window;
    window.form = FindTopWindow(kSendCaption);
    if (!window.form) return std::nullopt;
    window.processId = OwnerOf(window.form);
    for (const ControlInfo& control : ChildControls(window.form)) {
        if (control.style & SS_NOTIFY) window.links.push_back(control);
    }
    if (window.links.size() != lux::kSendActionCount) return std::nullopt;
    return window;
}

int SendClick(const std::wstring& photoPrefix) {
    const std::optional<SendWindowLinks> window = FindSendWindow();
    if (!window) return Fail("no send window with a link for each of the " + std::to_string(lux::kSendActionCount) + " send actions");
    int number = 0;
    for (const ControlInfo& link : window->links) {
        ++number;
        const std::string caption = Utf8(link.text);
        const ULONGLONG click = GetTickCount64();
        ClickStatic(link.handle);
        if (!WaitUntil([&] { return window->All(false); }, kActionTimeout)) {
            return Fail("the links were not greyed after clicking \"" + caption + "\"");
        }
        if (WaitForTopWindow(kDeviceTitle, kActionTimeout)) {
            PhotographOrWarn(photoPrefix + L"-" + std::to_wstring(number) + L".bmp");
        }
        bool idle = false;
        while (!idle) {
            if (const std::optional<std::string> message = TakeMessageBox(window->processId)) return Fail(*message);
            if (!IsWindow(window->form)) return Fail("the send window closed during the run");
            if (GetTickCount64() - click > kRunTimeout) return Fail("the links did not come back");
            idle = window->All(true);
            if (!idle) Sleep(50);
        }
        if (const std::optional<std::string> message = TakeMessageBox(window->processId)) return Fail(*message);
        char elapsed[64];
        std::snprintf(elapsed, sizeof elapsed, "%.1f s", static_cast<double>(GetTickCount64() - click) / 1000.0);
        Print("clicked \"" + caption + "\": links greyed, device program ran, links back after " + elapsed);
    }
    return 0;
}

int SendClose() {
    HWND form = FindTopWindow(kSendCaption);
    if (!form) return Fail("no send window to close");
    const DWORD processId = OwnerOf(form);
    lux::e2e::CloseWindow(form);
    if (!WaitForProcessEnd(processId, kActionTimeout)) return Fail("luxsend did not end when its window closed");
    Print("send window closed, luxsend ended");
    return 0;
}

int WaitClosed() {
    HWND form = FindTopWindow(kSendCaption);
    if (!form) return 0;
    const DWORD processId = OwnerOf(form);
    WaitForProcessEnd(processId, INFINITE);
    Print("send window closed, luxsend ended");
    return 0;
}

int PrintSwitches() {
    for (const lux::SendAction& action : lux::kSendActions) Print(std::string(action.deviceSwitch));
    return 0;
}

int PrintExchangeFiles() {
    for (const lux::ExchangeConversion& conversion : lux::ExchangeConversions()) {
        Print(std::string(conversion.files.hostFileName) + " " + std::string(conversion.files.convertedFileName));
    }
    return 0;
}

int Usage() {
    return Fail("usage: demo_driver port|collect|send-open|send-click|send-close|wait-closed|--switches|--exchange-files ...");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (argc < 2) return Usage();
    const std::wstring command = argv[1];
    if (command == L"port" && argc == 5) return Port(argv[2], argv[3], argv[4]);
    if (command == L"collect" && argc == 5) return Collect(argv[2], argv[3], argv[4]);
    if (command == L"send-open" && argc == 4) return SendOpen(argv[2], argv[3]);
    if (command == L"send-click" && argc == 3) return SendClick(argv[2]);
    if (command == L"send-close" && argc == 2) return SendClose();
    if (command == L"wait-closed" && argc == 2) return WaitClosed();
    if (command == L"--switches" && argc == 2) return PrintSwitches();
    if (command == L"--exchange-files" && argc == 2) return PrintExchangeFiles();
    return Usage();
}
