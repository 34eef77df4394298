#include "unexpected_failure.h"

#include "wide_text.h"

namespace lux {

int RunProgramGuarded(const wchar_t* programName, int (*startup)(HINSTANCE), HINSTANCE instance) noexcept {
    int exitCode = kUnexpectedFailureExitCode;
    try {
        exitCode = startup(instance);
    } catch (...) {
    }
    if (exitCode == kUnexpectedFailureExitCode) {
        try {
            MessageBoxW(nullptr, WideText(kUnexpectedFailureMessage).c_str(), programName,
                        MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
        } catch (...) {
        }
    }
    return exitCode;
}

}  // namespace lux
