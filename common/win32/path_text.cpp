// On Windows the path's UTF-16 form is converted without the standard library's
// conversion, which throws on an unpaired surrogate.
#include "path_text.h"

#include "wide_text.h"

namespace lux {

std::string PathText(const Path& path) { return Utf8Text(path.native()); }

}  // namespace lux
