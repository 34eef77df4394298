// UserVirtualStore where Windows does not virtualize anything.
#include "virtual_store.h"

namespace lux {

VirtualStore UserVirtualStore() { return {}; }

}  // namespace lux
