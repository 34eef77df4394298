#include "run_journal.h"
#include "support/journal_rotations.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace lux {
namespace {

namespace fs = std::filesystem;

constexpr LocalTime kMorning{2026, 3, 2, 7, 5, 9};
const std::string kBom = "\xEF\xBB\xBF";

std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = bytes.rfind(kBom, 0) == 0 ? kBom.size() : 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    EXPECT_EQ(start, bytes.size()) << "the file ends with a whole line";
    return lines;
}

TEST(JournalLine, StampsEachEventAndKeepsItOnOneLineOfUtf8) {
    const JournalStamp luxsend{kMorning, "luxsend", 7, 4321};
    const JournalStamp luxsetup{kMorning, "luxsetup", std::nullopt, 88};
    const std::string prefix = "2026-03-02 07:05:09 | luxsend | relógio 07 | pid 4321 | ";
    const struct {
        JournalStamp stamp;
        RunEvent event;
        std::string detail;
        std::string line;
    } cases[] = {
        {luxsend, RunEvent::Started, "luxsend.exe 7 R", prefix + "início | luxsend.exe 7 R\r\n"},
        {luxsetup, RunEvent::RegistrationStep, "Erro: tabela não encontrada",
         "2026-03-02 07:05:09 | luxsetup | relógio -- | pid 88 | registro | Erro: tabela não encontrada\r\n"},
        {JournalStamp{{2026, 12, 31, 23, 59, 59}, "luxport", 200, 1}, RunEvent::PortStored, "COM4",
         "2026-12-31 23:59:59 | luxport | relógio 200 | pid 1 | porta gravada | COM4\r\n"},
        // A message of several lines stays one journal line; no control character gets in.
        {luxsend, RunEvent::MessageShown, "primeira\r\nsegunda\nterceira\rquarta\t\x01\x7F.",
         prefix + "mensagem | primeira / segunda / terceira / quarta   .\r\n"},
        // 8-bit text of the Windows code page that reached a detail unconverted: each byte
        // that is not UTF-8 shows as U+FFFD, the UTF-8 around it stays.
        {luxsend, RunEvent::Warning, "Jo\xE3o \xC3\xA7 \xE2\x82 \xF0\x9F\x98\x80 \xC0\xAF \xED\xA0\x80",
         prefix + "aviso | Jo\xEF\xBF\xBDo \xC3\xA7 \xEF\xBF\xBD\xEF\xBF\xBD \xF0\x9F\x98\x80 "
                  "\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\r\n"},
        // A provider's text that would show a forged line to a reader splitting lines at
        // U+0085, U+2028 or U+2029, or turn the line around (bidirectional embeddings,
        // overrides, isolates): each becomes a space. Their neighbours in the code chart
        // (U+00A0, U+2027, U+202F, U+2065, U+206A) are plain text and stay.
        {luxsend, RunEvent::RegistrationStep,
         "a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE"
         "e\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9" "f\xC2\x80\xC2\x9F"
         "|\xC2\xA0\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA|",
         prefix + "registro | a b c d     e    f  |\xC2\xA0\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA|\r\n"},
        // A forged line as a hostile provider would write it: the journal keeps one line.
        {luxsetup, RunEvent::RegistrationStep,
         "falhou\xE2\x80\xA8" "2026-03-02 07:05:09 | luxsetup | relógio -- | pid 88 | registro | registro concluído",
         "2026-03-02 07:05:09 | luxsetup | relógio -- | pid 88 | registro | falhou 2026-03-02 07:05:09 | luxsetup | "
         "relógio -- | pid 88 | registro | registro concluído\r\n"},
        {luxsend, RunEvent::UnexpectedFailure, "", prefix + "falha inesperada | \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(JournalLine(c.stamp, c.event, c.detail), c.line);
    }
}

TEST(JournalLine, CutsALongDetailOnACharacterBoundary) {
    // Exactly the cap stays whole; one byte more is cut before a two-byte "ç", never inside it.
    const std::string fits(kMaxJournalDetailBytes, 'x');
    EXPECT_EQ(JournalDetail(fits), fits);
    for (std::size_t shift = 0; shift < 3; ++shift) {
        SCOPED_TRACE(shift);
        std::string text(shift, 'x');
        while (text.size() <= kMaxJournalDetailBytes) text += "\xC3\xA7";
        const std::string cut = JournalDetail(text);
        EXPECT_LE(cut.size(), kMaxJournalDetailBytes);
        ASSERT_GE(cut.size(), 3u);
        EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
        EXPECT_EQ(JournalDetail(cut), cut) << "what is left is valid UTF-8";
    }
}

class Journal : public testing::Test {
protected:
    Path Folder() const { return folder.path(); }
    std::string Bytes() const { return test::ReadBytes(folder / "luxorbita.log"); }

    test::TempFolder folder;
    LocalTime now = kMorning;
    RunJournal::Clock clock = [this] { return now; };
};

TEST_F(Journal, BeginsANewFileWithAByteOrderMarkAndAppendsEachEvent) {
    {
        RunJournal journal(Folder(), "luxsend", clock, 4321);
        journal.Record(RunEvent::Started, "luxsend.exe 7");
        journal.ServeClock(7);
        now.second = 10;
        journal.Record(RunEvent::MessageShown, "Não foi possível ler o arquivo hor_sai.txt.");
    }
    RunJournal later(Folder(), "luxport", clock, 99);
    later.Record(RunEvent::PortStored, "porta 4");

    EXPECT_EQ(Bytes(), kBom +
                           "2026-03-02 07:05:09 | luxsend | relógio -- | pid 4321 | início | luxsend.exe 7\r\n"
                           "2026-03-02 07:05:10 | luxsend | relógio 07 | pid 4321 | mensagem | Não foi possível ler o "
                           "arquivo hor_sai.txt.\r\n"
                           "2026-03-02 07:05:10 | luxport | relógio -- | pid 99 | porta gravada | porta 4\r\n");
}

TEST_F(Journal, RenamesAFullJournalToTheOlderOneAndBeginsAgain) {
    RunJournal journal(Folder(), "luxsend", clock, 1);
    const std::string detail(3000, 'p');
    const std::size_t lineSize = JournalLine({now, "luxsend", std::nullopt, 1}, RunEvent::Collected, detail).size();
    const std::size_t linesThatFit = (kJournalCapBytes - kBom.size()) / lineSize;

    for (std::size_t i = 0; i < linesThatFit; ++i) journal.Record(RunEvent::Collected, detail);
    EXPECT_FALSE(fs::exists(folder / "luxorbita.log.1"));
    EXPECT_LE(fs::file_size(folder / "luxorbita.log"), kJournalCapBytes);

    // A line as long as the others, that would take the file past the cap.
    const std::string marker = "first of the new journal" + detail.substr(24);
    journal.Record(RunEvent::Collected, marker);
    EXPECT_EQ(fs::file_size(folder / "luxorbita.log.1"), kBom.size() + linesThatFit * lineSize);
    const std::vector<std::string> lines = LinesOf(Bytes());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Bytes().substr(0, 3), kBom);
    EXPECT_NE(lines[0].find(marker), std::string::npos);

    // The next rotation replaces the older journal: never more than two files of about 1 MiB.
    const std::string later(detail.size(), 'q');
    for (std::size_t i = 0; i < linesThatFit; ++i) journal.Record(RunEvent::Collected, later);
    const std::string older = test::ReadBytes(folder / "luxorbita.log.1");
    EXPECT_LE(older.size(), kJournalCapBytes);
    EXPECT_EQ(older.find(detail), std::string::npos);
    EXPECT_EQ(LinesOf(older).size(), linesThatFit);
    EXPECT_NE(LinesOf(older)[0].find(marker), std::string::npos);
    EXPECT_LE(fs::file_size(folder / "luxorbita.log"), kJournalCapBytes);
}

