// Bytes read from the host's files (dz_config.ini and the characters its "-x" values decode
// to) are text in the Windows ANSI code page. This is their one way into UTF-16; our own
// texts, UTF-8 in the source, take WideText instead, and the two are never mixed.
#pragma once

#include <string>
#include <string_view>

namespace lux {

// Code-page bytes to UTF-16 through the ANSI code page (CP_ACP), one character per byte.
std::wstring WideFromCodePage(std::string_view bytes);

}  // namespace lux
