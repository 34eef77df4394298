// The program's message loop, the one way a message is handed on, and the waits that keep
// the windows responsive (Pause, WaitHandlingMessages), which share it. A message for a window that
// takes keyboard navigation goes through IsDialogMessage of its top-level window first,
// so Tab moves between the controls of a plain window in their creation order.
#pragma once

#include <windows.h>

#include <optional>

namespace lux {

// Translates and dispatches one message (through IsDialogMessage where it applies).
void DispatchProgramMessage(MSG& message);

// Handles every message already queued. A WM_QUIT met on the way is taken out of the
// queue and its exit code returned; the caller must post it again (PostQuitMessage) once
// it is ready to end, or the program would not end.
std::optional<int> ProcessPendingMessages();

// Runs until WM_QUIT and returns its exit code.
int RunMessageLoop();

// Waits `seconds` while processing the program's window messages. A WM_QUIT that arrives
// meanwhile is posted again when the pause is over, so the program still ends.
void Pause(float seconds);

// Waits until `object` is signalled while processing the program's window messages, with
// a WM_QUIT kept for later like Pause. Returns what MsgWaitForMultipleObjectsEx told of the
// object (WAIT_OBJECT_0, WAIT_ABANDONED_0 or WAIT_FAILED).
DWORD WaitHandlingMessages(HANDLE object);

}  // namespace lux
