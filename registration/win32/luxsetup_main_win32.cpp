// luxsetup: registers the LuxOrbita clock in the host program's database. It runs once,
// from the host's folder, without a window of its own beyond the hidden application
// window "luxsetup"; the only thing the operator may see is a message box "Erro: ...".
#include "ado_connection_win32.h"
#include "operator_messages.h"
#include "registration_run.h"
#include "scramble_offset.h"
#include "wide_text_win32.h"

#include <objbase.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const wchar_t* kProgramName = L"luxsetup";
constexpr const wchar_t* kWindowClass = L"LuxOrbitaLuxsetup";

class MessageBoxMessages final : public lux::OperatorMessages {
public:
    explicit MessageBoxMessages(HWND owner) : owner_(owner) {}
    void ShowError(std::string_view text) override { Show(text, MB_ICONSTOP); }
    void ShowWarning(std::string_view text) override { Show(text, MB_ICONWARNING); }

private:
    void Show(std::string_view text, UINT icon) {
        MessageBoxW(owner_, lux::WideText(text).c_str(), kProgramName, MB_OK | icon);
    }
    HWND owner_;
};

// The hidden top-level window "luxsetup" that the program owns while it runs.
HWND CreateApplicationWindow(HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassW(&windowClass)) return nullptr;
    return CreateWindowExW(0, kWindowClass, kProgramName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
}

// The folder of the running program as the system reports it: no trailing backslash,
// except at a drive root.
std::filesystem::path ProgramDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

int RunRegistration(HINSTANCE instance) {
    const HWND window = CreateApplicationWindow(instance);
    if (!window) return EXIT_FAILURE;
    MessageBoxMessages messages(window);

    const std::optional<std::int16_t> offset = lux::ScrambleOffsetSetting(std::getenv(lux::kScrambleOffsetVariable));
    if (!offset) {
        messages.ShowError(lux::kInvalidScrambleOffsetMessage);
        return EXIT_FAILURE;
    }
    const std::filesystem::path directory = ProgramDirectory();
    if (directory.empty()) return EXIT_FAILURE;

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return EXIT_FAILURE;
    bool completed = false;
    {
        lux::AdoConnection connection;
        completed = lux::StartRegistration(directory, *offset, connection, messages);
    }
    CoUninitialize();
    DestroyWindow(window);
    return completed ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    try {
        return RunRegistration(instance);
    } catch (...) {
        // Like any failure outside the model registration: the run ends without a word.
        return EXIT_FAILURE;
    }
}
