// The end-to-end tests' side of the device simulator (tools/device_simulator): installing
// it in a host folder as Luxorbita.exe, telling it how to behave, and reading the record of
// its starts from its log.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lux::e2e {

// A path handed over by the build (a Unix path under Wine becomes one on drive Z:).
std::filesystem::path BuildPath(const std::string& path);

enum class SimulatorBehaviour { Window, NoWindow, ExitAtOnce };

// Writes the simulator's settings file into `folder`.
void SetSimulatorBehaviour(const std::filesystem::path& folder, SimulatorBehaviour behaviour, double windowSeconds);

struct SimulatorStart {
    ULONGLONG tick = 0;     // GetTickCount64 when it started
    ULONGLONG endTick = 0;  // when its work was done (0 while it runs)
    std::string commandLine;
    std::string deviceSwitch;
    std::string show;                      // the show state it was given, "none" without one
    std::optional<std::string> configIni;  // the bytes of the config.ini it found
    bool punchFileFound = false;           // an old bat_sai.txt lay beside it
};

// Every start recorded in the simulator's log in `folder`, in order.
std::vector<SimulatorStart> ReadSimulatorLog(const std::filesystem::path& folder);

}  // namespace lux::e2e
