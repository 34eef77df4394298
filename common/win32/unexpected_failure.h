// No C++ exception may unwind through a Win32 frame (a window procedure called by Windows,
// or the entry point): what the standard library throws in our code (out of memory, a
// file system error) is caught at those edges. An exception in a window procedure ends the
// program's message loop with kUnexpectedFailureExitCode; RunProgramGuarded then tells the
// operator and the program ends.
#pragma once

#include "run_events.h"

#include <windows.h>

#include <exception>
#include <string_view>

namespace lux {

inline constexpr int kUnexpectedFailureExitCode = 3;
inline constexpr std::string_view kUnexpectedFailureMessage =
    "Ocorreu um erro inesperado e o programa será encerrado.";

// Keeps what can be told of the exception being handled (its what(), or its kind) for the
// run's events; the last one kept is reported when the program ends. Call it only inside a
// catch block. It allocates nothing, so it works after an out-of-memory as well.
void KeepUnexpectedFailure() noexcept;
// What KeepUnexpectedFailure kept last ("" when nothing).
std::string_view KeptUnexpectedFailure() noexcept;

// The window procedure that runs `Handler` and stops an exception at the Win32 edge.
template <LRESULT (*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        return Handler(window, message, wParam, lParam);
    } catch (...) {
        KeepUnexpectedFailure();
        PostQuitMessage(kUnexpectedFailureExitCode);
        if (message == WM_NCCREATE) return FALSE;  // the window is not created
        if (message == WM_CREATE) return -1;
        return 0;
    }
}

// A program's startup procedure: it gets the program's application window (nullptr when
// Windows refused it) and the run's events, and returns the exit code.
using ProgramStartup = int (*)(HINSTANCE instance, HWND applicationWindow, RunEvents& events);

// Runs a program's startup procedure. The application window titled `programName` comes
// first, before any file is touched: the host looks for it as soon as it has started the
// program. Then the run's journal (luxorbita.log beside the executable, begun with the
// program's name and command line; a program that cannot even make it runs without one),
// then the procedure; the application window goes when it returns. An exception that
// escapes the procedure, or an exit with kUnexpectedFailureExitCode, is journaled as
// UnexpectedFailure with what could be told of it, and shows kUnexpectedFailureMessage
// with `programName` as caption.
int RunProgramGuarded(const wchar_t* programName, ProgramStartup startup, HINSTANCE instance) noexcept;

}  // namespace lux
