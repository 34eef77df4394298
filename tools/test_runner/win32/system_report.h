// What a result sent back must say about where the tests ran: Windows' version and build,
// and what this process's own token allows (the test programs, which like the runner carry
// no execution level in a manifest, are started with the same).
#pragma once

#include <string>
#include <vector>

namespace lux::testrun {

// Lines for the result's header, in Portuguese: "Windows: ...", "Wine: ..." under Wine,
// "Administrador: ...", "Elevado: ...", "Virtualizado: ...", "Integridade: ...".
std::vector<std::wstring> SystemReport();

}  // namespace lux::testrun
