// The conversions between the programs' texts and the UTF-16 texts of the wide (W) Win32
// functions. Two kinds of 8-bit text meet Windows, each with its own conversion, never
// mixed: our own texts (captions, labels, messages), kept in UTF-8 in the source, take
// WideText; bytes read from the host's files (dz_config.ini, and the characters its "-x"
// values decode to) are text in the Windows ANSI code page and take WideFromCodePage.
#pragma once

#include <string>
#include <string_view>

namespace lux {

// UTF-8 to UTF-16; an invalid byte sequence becomes U+FFFD.
std::wstring WideText(std::string_view utf8);

// Code-page bytes to UTF-16 through the ANSI code page (CP_ACP), one character per byte.
std::wstring WideFromCodePage(std::string_view bytes);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8Text(std::wstring_view wide);

}  // namespace lux
