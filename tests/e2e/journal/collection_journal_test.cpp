// luxsend.exe's collections under Wine, read back from what they leave for a support person:
// the journal luxorbita.log beside the programs and the punch archive coletas\. The host
// must see what it saw before: bat_sai.txt as the device program wrote it, no window.
#include "e2e/faults/faulty_host.h"
#include "journal_reading.h"
#include "simulator_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lux::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kPunchSummary[] = "bat_sai.txt: 3 marcações, de 01/02/2027 08:00 a 28/02/2027 17:59";
constexpr char kOldCopiedBefore[] = "bat_sai.txt anterior ainda não estava no arquivo de coletas; copiado para ";

// What a collection's run ended with, seen from the host.
struct Collection {
    DWORD pid = 0;
    std::optional<DWORD> exitCode;
    std::vector<std::string> messages;  // the boxes it showed, each answered with OK
};

// Waits for a started `luxsend N R` to end, answering any message box.
Collection WaitForCollection(ProgramRun& run) {
    Collection collection;
    collection.pid = run.ProcessId();
    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (!run.WaitForExit(100) && GetTickCount64() < deadline) {
        if (const std::optional<MessageBoxInfo> box = WaitForMessageBox(run.ProcessId(), 0)) {
            collection.messages.push_back(Utf8(box->text));
            PressOk(box->handle);
        }
    }
    collection.exitCode = run.ExitCode();
    return collection;
}

Collection Collect(const FaultyHost& host, const std::wstring& arguments) {
    auto run = host.Start(arguments);
    return WaitForCollection(*run);
}

// The lines of one collection of clock `clock`: its start with its command line, the device
// program started with /b, how the wait on it ended, the collection's receipt, and only
// warnings after it; every line of luxsend and of this process, within [from, to].
void ExpectCollectionStory(const std::vector<JournalEntry>& lines, const std::string& clock, DWORD pid,
                           const std::string& from, const std::string& to) {
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].kind, Kind(RunEvent::Started));
    EXPECT_EQ(lines[0].detail, "luxsend " + std::to_string(std::stoi(clock)) + " R");
    EXPECT_EQ(lines[0].clock, "--") << "the clock's number is not known before the command line is read";
    EXPECT_EQ(lines[1].kind, Kind(RunEvent::DeviceStarted));
    EXPECT_EQ(lines[1].detail, "Luxorbita.exe /b");
    EXPECT_EQ(lines[2].kind, Kind(RunEvent::DeviceRunEnded));
    EXPECT_EQ(lines[2].detail.rfind("a janela Luxorbita fechou; janela vista após ", 0), 0u) << lines[2].detail;
    EXPECT_EQ(lines[3].kind, Kind(RunEvent::Collected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].kind + " | " + lines[i].detail);
        if (i >= 4) {
            EXPECT_EQ(lines[i].kind, Kind(RunEvent::Warning)) << "after the receipt only its warnings";
        }
        if (i >= 1) {
            EXPECT_EQ(lines[i].clock, clock);
        }
        EXPECT_EQ(lines[i].program, "luxsend");
        EXPECT_EQ(lines[i].pid, pid);
        EXPECT_GE(lines[i].time, from);
        EXPECT_LE(lines[i].time, to);
    }
}

TEST(CollectionJournal, TellsTheWholeRunInOrderAndKeepsAByteForByteCopyOfThePunches) {
    FaultyHost host;
    const fs::path folder = host.folder().path();
    SetSimulatorBehaviour(folder, SimulatorBehaviour::Window, 1);

    const std::string from = JournalTimeNow();
    const Collection collection = Collect(host, L"3 R");
    const std::string to = JournalTimeNow();
    ASSERT_EQ(collection.exitCode, 0u);
    EXPECT_TRUE(collection.messages.empty()) << "a receipt's warning is written, never shown: " << collection.messages[0];

    // bat_sai.txt is the host's to read: as the device program wrote it.
    const std::string punches = test::ReadBytes(host / "bat_sai.txt");
    EXPECT_EQ(punches, simulator::kPunches);
    const std::string archivedName = ArchivedName(3, LastWritten(host / "bat_sai.txt"));
    EXPECT_EQ(ArchivedFiles(folder), (std::map<std::string, std::string>{{archivedName, punches}}));

    const Journal journal = ReadJournal(host / "luxorbita.log");
    ASSERT_TRUE(journal.exists);
    EXPECT_TRUE(journal.startsWithByteOrderMark);
    EXPECT_TRUE(journal.malformed.empty()) << journal.malformed[0];
    ExpectCollectionStory(journal.entries, "03", collection.pid, from, to);
    ASSERT_GE(journal.entries.size(), 4u);
    EXPECT_EQ(journal.entries[3].detail,
              std::string(kPunchSummary) + "; cópia em " + Utf8((folder / "coletas" / archivedName).wstring()));
    EXPECT_FALSE(fs::exists(host / "luxorbita.log.1"));
}

