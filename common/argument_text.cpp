// ArgumentTextOf: skips the program's name, quoted or not, and the blanks after it.
#include "argument_text.h"

namespace lux {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring_view ArgumentTextOf(std::wstring_view commandLine) {
    std::size_t position = 0;
    if (!commandLine.empty() && commandLine.front() == L'"') {
        // The name runs to the closing quote; a name without one takes the whole line.
        const std::size_t closing = commandLine.find(L'"', 1);
        position = closing == std::wstring_view::npos ? commandLine.size() : closing + 1;
    } else {
        while (position < commandLine.size() && !IsBlank(commandLine[position])) ++position;
    }
    while (position < commandLine.size() && IsBlank(commandLine[position])) ++position;
    return commandLine.substr(position);
}

}  // namespace lux
