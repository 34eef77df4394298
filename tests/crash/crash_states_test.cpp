// Every crash state of the sequences that write the files the host and the device program
// rely on. Each sequence runs once on the recording file system; then, for every point at
// which the run may die and every disk state that point may leave (the rules are stated in
// crash_states.h), the sequence's invariant is checked and the same command is run again
// from that state: it must end as the run without a crash ended.
//
// A sequence is one row of kSequences: the folder it starts from, the command, what must
// hold in every crash state, and how the command is run again (with what the host does
// first). A new file-writing sequence is checked by adding its row.
//
// The journal is the one file a run never ends the same way twice: a run again adds its
// lines to those the crash left. There, recovering means that the run again keeps every
// line the crash left where it was (a torn last line as a line of its own) and adds its
// own lines after them, each whole; a rotation may drop the older journal, as it does
// without a crash.
#include "crash_states.h"
#include "recording_file_system.h"

#include "collected_punches.h"
#include "conversion_test_files.h"
#include "port_settings.h"
#include "receive_preparation.h"
#include "run_journal.h"
#include "send_preparation.h"
#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>

namespace lux::crash {
namespace {

const std::string kFolder = "/clock";
std::string InFolder(const std::string& name) { return kFolder + "/" + name; }

// The machine: the clock of every run, when the files of the start were written, and the
// process ids of the run that crashes and of the runs after it.
constexpr LocalTime kNow{2013, 1, 2, 8, 0, 0};
constexpr LocalTime kFilesWritten{2013, 1, 1, 12, 5, 9};
constexpr std::uint32_t kCrashedProcess = 4321;
constexpr std::uint32_t kNextProcess = 4322;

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
// How a run again from a crash state ended, against how the run without a crash ended;
// each broken rule as a text.
using Recovery = std::function<std::vector<std::string>(const Files& state, const Files& ended, const Files& expected)>;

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
    // How a run again must end, when not as the run without a crash ended (but for litter).
    Recovery recovery = nullptr;
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

// The files, each with its bytes (the first and last of a long file).
std::string Show(const Files& files) {
    std::string text;
    for (const auto& [path, bytes] : files) {
        const std::string shown = bytes.size() <= 400 ? testing::PrintToString(bytes)
                                                      : testing::PrintToString(bytes.substr(0, 100)) + " ... " +
                                                            testing::PrintToString(bytes.substr(bytes.size() - 200));
        text += "  " + path + ": " + shown + "\n";
    }
    return text.empty() ? "  (no file)\n" : text;
}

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

Invariant All(std::vector<Invariant> invariants) {
    return [invariants](const Files& start, const Files& end, const Files& state) {
        std::vector<std::string> broken;
        for (const Invariant& invariant : invariants) {
            for (std::string& rule : invariant(start, end, state)) broken.push_back(std::move(rule));
        }
        return broken;
    };
}

const std::string kArchive = InFolder("coletas/");
const std::string kPunchFile = InFolder("bat_sai.txt");

bool IsInArchive(const std::string& path) { return path.starts_with(kArchive) && !path.ends_with('/'); }
bool IsArchiveLeftover(const std::string& path) { return IsInArchive(path) && path.ends_with(".tmp"); }

std::optional<std::string> BytesOf(const Files& files, const std::string& path) {
    const auto found = files.find(path);
    return found == files.end() ? std::nullopt : std::optional(found->second);
}

// A punch file a collection took out of the way under a name of its own (bat_sai.txt.<hex>.old).
bool IsTakenPunchFile(const std::string& path) {
    const std::string prefix = InFolder("bat_sai.txt.");
    return path.starts_with(prefix) && path.ends_with(".old") && path.size() > prefix.size() + 4;
}

// The bytes of every punch file of the start: bat_sai.txt and those taken out of the way.
std::vector<std::string> PunchFilesOf(const Files& files) {
    std::vector<std::string> punches;
    for (const auto& [path, bytes] : files) {
        if ((path == kPunchFile || IsTakenPunchFile(path)) && !bytes.empty()) punches.push_back(bytes);
    }
    return punches;
}

// Every file of the archive under its final name holds what it held at the start, or is a
// whole copy of a punch file of the start.
Invariant ArchivedFilesWhole() {
    return [](const Files& start, const Files&, const Files& state) {
        std::vector<std::string> broken;
        const std::vector<std::string> punches = PunchFilesOf(start);
        for (const auto& [path, bytes] : state) {
            if (!IsInArchive(path) || IsArchiveLeftover(path)) continue;
            if (bytes != BytesOf(start, path) && std::find(punches.begin(), punches.end(), bytes) == punches.end()) {
                broken.push_back(path + " is not a whole copy of a punch file");
            }
        }
        return broken;
    };
}

// Every punch file's bytes of the start are still there, whole: in bat_sai.txt, in a file
// taken out of the way, or in the archive.
Invariant PunchesGoneOnlyWhenArchived() {
    return [](const Files& start, const Files&, const Files& state) -> std::vector<std::string> {
        std::vector<std::string> broken;
        for (const std::string& punches : PunchFilesOf(start)) {
            const bool kept = std::any_of(state.begin(), state.end(), [&](const auto& file) {
                const auto& [path, bytes] = file;
                const bool holder = path == kPunchFile || IsTakenPunchFile(path) ||
                                    (IsInArchive(path) && !IsArchiveLeftover(path));
                return holder && bytes == punches;
            });
            if (!kept) broken.push_back("the punches " + testing::PrintToString(punches) + " are nowhere whole");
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
        for (const ExchangeConversion& conversion : ExchangeConversions()) {
            files.erase(InFolder(std::string(conversion.files.hostFileName)));
        }
        return files;
    };
}

// The host's exchange files.
std::vector<std::string> ExchangeFileNames() {
    std::vector<std::string> names;
    for (const ExchangeConversion& conversion : ExchangeConversions()) names.emplace_back(conversion.files.hostFileName);
    return names;
}

// The host's export of every exchange file with its sample, but the one at `left`.
Files HostExport(std::optional<std::size_t> left = std::nullopt) {
    Files files;
    const std::vector<test::ExchangeFileSample> samples = test::ExchangeSamples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i != left) files[InFolder(std::string(samples[i].files.hostFileName))] = samples[i].host;
    }
    return files;
}

const Files kHostExport = HostExport();

// The last exchange file, which the host did not export this time, and the converted file
// an interrupted earlier run left of it.
const ExchangeFilePair kLastExchangeFile = ExchangeConversions().back().files;
const Files kHostExportButTheLast = HostExport(ExchangeConversions().size() - 1);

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

Command CollectionKept() {
    return [] {
        NoRunEvents events;
        KeepCollectedPunches(Station(), kNow, events);
        return std::optional<std::string>();
    };
}

bool IsPortSettingsLeftover(const std::string& path) {
    // Config12.ini.<8 hex digits>.tmp: written beside Config12.ini under a name of its own.
    const std::string prefix = InFolder("Config12.ini.");
    return path.size() == prefix.size() + 12 && path.starts_with(prefix) && path.ends_with(".tmp");
}

// The journal: a run records a few events; its lines, with a process's id.
const std::string kJournal = InFolder("luxorbita.log");
const std::string kOldJournal = InFolder("luxorbita.log.1");
const std::string kByteOrderMark = "\xEF\xBB\xBF";

const std::vector<std::pair<RunEvent, std::string>> kJournalEvents = {
    {RunEvent::Started, "luxsend.exe 12 R"},
    {RunEvent::DeviceRunEnded, "Luxorbita terminou após 42 s, código 0"},
    {RunEvent::Collected, "152 marcações, de 01/01/2013 08:00 a 02/01/2013 07:58"},
};

std::vector<std::string> JournalLines(std::uint32_t processId) {
    std::vector<std::string> lines;
    for (const auto& [event, detail] : kJournalEvents) {
        lines.push_back(JournalLine({kNow, "luxsend", 12, processId}, event, detail));
    }
    return lines;
}

Command RecordEvents() {
    return [] {
        RunJournal journal(Path(kFolder), "luxsend");
        journal.ServeClock(12);
        for (const auto& [event, detail] : kJournalEvents) journal.Record(event, detail);
        return std::optional<std::string>();
    };
}

// A journal of whole lines of an earlier run, `size` bytes with its byte order mark.
std::string EarlierJournal(std::size_t size) {
    const JournalStamp earlier{{2012, 12, 31, 17, 0, 0}, "luxsend", 12, 1000};
    const std::string line = JournalLine(earlier, RunEvent::Started, std::string(60, 'x'));
    std::string journal = kByteOrderMark;
    while (size - journal.size() >= 2 * line.size()) journal += line;
    const std::size_t bare = JournalLine(earlier, RunEvent::Started, "").size();
    return journal + JournalLine(earlier, RunEvent::Started, std::string(size - journal.size() - bare, 'y'));
}

// A journal file's lines, without their line ends, and a last line that has none (when the
// file does not end in one): the byte order mark left out.
struct JournalPiece {
    std::string text;
    bool whole = true;
    friend bool operator==(const JournalPiece&, const JournalPiece&) = default;
};

std::vector<JournalPiece> PiecesOf(const Files& files, const std::string& path) {
    std::vector<JournalPiece> pieces;
    const std::string bytes = BytesOf(files, path).value_or("");
    std::size_t start = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        pieces.push_back({bytes.substr(start, end - start), true});
    }
    if (start < bytes.size()) pieces.push_back({bytes.substr(start), false});
    return pieces;
}