TEST(CollectionJournal, AnOldPunchFileIsArchivedBeforeItsRemovalAndNeverTwice) {
    const std::string oldPunches = "0007 30112026 1845\r\n0008 30112026 1846\r\n";
    const SYSTEMTIME oldWritten{2026, 11, 0, 30, 18, 45, 10, 0};
    const std::string oldName = ArchivedName(3, oldWritten);  // 2026-11\bat_sai-03-20261130-184510.txt
    const struct {
        const char* name;
        bool collectedBefore;            // the old file is an earlier collection's (which archived it)
        const char* foundUnderOldName;   // bytes already archived under the old file's name
        const char* archivedAs;          // where the old file is then archived; null: it is not again
    } cases[] = {
        {"a file the archive lacks (a power cut right after the device program): archived under its last write",
         false, nullptr, ""},
        {"its archived name holds another collection of that second: archived beside it", false,
         "0001 30112026 1845\r\n", "-2"},
        {"the file of the collection before, archived then: not archived again", true, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyHost host;
        const fs::path folder = host.folder().path();
        SetSimulatorBehaviour(folder, SimulatorBehaviour::Window, 1);
        std::map<std::string, std::string> expected;
        std::string previousName;
        if (c.collectedBefore) {
            ASSERT_EQ(Collect(host, L"3 R").exitCode, 0u);
            previousName = ArchivedName(3, LastWritten(host / "bat_sai.txt"));
            expected[previousName] = simulator::kPunches;
            ASSERT_EQ(ArchivedFiles(folder), expected);
        } else {
            test::WriteBytes(host / "bat_sai.txt", oldPunches);
            ASSERT_TRUE(SetLastWritten(host / "bat_sai.txt", oldWritten));
            if (c.foundUnderOldName) {
                fs::create_directories(folder / "coletas" / "2026-11");
                test::WriteBytes(folder / "coletas" / oldName, c.foundUnderOldName);
                expected[oldName] = c.foundUnderOldName;
            }
        }
        fs::remove(host / "luxorbita.log");

        const Collection collection = Collect(host, L"3 R");
        ASSERT_EQ(collection.exitCode, 0u);
        EXPECT_TRUE(collection.messages.empty());

        // The device program found the name free and wrote the new punches under it.
        const std::vector<SimulatorStart> starts = ReadSimulatorLog(folder);
        ASSERT_FALSE(starts.empty());
        EXPECT_FALSE(starts.back().punchFileFound) << "the old bat_sai.txt was not removed";
        EXPECT_EQ(test::ReadBytes(host / "bat_sai.txt"), simulator::kPunches);

        std::string copiedTo;
        if (c.archivedAs) {
            copiedTo = oldName.substr(0, oldName.size() - 4) + c.archivedAs + ".txt";
            expected[copiedTo] = oldPunches;
        }
        const std::string newName = ArchivedName(3, LastWritten(host / "bat_sai.txt"));
        ASSERT_NE(newName, previousName) << "two collections within one second";
        expected[newName] = simulator::kPunches;
        EXPECT_EQ(ArchivedFiles(folder), expected);

        // The copy made before the removal is told, before the device program starts.
        const Journal journal = ReadJournal(host / "luxorbita.log");
        EXPECT_TRUE(journal.malformed.empty());
        const std::vector<std::string> kinds = journal.Kinds();
        std::vector<std::string> expectedKinds = {Kind(RunEvent::Started)};
        if (c.archivedAs) expectedKinds.push_back(Kind(RunEvent::Warning));
        expectedKinds.insert(expectedKinds.end(),
                             {Kind(RunEvent::DeviceStarted), Kind(RunEvent::DeviceRunEnded), Kind(RunEvent::Collected)});
        ASSERT_GE(kinds.size(), expectedKinds.size());
        EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + expectedKinds.size()), expectedKinds);
        if (c.archivedAs) {
            EXPECT_EQ(journal.entries[1].detail, kOldCopiedBefore + Utf8((folder / "coletas" / copiedTo).wstring()) +
                                                     " antes de ser apagado");
        }
        if (!c.archivedAs) {
            for (const std::string& warning : journal.Details(Kind(RunEvent::Warning))) {
                EXPECT_EQ(warning.find("anterior"), std::string::npos) << warning;
            }
        }
    }
}

