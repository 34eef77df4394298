// No C++ exception may unwind through a Win32 frame (a window procedure called by Windows,
// or the entry point): what the standard library throws in our code (out of memory, a
// file system error) is caught at those edges. An exception in a window procedure ends the
// program's message loop with kUnexpectedFailureExitCode; RunProgramGuarded then tells the
// operator and the program ends.
#pragma once

#include <windows.h>

#include <string_view>

namespace lux {

inline constexpr int kUnexpectedFailureExitCode = 3;
inline constexpr std::string_view kUnexpectedFailureMessage =
    "Ocorreu um erro inesperado e o programa será encerrado.";

// The window procedure that runs `Handler` and stops an exception at the Win32 edge.
template <LRESULT (*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        return Handler(window, message, wParam, lParam);
    } catch (...) {
        PostQuitMessage(kUnexpectedFailureExitCode);
        if (message == WM_NCCREATE) return FALSE;  // the window is not created
        if (message == WM_CREATE) return -1;
        return 0;
    }
}

// Runs a program's startup procedure; an exception that escapes it, or an exit with
// kUnexpectedFailureExitCode, shows kUnexpectedFailureMessage with `programName` as caption.
int RunProgramGuarded(const wchar_t* programName, int (*startup)(HINSTANCE), HINSTANCE instance) noexcept;

}  // namespace lux
