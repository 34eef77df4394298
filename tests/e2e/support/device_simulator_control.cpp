// The simulator's settings file and the parsing of its log.
#include "device_simulator_control.h"

#include "simulator_files.h"

#include <fstream>
#include <sstream>

namespace lux::e2e {

std::filesystem::path BuildPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return std::filesystem::path("Z:" + path).make_preferred();
    return std::filesystem::path(path).make_preferred();
}

void SetSimulatorBehaviour(const std::filesystem::path& folder, SimulatorBehaviour behaviour, double windowSeconds) {
    std::ofstream out(folder / simulator::kSettingsFileName, std::ios::binary | std::ios::trunc);
    const char* name = behaviour == SimulatorBehaviour::Window     ? "window"
                       : behaviour == SimulatorBehaviour::NoWindow ? "no-window"
                                                                   : "exit";
    out << "behaviour=" << name << "\r\nwindow_seconds=" << windowSeconds << "\r\n";
}

namespace {

std::string Unescaped(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            bytes += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

}  // namespace

std::vector<SimulatorStart> ReadSimulatorLog(const std::filesystem::path& folder) {
    std::vector<SimulatorStart> starts;
    std::ifstream in(folder / simulator::kLogFileName, std::ios::binary);
    std::string line;
    bool inEnd = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "[start]") {
            starts.emplace_back();
            inEnd = false;
            continue;
        }
        if (line == "[end]") {
            inEnd = true;
            continue;
        }
        if (starts.empty()) continue;
        SimulatorStart& start = starts.back();
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (key == "tick") (inEnd ? start.endTick : start.tick) = std::stoull(value);
        else if (key == "command_line") start.commandLine = value;
        else if (key == "switch") start.deviceSwitch = value;
        else if (key == "show") start.show = value;
        else if (key == "config.ini") start.configIni = Unescaped(value);
        else if (key == "bat_sai.txt") start.punchFileFound = value == "present";
    }
    return starts;
}

}  // namespace lux::e2e
