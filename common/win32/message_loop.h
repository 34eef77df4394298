// The program's message loop, and the one way a message is handed on, shared by the main
// loop and by the waits that keep the windows responsive. A message for a window that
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

}  // namespace lux
