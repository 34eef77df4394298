// Which mode the argument text of luxsend asks for.
#pragma once

#include <string_view>

namespace lux {

// True when field 2 of the argument text cut at " ", lower-cased and trimmed of spaces, is
// exactly "r" ("3 R", "3 r", "3 R "). "3", "3 x", "3 rr" and "3  R" (field 2 empty) send.
bool IsReceiveMode(std::string_view argumentText);

}  // namespace lux
