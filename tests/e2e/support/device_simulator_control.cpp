// The simulator's settings file, the parsing of its log, and the end of its processes.
#include "device_simulator_control.h"

#include "simulator_files.h"
#include "window_probe.h"

#include <fstream>
#include <sstream>

namespace lux::e2e {

// Three cases, checked in order. A path starting with '/' gets "Z:" put in front and its slashes
// turned to backslashes, so /tmp/kit/a.exe becomes Z:\tmp\kit\a.exe. A string with no '/', '\' or
// ':' is joined to the test program's folder. Anything else only gets preferred separators. An
// empty string falls into the second case and gives the folder followed by a separator.
std::filesystem::path BuildPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return std::filesystem::path("Z:" + path).make_preferred();
    if (path.find_first_of("/\\:") == std::string::npos) return TestProgramFolder() / path;
    return std::filesystem::path(path).make_preferred();
}

std::filesystem::path TestProgramFolder() {
    // The buffer starts at MAX_PATH characters and doubles whenever GetModuleFileNameW fills it
    // completely, because a truncated path comes back with a length equal to the buffer's size.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        // A length of zero means the call failed. The empty path returned then makes BuildPath's
        // bare names relative to the working folder.
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

void SetSimulatorBehaviour(const std::filesystem::path& folder, SimulatorBehaviour behaviour, double windowSeconds,
                           double windowDelaySeconds) {
    // The file is truncated, so each call replaces all earlier settings, including lines that
    // SetSimulatorAppending added. Doubles use the stream's default formatting, so 2.5 is written
    // as 2.5 and 60.0 as 60.
    std::ofstream out(folder / simulator::kSettingsFileName, std::ios::binary | std::ios::trunc);
    // Any value other than Window and NoWindow, ExitAtOnce included, is written as exit.
    const char* name = behaviour == SimulatorBehaviour::Window     ? "window"
                       : behaviour == SimulatorBehaviour::NoWindow ? "no-window"
                                                                   : "exit";
    out << "behaviour=" << name << "\r\nwindow_seconds=" << windowSeconds
        << "\r\nwindow_delay_seconds=" << windowDelaySeconds << "\r\n";
}

void SetSimulatorAppending(const std::filesystem::path& folder, int punchCount, int punchIntervalMs) {
    // Opens in append mode, so this must be called after SetSimulatorBehaviour; if it is called
    // first, the next SetSimulatorBehaviour truncates these lines away.
    std::ofstream out(folder / simulator::kSettingsFileName, std::ios::binary | std::ios::app);
    out << "punches=append\r\npunch_count=" << punchCount << "\r\npunch_interval_ms=" << punchIntervalMs << "\r\n";
}

namespace {

// A backslash followed by r or n gives CR or LF, and followed by any other character gives that
// character, so two backslashes give one. A trailing lone backslash is kept. For example, the text
// a\r\nb becomes a, CR, LF, b.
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

// The header the lines being read belong to; None before the first header.
enum class Record { None, Start, Closing, Gone, End };

// The latest start of process `pid`; nullptr when the log has none.
SimulatorStart* StartOf(std::vector<SimulatorStart>& starts, DWORD pid) {
    // Searches from the back, so when a later start reuses a process id, its records attach to the
    // newest start.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        if (it->pid == pid) return &*it;
    }
    return nullptr;
}

bool IsInFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code error;
    // Compares the two folders as file-system entries rather than as text, so differences in case
    // or separators still match. Any error, such as a folder that no longer exists, counts as not
    // in the folder.
    return std::filesystem::equivalent(file.parent_path(), folder, error);
}

}  // namespace

std::vector<SimulatorStart> ReadSimulatorLog(const std::filesystem::path& folder) {
    std::vector<SimulatorStart> starts;
    // A missing log leaves the stream failed, so the loop never runs and the result is empty.
    std::ifstream in(folder / simulator::kLogFileName, std::ios::binary);
    std::string line;
    Record record = Record::None;
    SimulatorStart* current = nullptr;  // the start the record being read belongs to
    while (std::getline(in, line)) {
        // The file is read in binary mode, so the CR of each CRLF line ending is removed here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "[start]" || line == "[closing]" || line == "[gone]" || line == "[end]") {
            record = line == "[start]"     ? Record::Start
                     : line == "[closing]" ? Record::Closing
                     : line == "[gone]"    ? Record::Gone
                                           : Record::End;
            // Each header clears the previous binding. Only [start] adds an entry; the other
            // headers find theirs through their pid line.
            current = nullptr;
            if (record == Record::Start) current = &starts.emplace_back();
            continue;
        }
        // A line without '=' has the whole line as its key and an empty value.
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (key == "pid") {
            // std::stoul throws on text that is not a number, and the exception leaves this
            // function.
            const DWORD pid = static_cast<DWORD>(std::stoul(value));
            // Under [start], current is the entry just added. Under any other header, the pid
            // selects the latest start of that process, or nullptr when none is logged, so the
            // keys that follow are skipped.
            if (record == Record::Start) current->pid = pid;
            else current = StartOf(starts, pid);
            continue;
        }
        // Keys that come before a non-start record's pid, or that follow an unmatched pid, are
        // dropped.
        if (!current) continue;
        // The same tick key fills a different field depending on the header: [start] sets tick,
        // [closing] closeTick, [gone] goneTick, and [end] (or lines before any header) endTick.
        if (key == "tick") {
            const ULONGLONG tick = std::stoull(value);
            (record == Record::Start     ? current->tick
             : record == Record::Closing ? current->closeTick
             : record == Record::Gone    ? current->goneTick
                                         : current->endTick) = tick;
        } else if (key == "command_line") current->commandLine = value;
        else if (key == "switch") current->deviceSwitch = value;
        else if (key == "show") current->show = value;
        else if (key == "config.ini") current->configIni = Unescaped(value);
        else if (key == "bat_sai.txt") current->punchFileFound = value == "present";
        else if (key == "appended") current->appended = std::stoi(value);
        else if (key == "stamp") current->stamp = value;
    }
    return starts;
}

std::optional<std::vector<SimulatorStart>> WaitForSimulatorLog(
    const std::filesystem::path& folder, const std::function<bool(const std::vector<SimulatorStart>&)>& condition,
    DWORD milliseconds) {
    std::vector<SimulatorStart> starts;
    // Each poll rereads the whole log into `starts`, so the vector returned is the read on which
    // the condition held. On a time-out the last read is discarded.
    if (!WaitUntil([&] { return condition(starts = ReadSimulatorLog(folder)); }, milliseconds)) return std::nullopt;
    return starts;
}

void EndSimulators(const std::filesystem::path& folder) {
    for (const SimulatorStart& start : ReadSimulatorLog(folder)) {
        // Starts that have an endTick have already finished. Starts without a pid line have no
        // process to open.
        if (start.endTick != 0 || start.pid == 0) continue;
        // OpenProcess fails for an id that is no longer in use or a process this one may not open,
        // and that start is skipped.
        HANDLE process = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                     start.pid);
        if (!process) continue;
        // Only the simulator itself: the process id may have gone to another program.
        wchar_t name[32768];
        // The length goes in as the buffer's capacity of 32768 characters and comes back as the
        // number of characters written.
        DWORD length = static_cast<DWORD>(std::size(name));
        if (QueryFullProcessImageNameW(process, 0, name, &length) &&
            IsInFolder(std::filesystem::path(std::wstring(name, length)), folder)) {
            // Terminates with exit code 1, then waits up to five seconds for the process to end. A
            // process slower than that is left without further waiting.
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
    }
}

}  // namespace lux::e2e
