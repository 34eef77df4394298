// A path as UTF-8 text, for the messages that name a file. It never throws: a Windows file
// name that is not valid UTF-16 (an unpaired surrogate, which NTFS allows) shows U+FFFD
// where the broken character stands.
#pragma once

#include "path.h"

#include <string>

namespace lux {

std::string PathText(const Path& path);

}  // namespace lux
