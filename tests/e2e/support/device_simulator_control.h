// The end-to-end tests' side of the device simulator (tools/device_simulator): installing
// it in a host folder as Luxorbita.exe, telling it how to behave, reading the record of
// its starts from its log, waiting for a record, and ending the simulators a test left.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lux::e2e {

// A path handed over by the build. A bare file name (luxsend.exe) names a file beside this
// test program, as the test kit lays the programs out, wherever it was copied to; a Unix
// path under Wine becomes one on drive Z:.
std::filesystem::path BuildPath(const std::string& path);

// The folder of this test program's .exe.
std::filesystem::path TestProgramFolder();

enum class SimulatorBehaviour { Window, NoWindow, ExitAtOnce };

// Writes the simulator's settings file into `folder`: how it behaves, how long it works
// and, with a window, how long after its start the window shows.
void SetSimulatorBehaviour(const std::filesystem::path& folder, SimulatorBehaviour behaviour, double windowSeconds,
                           double windowDelaySeconds = 0);

// Makes /b add `punchCount` numbered punches to bat_sai.txt, `punchIntervalMs` apart, rather
// than make it anew (after SetSimulatorBehaviour, whose file it adds to).
void SetSimulatorAppending(const std::filesystem::path& folder, int punchCount, int punchIntervalMs);

struct SimulatorStart {
    DWORD pid = 0;
    ULONGLONG tick = 0;       // GetTickCount64 when it started
    ULONGLONG closeTick = 0;  // just before its window was destroyed (0 before, or without one)
    ULONGLONG goneTick = 0;   // just after its window was destroyed
    ULONGLONG endTick = 0;    // when it was about to return (0 while it runs)
    std::string commandLine;
    std::string deviceSwitch;
    std::string show;                      // the show state it was given, "none" without one
    std::optional<std::string> configIni;  // the bytes of the config.ini it found
    bool punchFileFound = false;           // an old bat_sai.txt lay beside it
    int appended = 0;                      // punches=append: how many it added, once ended
    std::string stamp;                     // and the prefix of their numbers
};

// Every start recorded in the simulator's log in `folder`, in order, each with the
// records of the same process.
std::vector<SimulatorStart> ReadSimulatorLog(const std::filesystem::path& folder);

// Polls the log until `condition` holds for it or `milliseconds` have passed; the log as
// last read, or nothing when the condition never held.
std::optional<std::vector<SimulatorStart>> WaitForSimulatorLog(
    const std::filesystem::path& folder, const std::function<bool(const std::vector<SimulatorStart>&)>& condition,
    DWORD milliseconds);

// Ends every simulator of the log in `folder` that is still running, so none outlives its
// test (a 60-second window left by a failed assertion would hold every later wait).
void EndSimulators(const std::filesystem::path& folder);

}  // namespace lux::e2e
