// DispatchProgramMessage, ProcessPendingMessages, RunMessageLoop, Pause and
// WaitHandlingMessages.
#include "message_loop.h"

#include <cmath>

namespace lux {

namespace {

// Handles the pending messages, keeping a WM_QUIT aside in `quit`.
void ProcessPendingMessagesKeepingQuit(std::optional<int>& quit) {
    // ProcessPendingMessages stops at each WM_QUIT, so it is called again until a pass empties the
    // queue; only the first exit code is kept.
    while (const std::optional<int> code = ProcessPendingMessages()) {
        if (!quit) quit = code;
    }
}

}  // namespace

void DispatchProgramMessage(MSG& message) {
    if (message.hwnd) {
        HWND root = GetAncestor(message.hwnd, GA_ROOT);
        // When IsDialogMessageW handles the message (Tab, arrows, Enter, Esc) it has already been
        // processed and must not be translated and dispatched again.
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
        // Messages queued behind the WM_QUIT stay in the queue for the next call.
        if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
        DispatchProgramMessage(message);
    }
    return std::nullopt;
}

int RunMessageLoop() {
    MSG message;
    BOOL result;
    while ((result = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        // GetMessageW returns -1 when it fails, and the loop ends with exit code 1 instead of
        // looping on the failure.
        if (result == -1) return 1;
        DispatchProgramMessage(message);
    }
    return static_cast<int>(message.wParam);
}

void Pause(float seconds) {
    const ULONGLONG start = GetTickCount64();
    // Not a number, or below zero, is no pause; a day is more than any caller asks for.
    const double wanted = std::isfinite(seconds) && seconds > 0 ? std::fmin(seconds, 86400.0f) : 0.0;
    // For example, 1.5 seconds gives llround(1500.0) = 1500 ms; the one-day cap keeps the DWORD
    // cast below within range.
    const ULONGLONG length = static_cast<ULONGLONG>(std::llround(wanted * 1000.0));

    std::optional<int> quit;
    for (;;) {
        ProcessPendingMessagesKeepingQuit(quit);
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (elapsed >= length) break;
        // MWMO_INPUTAVAILABLE also wakes for input that was already queued, so a message that
        // arrives between the drain and the wait is not left waiting until the timeout.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(length - elapsed), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
    // Posting the quit again after the pause lets the caller's message loop end with the same
    // code.
    if (quit) PostQuitMessage(*quit);
}

DWORD WaitHandlingMessages(HANDLE object) {
    std::optional<int> quit;
    DWORD result;
    for (;;) {
        ProcessPendingMessagesKeepingQuit(quit);
        result = MsgWaitForMultipleObjectsEx(1, &object, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // WAIT_OBJECT_0 + 1 means messages arrived; they are handled and the wait starts again.
        if (result != WAIT_OBJECT_0 + 1) break;  // the object, or a failed wait
    }
    if (quit) PostQuitMessage(*quit);
    return result;
}

}  // namespace lux
