/*
 * Registers the window classes of the programs' own windows and creates and shows their top-level
 * windows. The client size is set from the design in twips at the given DPI. The state holder is
 * passed through CreateWindowExW to the window's WM_NCCREATE.
 */
#include "window_class.h"

#include "twips.h"

namespace lux {

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    // An existing class counts as success, so later windows of the same design reuse it.
    return RegisterClassExW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateDesignWindowWithState(HINSTANCE instance, const DesignWindow& design, int dpi, void* stateHolder) {
    // COLOR_BTNFACE + 1 is the Win32 way to name a system colour as a class background brush.
    const auto background = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    if (!RegisterWindowClass(instance, design.className, design.procedure, background)) return nullptr;
    RECT outer{0, 0, TwipsToPixels(design.clientWidth, dpi), TwipsToPixels(design.clientHeight, dpi)};
    // AdjustWindowRectEx adds the frame and caption, so the client area, not the outer window,
    // gets the design size. For example, 2895 twips is 193 px at 96 DPI.
    AdjustWindowRectEx(&outer, design.style, FALSE, design.exStyle);
    return CreateWindowExW(design.exStyle, design.className, design.caption, design.style, CW_USEDEFAULT,
                           CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                           instance, stateHolder);
}

void ShowDesignWindow(HWND window) {
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

}  // namespace lux