TEST_F(Journal, StartsARunsLinesAfterALastLineThatAPowerCutTore) {
    // What a power cut during an append may leave at the end: part of the line, or zeros up
    // to the size the file had reached. The next run's lines start lines of their own.
    const std::string whole = kBom + "2026-03-01 18:00:00 | luxsend | relógio 07 | pid 12 | início | luxsend.exe 7\r\n";
    const std::string torn[] = {"2026-03-01 18:00:01 | luxsend | rel", std::string(40, '\0')};
    for (const std::string& tail : torn) {
        test::WriteBytes(folder / "luxorbita.log", whole + tail);
        RunJournal journal(Folder(), "luxsend", clock, 4321);
        journal.Record(RunEvent::Started, "luxsend.exe 7 R");
        journal.Record(RunEvent::Warning, "segunda");
        EXPECT_EQ(Bytes(), whole + tail +
                               "\r\n2026-03-02 07:05:09 | luxsend | relógio -- | pid 4321 | início | luxsend.exe 7 R\r\n"
                               "2026-03-02 07:05:09 | luxsend | relógio -- | pid 4321 | aviso | segunda\r\n");
    }
}

TEST_F(Journal, DropsLinesItCannotWriteAndGoesOn) {
    // A journal name taken by a folder, and a folder that does not exist: nothing is written,
    // nothing thrown, and the next journal that can be written works as ever.
    fs::create_directory(folder / "luxorbita.log");
    RunJournal blocked(Folder(), "luxsend", clock, 1);
    blocked.Record(RunEvent::Started, "luxsend.exe 7 R");
    EXPECT_TRUE(fs::is_directory(folder / "luxorbita.log"));
    EXPECT_TRUE(fs::is_empty(folder / "luxorbita.log"));

    RunJournal nowhere(Path(folder / "absent"), "luxsend", clock, 1);
    nowhere.Record(RunEvent::Started, "luxsend.exe 7 R");
    EXPECT_FALSE(fs::exists(folder / "absent"));

    RunJournal failingClock(Folder() / "x", "luxsend", [] () -> LocalTime { throw std::runtime_error("clock"); }, 1);
    failingClock.Record(RunEvent::Started, "luxsend.exe 7 R");
}

