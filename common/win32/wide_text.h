// Conversion between the UTF-8 texts of the program and the UTF-16 texts of the wide (W)
// Win32 functions. Captions, labels and messages are kept in UTF-8 in the source and
// converted only at the moment they are handed to Windows; file contents never pass here.
#pragma once

#include <string>
#include <string_view>

namespace lux {

// UTF-8 to UTF-16; an invalid byte sequence becomes U+FFFD.
std::wstring WideText(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8Text(std::wstring_view wide);

}  // namespace lux
