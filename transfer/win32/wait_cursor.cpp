// The wait cursor's flag, and the refresh that makes a change show without a mouse move.
#include "wait_cursor.h"

#include <windows.h>

namespace lux {

namespace {

bool waitCursorSet = false;

// Asks the window under the mouse, when it is one of ours, to set its cursor again.
void RefreshCursorUnderMouse() {
    POINT point{};
    if (!GetCursorPos(&point)) return;
    HWND window = WindowFromPoint(point);
    if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return;
    const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(LOWORD(hit), WM_MOUSEMOVE));
}

}  // namespace

void SetWaitCursor(bool set) {
    waitCursorSet = set;
    if (set) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    RefreshCursorUnderMouse();
}

bool ShowWaitCursorIfSet() {
    if (!waitCursorSet) return false;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
}

}  // namespace lux
