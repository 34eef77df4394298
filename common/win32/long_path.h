// The form of a path handed to the Win32 file calls. A path of MAX_PATH characters or more
// (a deep host folder plus our longer temporary names) is refused by the plain calls; its
// \\?\ form is not, so such a path goes in that form: "\\?\C:\..." for a drive path,
// "\\?\UNC\server\share\..." for a share. That form takes the path literally, so its
// slashes become backslashes. A shorter path, or one that is not absolute, goes as it is.
#pragma once

#include "path.h"

#include <string>

namespace lux {

std::wstring LongPathForm(const Path& path);

}  // namespace lux
