// DispatchProgramMessage, ProcessPendingMessages and RunMessageLoop.
#include "message_loop.h"

namespace lux {

void DispatchProgramMessage(MSG& message) {
    if (message.hwnd) {
        HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (root && (GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && IsDialogMessageW(root, &message)) {
            return;
        }
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

std::optional<int> ProcessPendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
        DispatchProgramMessage(message);
    }
    return std::nullopt;
}

int RunMessageLoop() {
    MSG message;
    BOOL result;
    while ((result = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (result == -1) return 1;
        DispatchProgramMessage(message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace lux
