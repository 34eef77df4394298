// A program of the journal's tests: writes lines to the journal of a folder as luxsend does,
// one RunJournal per line, so several of them at once take the journal past its cap again
// and again. journal_writer <folder> <writer> <lines>: line n's detail is RotationDetail.
#include "run_journal.h"
#include "support/journal_rotations.h"

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const lux::Path folder{std::filesystem::path(argv[1])};
    const int writer = std::atoi(argv[2]);
    const int lines = std::atoi(argv[3]);
    for (int n = 1; n <= lines; ++n) {
        lux::RunJournal journal(folder, "luxsend");
        journal.Record(lux::RunEvent::Warning, lux::test::RotationDetail(writer, n));
    }
    return 0;
}
