// On POSIX a path's native form is already the bytes a message shows.
#include "path_text.h"

namespace lux {

std::string PathText(const Path& path) { return path.native(); }

}  // namespace lux