TEST(CollectionJournal, TwoCollectionsAtOnceLeaveWholeLinesAndEachItsOwnCopy) {
    // Two clocks collected at the same moment (two scheduled tasks of the host): they take
    // turns at the folder's lock, and both write the one journal.
    FaultyHost host;
    const fs::path folder = host.folder().path();
    test::WriteBytes(host / "Config04.ini", "Porta:5\r\n");
    SetSimulatorBehaviour(folder, SimulatorBehaviour::Window, 1);

    const std::string from = JournalTimeNow();
    auto three = host.Start(L"3 R");
    auto four = host.Start(L"4 R");
    const Collection first = WaitForCollection(*three);
    const Collection second = WaitForCollection(*four);
    const std::string to = JournalTimeNow();
    ASSERT_EQ(first.exitCode, 0u);
    ASSERT_EQ(second.exitCode, 0u);
    EXPECT_TRUE(first.messages.empty() && second.messages.empty());

    const Journal journal = ReadJournal(host / "luxorbita.log");
    EXPECT_TRUE(journal.startsWithByteOrderMark);
    EXPECT_TRUE(journal.malformed.empty()) << "a line was split: " << journal.malformed[0];
    std::vector<JournalEntry> ofThree = journal.Of(first.pid);
    std::vector<JournalEntry> ofFour = journal.Of(second.pid);
    EXPECT_EQ(ofThree.size() + ofFour.size(), journal.entries.size()) << "a line of no collection";
    // The collection that found the folder's lock taken tells its wait, right after its
    // start: when it began and when it ended. Then the story is the same.
    int waits = 0;
    for (std::vector<JournalEntry>* lines : {&ofThree, &ofFour}) {
        if (lines->size() < 3 || (*lines)[1].kind != "trava") continue;
        ++waits;
        EXPECT_EQ((*lines)[1].detail, "luxsend.lock em uso por outro programa: aguardando");
        EXPECT_EQ((*lines)[2].kind, "trava");
        EXPECT_EQ((*lines)[2].detail.rfind("luxsend.lock liberado após ", 0), 0u) << (*lines)[2].detail;
        lines->erase(lines->begin() + 1, lines->begin() + 3);
    }
    EXPECT_LE(waits, 1) << "both collections waited for the lock";
    {
        SCOPED_TRACE("clock 03");
        ExpectCollectionStory(ofThree, "03", first.pid, from, to);
    }
    {
        SCOPED_TRACE("clock 04");
        ExpectCollectionStory(ofFour, "04", second.pid, from, to);
    }

    // Each collection archived its own file once: the later one found the earlier one's
    // bat_sai.txt already in the archive before removing it.
    const std::map<std::string, std::string> archived = ArchivedFiles(folder);
    ASSERT_EQ(archived.size(), 2u);
    int threes = 0;
    int fours = 0;
    for (const auto& [name, bytes] : archived) {
        EXPECT_EQ(bytes, simulator::kPunches) << name;
        threes += name.find("\\bat_sai-03-") != std::string::npos;
        fours += name.find("\\bat_sai-04-") != std::string::npos;
    }
    EXPECT_EQ(threes, 1);
    EXPECT_EQ(fours, 1);
    for (const std::string& warning : journal.Details(Kind(RunEvent::Warning))) {
        EXPECT_EQ(warning.find("anterior"), std::string::npos) << warning;
    }
}

// A journal of exactly `size` bytes in the journal's own form: the byte order mark and
// lines of an older run, the last one padded to the size.
std::string OlderJournal(std::size_t size) {
    const std::string head = "2026-01-05 07:00:00 | luxsend | relógio 01 | pid 77 | aviso | ";
    std::string bytes = kByteOrderMark;
    while (size - bytes.size() > 2 * 200) bytes += head + std::string(200 - head.size() - 2, 'x') + "\r\n";
    bytes += head + std::string(size - bytes.size() - head.size() - 2, 'y') + "\r\n";
    return bytes;
}

TEST(CollectionJournal, AJournalAtItsCapBecomesTheOlderOneAndANewOneBegins) {
    constexpr std::size_t kCap = 1024 * 1024;
    const std::string olderStill = "the journal before the older one\r\n";
    const struct {
        const char* name;
        std::size_t size;
        bool rotates;
    } cases[] = {
        {"10 bytes short of 1 MiB: the run's first line would pass it", kCap - 10, true},
        {"well under the cap: the run's lines follow the old ones", 4000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyHost host;
        SetSimulatorBehaviour(host.folder().path(), SimulatorBehaviour::ExitAtOnce, 0);
        const std::string older = OlderJournal(c.size);
        ASSERT_EQ(older.size(), c.size);
        test::WriteBytes(host / "luxorbita.log", older);
        test::WriteBytes(host / "luxorbita.log.1", olderStill);

        const Collection collection = Collect(host, L"3 R");
        ASSERT_EQ(collection.exitCode, 0u);

        const std::string now = test::ReadBytes(host / "luxorbita.log");
        EXPECT_EQ(test::ReadBytes(host / "luxorbita.log.1"), c.rotates ? older : olderStill);
        if (c.rotates) {
            EXPECT_LT(now.size(), 4000u);
        } else {
            ASSERT_GT(now.size(), older.size());
            EXPECT_EQ(now.substr(0, older.size()), older) << "the old lines were changed";
        }
        const Journal journal = ParseJournal(now);
        EXPECT_TRUE(journal.startsWithByteOrderMark);
        EXPECT_TRUE(journal.malformed.empty()) << journal.malformed[0];
        const std::vector<JournalEntry> run = journal.Of(collection.pid);
        ASSERT_FALSE(run.empty());
        EXPECT_EQ(run[0].kind, Kind(RunEvent::Started));
        EXPECT_EQ(run.size(), c.rotates ? journal.entries.size() : journal.entries.size() - journal.Of(77).size());
        EXPECT_EQ(journal.Details(Kind(RunEvent::Collected)).size(), 1u) << "the run's lines are all there";
    }
}

}  // namespace
}  // namespace lux::e2e
