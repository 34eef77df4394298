// The program's application window: a hidden top-level window titled with the program's
// name ("luxsend", "luxport"), created first thing at start and kept until the program
// ends. It is a real top-level window, not a message-only one, so that other programs can
// find it by its title with FindWindow: the host watches "luxsend" to learn when a
// collection has finished. It also owns the message boxes shown before any other window.
#pragma once

#include <windows.h>

namespace lux {

// Creates the hidden application window; nullptr when Windows refuses it.
HWND CreateApplicationWindow(HINSTANCE instance, const wchar_t* programName);

}  // namespace lux