// The journal's lines in the order written: the older journal's, then the journal's.
std::vector<JournalPiece> JournalOf(const Files& files) {
    std::vector<JournalPiece> pieces = PiecesOf(files, kOldJournal);
    for (JournalPiece& piece : PiecesOf(files, kJournal)) pieces.push_back(std::move(piece));
    return pieces;
}

std::vector<JournalPiece> Whole(const std::vector<std::string>& lines) {
    std::vector<JournalPiece> pieces;
    for (const std::string& line : lines) pieces.push_back({line.substr(0, line.size() - 2), true});
    return pieces;
}

bool StartsWith(const std::vector<JournalPiece>& pieces, const std::vector<JournalPiece>& start) {
    return pieces.size() >= start.size() && std::equal(start.begin(), start.end(), pieces.begin());
}

// Every line before the last is whole and none is lost but as the rules allow: the journal
// holds the lines of the start (but for the older journal's, which a rotation drops), then
// the first lines of the run, in order.
Invariant JournalLinesWhole() {
    return [](const Files& start, const Files&, const Files& state) -> std::vector<std::string> {
        const std::vector<JournalPiece> pieces = JournalOf(state);
        const std::vector<JournalPiece> run = Whole(JournalLines(kCrashedProcess));
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            if (!pieces[i].whole) return {"a torn line is followed by " + testing::PrintToString(pieces[i + 1].text)};
        }
        std::vector<JournalPiece> whole = pieces;
        if (!whole.empty() && !whole.back().whole) whole.pop_back();
        for (const std::vector<JournalPiece>& kept : {JournalOf(start), PiecesOf(start, kJournal)}) {
            if (!StartsWith(whole, kept)) continue;
            const std::vector<JournalPiece> written(whole.begin() + static_cast<std::ptrdiff_t>(kept.size()), whole.end());
            if (StartsWith(run, written)) return {};
        }
        return {"the journal's lines are not those of the start followed by the first lines of the run"};
    };
}

