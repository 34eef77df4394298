// CreateApplicationWindow: registers its class once and creates the window without
// WS_VISIBLE. It never receives input, so its procedure is the default one.
#include "application_window.h"

#include "window_class.h"

namespace lux {

namespace {

constexpr wchar_t kClassName[] = L"LuxOrbitaApplicationWindow";

}  // namespace

HWND CreateApplicationWindow(HINSTANCE instance, const wchar_t* programName) {
    if (!RegisterWindowClass(instance, kClassName, DefWindowProcW, nullptr)) return nullptr;
    return CreateWindowExW(0, kClassName, programName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
}

}  // namespace lux
