// The argument text of a Windows command line: the command line without the program's own
// name. Windows hands a program its whole command line as one text; the program's name
// comes first, either in double quotes (a path with spaces, the quotes taken literally and
// no escapes) or up to the first space or tab. The blanks after the name are not part of
// the arguments; blanks at the end are kept ("3 R " stays "3 R "). This rule is pure, so
// both builds test it; the Win32 front ends feed it GetCommandLineW().
#pragma once

#include <string_view>

namespace lux {

std::wstring_view ArgumentTextOf(std::wstring_view commandLine);

}  // namespace lux