// The run again keeps the lines the crash left, each as a line of its own (a torn last line
// too), and adds its own, whole; a rotation may drop the older journal.
Recovery JournalRecovers() {
    return [](const Files& state, const Files& ended, const Files&) -> std::vector<std::string> {
        const std::vector<JournalPiece> pieces = JournalOf(ended);
        const std::vector<JournalPiece> run = Whole(JournalLines(kNextProcess));
        for (std::vector<JournalPiece> kept : {JournalOf(state), PiecesOf(state, kJournal)}) {
            std::vector<JournalPiece> expected = kept;
            expected.insert(expected.end(), run.begin(), run.end());
            const auto SameText = [](const JournalPiece& a, const JournalPiece& b) { return a.text == b.text; };
            if (std::equal(pieces.begin(), pieces.end(), expected.begin(), expected.end(), SameText) &&
                std::equal(run.rbegin(), run.rend(), pieces.rbegin())) {
                return {};
            }
        }
        return {"the run again ended with the journal\n" + Show(ended)};
    };
}

const std::string kOldDeviceSettings = "COM9\r\n9600\r\n99\r\n";
const std::string kOldPunches = "0001201301010800\r\n0001201301011200\r\n";

const std::vector<Sequence> kSequences = {
    {"send preparation",
     kHostExport,
     SendPreparation(),
     OldOrNew(ExchangeFileNames()),
     {{"the host exports again", ExportAgain(kHostExport)}, {"the host exports nothing", ExportNothing()}},
     {}},
    {"send preparation without " + std::string(kLastExchangeFile.hostFileName) + ", a converted file left before",
     With({{InFolder(std::string(kLastExchangeFile.convertedFileName)), "0013000"}}, kHostExportButTheLast),
     SendPreparation(),
     OldOrNew(ExchangeFileNames()),
     {{"the host exports again", ExportAgain(kHostExportButTheLast)}, {"the host exports nothing", ExportNothing()}},
     {}},
    {"receive preparation, the old bat_sai.txt not yet archived",
     {{InFolder("config.ini"), kOldDeviceSettings}, {kPunchFile, kOldPunches}},
     [] { return PrepareReceiveFiles(Station()); },
     All({OldOrNew({"config.ini"}), ArchivedFilesWhole(), PunchesGoneOnlyWhenArchived()}),
     {{"run again", Unchanged()}},
     IsArchiveLeftover},
    {"receive preparation, the old bat_sai.txt archived, another collection's copy under its name",
     {{InFolder("config.ini"), kOldDeviceSettings},
      {kPunchFile, kOldPunches},
      {kArchive, ""},
      {kArchive + "2013-01/", ""},
      {kArchive + "2013-01/bat_sai-12-20130101-120509.txt", "0001201301010700\r\n"},
      {kArchive + "2013-01/bat_sai-12-20130101-120509-2.txt", kOldPunches}},
     [] { return PrepareReceiveFiles(Station()); },
     All({OldOrNew({"config.ini"}), ArchivedFilesWhole(), PunchesGoneOnlyWhenArchived()}),
     {{"run again", Unchanged()}},
     IsArchiveLeftover},
    {"receive preparation, punch files left by a crash and by a held file",
     {{InFolder("config.ini"), kOldDeviceSettings},
      {kPunchFile, kOldPunches},
      {InFolder("bat_sai.txt.000010e0.old"), "0001201212311700\r\n"},
      {InFolder("bat_sai.txt.1a2b3c4d.old"), kOldPunches + "0001201301011300\r\n"},
      {kArchive, ""},
      {kArchive + "2013-01/", ""},
      {kArchive + "2013-01/bat_sai-03-20130101-120509.txt", "0001201212311700\r\n"}},
     [] { return PrepareReceiveFiles(Station()); },
     All({OldOrNew({"config.ini"}), ArchivedFilesWhole(), PunchesGoneOnlyWhenArchived()}),
     {{"run again", Unchanged()}},
     IsArchiveLeftover},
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
    {"the archive after a collection",
     {{InFolder("config.ini"), kOldDeviceSettings}, {kPunchFile, kOldPunches}},
     CollectionKept(),
     All({OldOrNew({"config.ini", "bat_sai.txt"}), ArchivedFilesWhole()}),
     {{"run again", Unchanged()}},
     IsArchiveLeftover},
    {"the archive after a collection, another collection's copy under its name",
     {{kPunchFile, kOldPunches},
      {kArchive, ""},
      {kArchive + "2013-01/", ""},
      {kArchive + "2013-01/bat_sai-12-20130101-120509.txt", "0001201301010700\r\n"}},
     CollectionKept(),
     All({OldOrNew({"bat_sai.txt"}), ArchivedFilesWhole()}),
     {{"run again", Unchanged()}},
     IsArchiveLeftover},
    {"the journal's first lines",
     {},
     RecordEvents(),
     JournalLinesWhole(),
     {{"run again", Unchanged()}},
     {},
     JournalRecovers()},
    {"the journal at its cap, rotated",
     {{kOldJournal, EarlierJournal(400)},
      {kJournal, EarlierJournal(kJournalCapBytes - JournalLines(kCrashedProcess).front().size())}},
     RecordEvents(),
     JournalLinesWhole(),
     {{"run again", Unchanged()}},
     {},
     JournalRecovers()},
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

Ending RunFrom(const Files& files, const Command& command, std::uint32_t processId) {
    TheFileSystem().Reset(files, {kFolder}, kFilesWritten);
    TheFileSystem().SetMachine(kNow, processId);
    Ending ending;
    ending.report = command();
    ending.files = TheFileSystem().Visible();
    return ending;
}

Files WithoutLitter(Files files, const Sequence& sequence) {
    if (sequence.isLitter) std::erase_if(files, [&](const auto& file) { return sequence.isLitter(file.first); });
    return files;
}


// Every broken rule of one crash state: its invariant and each rerun.
std::vector<std::string> Check(const Sequence& sequence, const Files& end, const Files& state) {
    std::vector<std::string> broken = sequence.invariant(sequence.start, end, state);
    for (const Rerun& rerun : sequence.reruns) {
        const Ending expected = RunFrom(rerun.host(sequence.start), sequence.command, kNextProcess);
        const Ending ended = RunFrom(rerun.host(state), sequence.command, kNextProcess);
        if (ended.report != expected.report) {
            broken.push_back(rerun.name + ": the run reported " + ended.report.value_or("nothing"));
        }
        if (sequence.recovery) {
            for (std::string& rule : sequence.recovery(state, ended.files, expected.files)) {
                broken.push_back(rerun.name + ": " + std::move(rule));
            }
        } else if (WithoutLitter(ended.files, sequence) != WithoutLitter(expected.files, sequence)) {
            broken.push_back(rerun.name + ": the run ended with\n" + Show(ended.files) + " instead of\n" +
                             Show(expected.files));
        }
    }
    return broken;
}

class CrashStates : public testing::TestWithParam<Sequence> {};

TEST_P(CrashStates, EveryStateKeepsTheFilesWholeAndRecovers) {
    const Sequence& sequence = GetParam();
    const Ending end = RunFrom(sequence.start, sequence.command, kCrashedProcess);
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
