// A function of a Windows DLL that a program needs only now and then, such as the shell's
// ShellExecuteExW, which luxsend calls only when the device program asks for an
// administrator. A DLL the program imports is loaded and initialised before its first line
// runs, and the shell brings a dozen others with it: all of that would come before the
// host can see the window "luxsend". Looked up here, the DLL is loaded from the system
// folder by its full path the first time the function is needed, and stays loaded.
#pragma once

#include <windows.h>

namespace lux {

// The function `name` of the system DLL `dll` (a file name, "shell32.dll"); nullptr when
// either cannot be found.
FARPROC SystemDllFunction(const wchar_t* dll, const char* name);

template <class Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(SystemDllFunction(dll, name)));
}

}  // namespace lux
