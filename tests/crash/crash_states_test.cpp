// Every crash state of the sequences that write the files the host and the device program
// rely on. Each sequence runs once on the recording file system; then, for every point at
// which the run may die and every disk state that point may leave (the rules are stated in
// crash_states.h), the sequence's invariant is checked and the same command is run again
// from that state: it must end as the run without a crash ended.
//
// A sequence is one row of kSequences: the folder it starts from, the command, what must
// hold in every crash state, and how the command is run again (with what the host does
// first). A new file-writing sequence is checked by adding its row.
#include "crash_states.h"
#include "recording_file_system.h"

#include "conversion_test_files.h"
#include "port_settings.h"
#include "receive_preparation.h"
#include "send_preparation.h"
#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>

namespace lux::crash {
namespace {

const std::string kFolder = "/clock";
std::string InFolder(const std::string& name) { return kFolder + "/" + name; }

StationContext Station() {
    StationContext context;
    context.AppDirectory = AppDirectoryOf(Path(kFolder));
    context.EquipmentNumber = 12;
    context.SettingsFileName = "Config12.ini";
    context.PortNumber = 3;
    return context;
}

// Runs a command; nothing when it ended well, otherwise what it reported.
using Command = std::function<std::optional<std::string>()>;
// What must hold in a crash state, given where the run started and where it ended without
// a crash; each broken rule as a text.
using Invariant = std::function<std::vector<std::string>(const Files& start, const Files& end, const Files& state)>;
// What the host does to the folder before the command runs again.
using HostStep = std::function<Files(Files)>;

struct Rerun {
    std::string name;
    HostStep host;
};

struct Sequence {
    std::string name;
    Files start;
    Command command;
    Invariant invariant;
    std::vector<Rerun> reruns;
    // Files a crash may leave that no later run reads (none when empty).
    std::function<bool(const std::string& path)> isLitter;
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

// Each of `names` holds its bytes from the start or from the end of the run, whole (or is
// missing where it was missing there).
Invariant OldOrNew(std::vector<std::string> names) {
    return [names](const Files& start, const Files& end, const Files& state) {
        std::vector<std::string> broken;
        for (const std::string& name : names) {
            const auto Bytes = [&](const Files& files) -> std::optional<std::string> {
                const auto found = files.find(InFolder(name));
                return found == files.end() ? std::nullopt : std::optional(found->second);
            };
            if (Bytes(state) != Bytes(start) && Bytes(state) != Bytes(end)) {
                broken.push_back(name + " is neither its old nor its new content");
            }
        }
        return broken;
    };
}

HostStep Unchanged() {
    return [](Files files) { return files; };
}

// The host writes its exchange files again, as it does before every send.
HostStep ExportAgain(Files exported) {
    return [exported](Files files) {
        for (const auto& [path, bytes] : exported) files[path] = bytes;
        return files;
    };
}

// The host's next send has no exchange files at all: a converted file left behind must not
// take the place of one.
HostStep ExportNothing() {
    return [](Files files) {
        for (const char* name : {"hor_sai.txt", "fun_sai.txt", "sir_sai.txt"}) files.erase(InFolder(name));
        return files;
    };
}

const Files kHostExport = {{InFolder("hor_sai.txt"), test::kHostScheduleFile},
                           {InFolder("fun_sai.txt"), test::kHostEmployeeFile},
                           {InFolder("sir_sai.txt"), test::kHostSirenFile}};

Files With(Files files, const Files& more) {
    files.insert(more.begin(), more.end());
    return files;
}

Command SendPreparation() {
    return [] {
        NoRunEvents events;
        return PrepareSendFiles(Station(), events);
    };
}

Command SavePort(std::string port) {
    return [port]() -> std::optional<std::string> {
        test::RecordingMessages messages;
        NoRunEvents events;
        if (SavePortSettings(Station(), port, messages, events) == PortSaveResult::Saved) return std::nullopt;
        return messages.errors.empty() ? "not saved" : messages.errors.front();
    };
}

bool IsPortSettingsLeftover(const std::string& path) {
    // Config12.ini.<8 hex digits>.tmp: written beside Config12.ini under a name of its own.
    const std::string prefix = InFolder("Config12.ini.");
    return path.size() == prefix.size() + 12 && path.starts_with(prefix) && path.ends_with(".tmp");
}

const std::string kOldDeviceSettings = "COM9\r\n9600\r\n99\r\n";
const std::string kOldPunches = "0001201301010800\r\n0001201301011200\r\n";

const std::vector<Sequence> kSequences = {
    {"send preparation",
     kHostExport,
     SendPreparation(),
     OldOrNew({"hor_sai.txt", "fun_sai.txt", "sir_sai.txt"}),
     {{"the host exports again", ExportAgain(kHostExport)}, {"the host exports nothing", ExportNothing()}},
     {}},
    {"send preparation without sir_sai.txt, a converted file left before",
     {{InFolder("hor_sai.txt"), test::kHostScheduleFile},
      {InFolder("fun_sai.txt"), test::kHostEmployeeFile},
      {InFolder("LuxOrbita_sir.txt"), "0013000"}},
     SendPreparation(),
     OldOrNew({"hor_sai.txt", "fun_sai.txt", "sir_sai.txt"}),
     {{"the host exports again", ExportAgain({{InFolder("hor_sai.txt"), test::kHostScheduleFile},
                                              {InFolder("fun_sai.txt"), test::kHostEmployeeFile}})},
      {"the host exports nothing", ExportNothing()}},
     {}},
    {"receive preparation",
     {{InFolder("config.ini"), kOldDeviceSettings}, {InFolder("bat_sai.txt"), kOldPunches}},
     [] { return PrepareReceiveFiles(Station()); },
     OldOrNew({"config.ini"}),
     {{"run again", Unchanged()}},
     {}},
    {"receive preparation, first run",
     {},
     [] { return PrepareReceiveFiles(Station()); },
     OldOrNew({"config.ini"}),
     {{"run again", Unchanged()}},
     {}},
    {"send window's run",
     With({{InFolder("config.ini"), kOldDeviceSettings}}, kHostExport),
     [] { return PrepareSendRun(Station()); },
     OldOrNew({"config.ini"}),
     {{"run again", Unchanged()}},
     {}},
    {"luxport's Config12.ini",
     {{InFolder("Config12.ini"), "Porta:3\r\n"}},
     SavePort("7"),
     OldOrNew({"Config12.ini"}),
     {{"save again", Unchanged()}},
     IsPortSettingsLeftover},
    {"luxport's first Config12.ini",
     {},
     SavePort("14"),
     OldOrNew({"Config12.ini"}),
     {{"save again", Unchanged()}},
     IsPortSettingsLeftover},
};

struct Ending {
    std::optional<std::string> report;
    Files files;
};

Ending RunFrom(const Files& files, const Command& command) {
    TheFileSystem().Reset(files, {kFolder});
    Ending ending;
    ending.report = command();
    ending.files = TheFileSystem().Visible();
    return ending;
}

Files WithoutLitter(Files files, const Sequence& sequence) {
    if (sequence.isLitter) std::erase_if(files, [&](const auto& file) { return sequence.isLitter(file.first); });
    return files;
}

std::string Show(const Files& files) {
    std::string text;
    for (const auto& [path, bytes] : files) {
        text += "  " + path + ": " + testing::PrintToString(bytes) + "\n";
    }
    return text.empty() ? "  (no file)\n" : text;
}

// Every broken rule of one crash state: its invariant and each rerun.
std::vector<std::string> Check(const Sequence& sequence, const Files& end, const Files& state) {
    std::vector<std::string> broken = sequence.invariant(sequence.start, end, state);
    for (const Rerun& rerun : sequence.reruns) {
        const Ending expected = RunFrom(rerun.host(sequence.start), sequence.command);
        const Ending ended = RunFrom(rerun.host(state), sequence.command);
        if (ended.report != expected.report) {
            broken.push_back(rerun.name + ": the run reported " + ended.report.value_or("nothing"));
        }
        if (WithoutLitter(ended.files, sequence) != WithoutLitter(expected.files, sequence)) {
            broken.push_back(rerun.name + ": the run ended with\n" + Show(ended.files) + " instead of\n" +
                             Show(expected.files));
        }
    }
    return broken;
}

class CrashStates : public testing::TestWithParam<Sequence> {};

TEST_P(CrashStates, EveryStateKeepsTheFilesWholeAndRecovers) {
    const Sequence& sequence = GetParam();
    const Ending end = RunFrom(sequence.start, sequence.command);
    ASSERT_EQ(end.report, std::nullopt);
    const std::vector<Operation> log = TheFileSystem().Log();

    // The distinct states, each with the first crash point that leaves it.
    std::map<Files, std::string> states;
    const std::vector<CrashPoint> points = CrashPoints(sequence.start, log);
    for (const CrashPoint& point : points) {
        for (const Files& state : point.states) states.emplace(state, point.after);
    }

    std::size_t checked = 0;
    std::size_t failed = 0;
    for (const auto& [state, after] : states) {
        const std::vector<std::string> broken = Check(sequence, end.files, state);
        ++checked;
        if (broken.empty()) continue;
        if (++failed <= 3) {
            std::string text;
            for (const std::string& rule : broken) text += "  " + rule + "\n";
            ADD_FAILURE() << "crash after " << after << ", the disk holding\n" << Show(state) << text;
        }
    }
    std::printf("%s: %zu calls, %zu crash points, %zu crash states, %zu checked, %zu failed\n",
                sequence.name.c_str(), log.size(), points.size(), states.size(), checked, failed);
    EXPECT_EQ(checked, states.size());
    EXPECT_EQ(failed, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sequences, CrashStates, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<Sequence>& info) {
                             std::string name;
                             for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace lux::crash
