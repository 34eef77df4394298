// One run of a test program in a process of its own, as CTest runs it: its output captured,
// ended when its time runs out.
#pragma once

#include "test_outcome.h"

#include <filesystem>
#include <string>

namespace lux::testrun {

// Runs `program` with `arguments` (already quoted as a command line's tail) in `folder`,
// waits at most `timeoutSeconds` and ends it then. Its standard output and error go to a
// file rather than a pipe: a program the test starts inherits them and may outlive it, and
// a pipe would stay open, and its reader waiting, as long as that one runs.
TestRun RunTestProcess(const std::filesystem::path& program, const std::wstring& arguments,
                       const std::filesystem::path& folder, int timeoutSeconds);

}  // namespace lux::testrun
