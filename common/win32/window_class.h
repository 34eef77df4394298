// The window classes of the programs' own windows, registered once per process with the
// arrow as default pointer; and how such a window owns its state: its creator passes a
// std::unique_ptr<State>* as CreateWindowExW's last argument, the window takes the state
// over at WM_NCCREATE and keeps it in GWLP_USERDATA until WM_NCDESTROY.
#pragma once

#include <windows.h>

#include <memory>

namespace lux {

// Registers `className` with `procedure` and `background` (nullptr for none); true when the
// class exists afterwards, also when an earlier call registered it.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, HBRUSH background);

// The state a window of ours keeps; nullptr before WM_NCCREATE and after ReleaseWindowState.
template <class State>
State* WindowState(HWND window) {
    return reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// For WM_NCCREATE: the window takes over the state its creator passed.
template <class State>
State* AdoptWindowState(HWND window, LPARAM createParameters) {
    auto* holder = static_cast<std::unique_ptr<State>*>(reinterpret_cast<CREATESTRUCTW*>(createParameters)->lpCreateParams);
    State* state = holder->release();
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return state;
}

// For WM_NCDESTROY: the window lets go of its state, which the caller frees.
inline void ReleaseWindowState(HWND window) { SetWindowLongPtrW(window, GWLP_USERDATA, 0); }

// A top-level window of a design: its class, caption, styles and client size in twips.
struct DesignWindow {
    const wchar_t* className;
    WNDPROC procedure;
    const wchar_t* caption;
    DWORD style;
    DWORD exStyle;
    float clientWidth;  // twips
    float clientHeight;
};

// Registers the design's class (the system's button face as background) and creates the
// window, hidden, with a client area of the design's size at `dpi`; the window takes
// `state` over at WM_NCCREATE. nullptr when Windows refused the class or the window (one
// that failed WM_CREATE has already freed its state).
HWND CreateDesignWindowWithState(HINSTANCE instance, const DesignWindow& design, int dpi, void* stateHolder);

template <class State>
HWND CreateDesignWindow(HINSTANCE instance, const DesignWindow& design, int dpi, std::unique_ptr<State> state) {
    return CreateDesignWindowWithState(instance, design, dpi, &state);
}

// Shows a window made by CreateDesignWindow and paints it at once.
void ShowDesignWindow(HWND window);

}  // namespace lux