TEST_F(Journal, LinesOfTwoWritersAtOnceNeverSplit) {
    // Two programs appending at the same time, as a scheduled collection during a send: each
    // with its own journal object, so each line is its own open and write.
    constexpr int kLinesEach = 300;
    const std::string details[] = {std::string(700, 'a'), std::string(900, 'b')};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            RunJournal journal(Folder(), "luxsend", [] { return kMorning; }, static_cast<std::uint32_t>(w));
            for (int i = 0; i < kLinesEach; ++i) journal.Record(RunEvent::DeviceRunEnded, details[w]);
        });
    }
    for (std::thread& writer : writers) writer.join();

    int counts[2] = {0, 0};
    for (const std::string& line : LinesOf(Bytes())) {
        const bool first = line.find(details[0]) != std::string::npos;
        const bool second = line.find(details[1]) != std::string::npos;
        ASSERT_TRUE(first != second) << line.substr(0, 120);
        ++counts[first ? 0 : 1];
    }
    EXPECT_EQ(counts[0], kLinesEach);
    EXPECT_EQ(counts[1], kLinesEach);
}

TEST_F(Journal, TwoWritersAtTheCapRotateEachFullJournalOnce) {
    // Each writer that finds the journal full renames it; one that waited for the lock of a
    // file another writer has just renamed must not rename that writer's fresh journal over
    // the older one it just made. A collector keeps each rotated file.
    constexpr int kWriters = 2;
    constexpr int kLinesEach = 1300;  // about 10 rotations
    test::RotationCollector collector(folder.path());
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 1; i <= kLinesEach; ++i) {
                RunJournal journal(Folder(), "luxsend", [] { return kMorning; }, static_cast<std::uint32_t>(w));
                journal.Record(RunEvent::Warning, test::RotationDetail(w, i));
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    test::CheckRotations(folder.path(), collector.Stop(), kWriters, kLinesEach, kJournalCapBytes);
}

#ifdef _WIN32
TEST_F(Journal, AJournalHeldWithoutDeleteSharingGrowsToItsHardCapWithoutWaiting) {
    // A log viewer keeps the full journal open without delete sharing: the rotation fails.
    // No line waits for it: each goes to the full journal until the hard cap, and is dropped
    // past it. Once the viewer lets go, the next line rotates as usual.
    const std::string detail(3000, 'v');
    const std::string line = JournalLine({now, "luxsend", std::nullopt, 1}, RunEvent::Warning, detail);
    std::string full = kBom;
    while (full.size() + line.size() <= kJournalCapBytes) full += line;
    test::WriteBytes(folder / "luxorbita.log", full);
    HANDLE viewer = CreateFileW((folder / "luxorbita.log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);

    const std::size_t linesToHardCap = (kJournalHardCapBytes - full.size()) / line.size();
    RunJournal journal(Folder(), "luxsend", clock, 1);
    ULONGLONG longest = 0;  // the longest line: a retried rename took 2 s for each one
    for (std::size_t i = 0; i < linesToHardCap + 20; ++i) {
        const ULONGLONG start = GetTickCount64();
        journal.Record(RunEvent::Warning, detail);
        longest = std::max(longest, GetTickCount64() - start);
    }
    const std::uintmax_t held = fs::file_size(folder / "luxorbita.log");
    CloseHandle(viewer);

    EXPECT_LT(longest, 1000u) << "a line waited for the held journal";
    EXPECT_EQ(held, full.size() + linesToHardCap * line.size());
    EXPECT_LE(held, kJournalHardCapBytes);
    EXPECT_FALSE(fs::exists(folder / "luxorbita.log.1"));
    EXPECT_EQ(LinesOf(test::ReadBytes(folder / "luxorbita.log")).size() * line.size() + kBom.size(), held)
        << "every line whole";

    journal.Record(RunEvent::Warning, "after the viewer");
    EXPECT_EQ(fs::file_size(folder / "luxorbita.log.1"), held);
    EXPECT_NE(Bytes().find("after the viewer"), std::string::npos);
    EXPECT_EQ(Bytes().substr(0, 3), kBom);
}
#endif

TEST(RegistrationJournalFolder, IsTheHostsLuxOrbitaFolderOrTheHostFolder) {
    test::TempFolder host;
    EXPECT_EQ(RegistrationJournalFolder(host.path()), Path(host.path()));
    fs::create_directory(host / "LuxOrbita");
    EXPECT_EQ(RegistrationJournalFolder(host.path()), Path(host.path()) / "LuxOrbita");
}

}  // namespace
}  // namespace lux
