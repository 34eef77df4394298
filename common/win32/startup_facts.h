// What a program learns about itself when it starts: the folder that holds its executable
// (GetModuleFileNameW, so a folder named with accents or longer than MAX_PATH still works)
// and the argument text of its command line, the program's own name left out; and the
// environment's variables.
#pragma once

#include "path.h"

#include <string>

namespace lux {

// The folder of the running executable, as Windows reports it (no trailing separator,
// except at a drive root). Empty when Windows cannot tell.
Path ExecutableFolder();

// The command line's argument text, in UTF-8.
std::string CommandArgumentText();

// The environment variable `name` (%LOCALAPPDATA%, say); empty when it is not set.
std::wstring EnvironmentVariable(const wchar_t* name);

}  // namespace lux
