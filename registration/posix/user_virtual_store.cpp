// UserVirtualStore and RunsAsSystemAccount where Windows does not virtualize anything.
#include "virtual_store.h"

namespace lux {

VirtualStore UserVirtualStore() { return {}; }

bool RunsAsSystemAccount() { return false; }

}  // namespace lux
