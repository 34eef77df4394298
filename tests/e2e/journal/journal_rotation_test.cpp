// Two programs writing the journal at its cap at once, each line its own open, as two
// luxsend of one folder do: every full journal is rotated once, by one of them, and no
// rotated file is lost.
#include "device_simulator_control.h"
#include "program_run.h"
#include "run_journal.h"
#include "support/journal_rotations.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lux::e2e {
namespace {

TEST(JournalRotation, TwoProgramsAtTheCapLoseNoRotatedJournal) {
    constexpr int kWriters = 2;
    constexpr int kLinesEach = 12900;  // about 100 rotations of 1 MiB between them
    test::TempFolder folder;
    test::RotationCollector collector(folder.path());
    std::vector<std::unique_ptr<ProgramRun>> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(std::make_unique<ProgramRun>(
            BuildPath(JOURNAL_WRITER_EXE),
            L"\"" + folder.path().wstring() + L"\" " + std::to_wstring(w) + L" " + std::to_wstring(kLinesEach)));
        ASSERT_TRUE(writers.back()->Started());
    }
    for (const auto& writer : writers) {
        EXPECT_TRUE(writer->WaitForExit(840000)) << "a writer did not end";
        EXPECT_EQ(writer->ExitCode(), 0u);
    }
    const std::vector<std::filesystem::path>& rotated = collector.Stop();
    EXPECT_GE(rotated.size(), 95u) << "fewer rotations than the lines written make";
    test::CheckRotations(folder.path(), rotated, kWriters, kLinesEach, kJournalCapBytes);
}

}  // namespace
}  // namespace lux::e2e
