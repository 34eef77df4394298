// What the journal holds of a run that failed, and that a journal which cannot be written
// leaves every run as it was: luxsend.exe under Wine, its host folder spoilt as Windows
// spoils files.
#include "e2e/faults/faulty_host.h"
#include "journal_reading.h"
#include "simulator_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lux::e2e {
namespace {

namespace fs = std::filesystem;

// A run as the host and the operator see it.
struct Outcome {
    DWORD pid = 0;
    std::optional<DWORD> exitCode;
    std::vector<std::string> messages;  // each box's text; each answered with OK
    std::vector<std::string> messagesInAnyFolder;  // the same, the host folder's path as "<host>"
    std::map<std::string, std::string> files;
    ULONGLONG milliseconds = 0;
};

// Runs luxsend with `arguments` in `host` until it ends, answering its boxes, and takes what
// the host then sees. The collection's own archived file is named for bat_sai.txt's last
// write, which differs from run to run: it is listed as "<this collection>".
Outcome RunLuxsend(const FaultyHost& host, const std::wstring& arguments) {
    Outcome outcome;
    auto run = host.Start(arguments);
    outcome.pid = run->ProcessId();
    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (!run->WaitForExit(50) && GetTickCount64() < deadline) {
        if (const std::optional<MessageBoxInfo> box = WaitForMessageBox(run->ProcessId(), 0)) {
            std::string text = Utf8(box->text);
            outcome.messages.push_back(text);
            const std::string folder = Utf8(host.folder().path().wstring());
            for (std::size_t at; (at = text.find(folder)) != std::string::npos;) text.replace(at, folder.size(), "<host>");
            outcome.messagesInAnyFolder.push_back(text);
            PressOk(box->handle);
        }
    }
    outcome.milliseconds = GetTickCount64() - run->StartTick();
    outcome.exitCode = run->ExitCode();
    const fs::path folder = host.folder().path();
    outcome.files = FilesUnder(folder);
    if (fs::is_regular_file(host / "bat_sai.txt")) {
        const std::string collected = "coletas\\" + ArchivedName(3, LastWritten(host / "bat_sai.txt"));
        if (auto found = outcome.files.extract(collected)) outcome.files["coletas\\<this collection>"] = found.mapped();
    }
    return outcome;
}

constexpr char kNothingSent[] = " Nenhum dado foi enviado ao relógio.";
constexpr char kNothingCollected[] = " As marcações do relógio não foram coletadas.";

TEST(JournalOfAFailedRun, HoldsTheMessageTheOperatorSawWordForWord) {
    const struct {
        const char* name;
        const char* file;
        Spoil spoil;
        const wchar_t* arguments;
        const char* messageBefore;  // the message: messageBefore + the file's path + messageAfter
        const char* messageAfter;
    } cases[] = {
        {"send: a host file that cannot be read", "fun_sai.txt", Spoil::HeldWithoutSharing, L"3",
         "Não foi possível ler o arquivo ", kNothingSent},
        {"send: a converted file that cannot be written", "LuxOrbita_sir.txt", Spoil::Folder, L"3",
         "Não foi possível gravar o arquivo ", kNothingSent},
        {"collection: config.ini cannot be written", "config.ini", Spoil::Folder, L"3 R",
         "Não foi possível gravar o arquivo ", kNothingCollected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyHost host;
        SpoiltFile spoilt(host / c.file, c.spoil);
        ASSERT_TRUE(spoilt.Ready());

        const Outcome outcome = RunLuxsend(host, c.arguments);
        EXPECT_EQ(outcome.exitCode, 1u);
        const std::string message = c.messageBefore + host.PathInMessages(c.file) + "." + c.messageAfter;
        EXPECT_EQ(outcome.messages, std::vector<std::string>{message});

        const Journal journal = ReadJournal(host / "luxorbita.log");
        EXPECT_TRUE(journal.malformed.empty());
        ASSERT_GE(journal.entries.size(), 2u);
        EXPECT_EQ(journal.entries.front().kind, Kind(RunEvent::Started));
        EXPECT_EQ(journal.Details(Kind(RunEvent::MessageShown)), std::vector<std::string>{message});
        EXPECT_EQ(journal.entries.back().kind, Kind(RunEvent::MessageShown)) << "the run's last event";
        for (const JournalEntry& entry : journal.entries) EXPECT_EQ(entry.pid, outcome.pid);
    }
}

enum class JournalFault { Folder, ReadOnly, HeldWithoutSharing };

const std::string kOldJournal =
    std::string(kByteOrderMark) + "2026-01-05 07:00:00 | luxsend | relógio 03 | pid 77 | início | luxsend 3 R\r\n";

TEST(UnwritableJournal, ChangesNothingTheHostSees) {
    const struct {
        const char* name;
        const wchar_t* arguments;
        std::function<void(const FaultyHost&)> prepare;
        DWORD exitCode;  // of the run without a journal problem
        std::size_t messages;
    } runs[] = {
        {"a collection that archives the old punches first", L"3 R",
         [](const FaultyHost& host) {
             SetSimulatorBehaviour(host.folder().path(), SimulatorBehaviour::Window, 1);
             test::WriteBytes(host / "bat_sai.txt", "0007 30112026 1845\r\n");
             SetLastWritten(host / "bat_sai.txt", SYSTEMTIME{2026, 11, 0, 30, 18, 45, 10, 0});
         },
         0, 0},
        {"a send whose host file cannot be read (a line over 1 MiB)", L"3",
         [](const FaultyHost& host) { test::WriteBytes(host / "sir_sai.txt", std::string(1024 * 1024 + 1, '1')); }, 1,
         1},
    };
    const struct {
        const char* name;
        JournalFault fault;
    } faults[] = {
        {"the journal a folder", JournalFault::Folder},
        // Wine run as root writes into a read-only file, as Windows would not: this one
        // only shows that the attribute changes nothing either way.
        {"the journal a read-only file", JournalFault::ReadOnly},
        // A support person's editor or a backup agent that shares nothing: every append is
        // refused, and the run goes on at once.
        {"the journal held open without sharing", JournalFault::HeldWithoutSharing},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        Outcome expected;
        {
            FaultyHost host;
            run.prepare(host);
            expected = RunLuxsend(host, run.arguments);
            ASSERT_TRUE(ReadJournal(host / "luxorbita.log").exists) << "no journal without a fault";
            ASSERT_EQ(expected.exitCode, run.exitCode);
            ASSERT_EQ(expected.messages.size(), run.messages);
            if (run.messages == 0) {
                ASSERT_EQ(ArchivedFiles(host.folder().path()).size(), 2u) << "the old and the new punches";
            }
        }
        for (const auto& fault : faults) {
            SCOPED_TRACE(fault.name);
            FaultyHost host;
            run.prepare(host);
            const fs::path journal = host / "luxorbita.log";
            std::unique_ptr<SpoiltFile> spoilt;
            if (fault.fault == JournalFault::Folder) {
                spoilt = std::make_unique<SpoiltFile>(journal, Spoil::Folder);
            } else {
                test::WriteBytes(journal, kOldJournal);
                if (fault.fault == JournalFault::ReadOnly) SetFileAttributesW(journal.c_str(), FILE_ATTRIBUTE_READONLY);
                else spoilt = std::make_unique<SpoiltFile>(journal, Spoil::HeldWithoutSharing);
            }
            ASSERT_TRUE(!spoilt || spoilt->Ready());

            const Outcome outcome = RunLuxsend(host, run.arguments);
            EXPECT_EQ(outcome.exitCode, expected.exitCode);
            EXPECT_EQ(outcome.messagesInAnyFolder, expected.messagesInAnyFolder);
            EXPECT_EQ(outcome.files, expected.files);
            EXPECT_LT(outcome.milliseconds, expected.milliseconds + 3000) << "the run waited on its journal";
            if (spoilt) {
                spoilt->Release();
                spoilt->ExpectUnchanged(kOldJournal);
            }
            SetFileAttributesW(journal.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
}

}  // namespace
}  // namespace lux::e2e
