// luxsetup on this machine: the registration run against the SQLite stand-in of the host
// database. It runs from the host's folder like the Windows program and reads no
// arguments; what the Windows program shows in a message box goes to standard error.
#include "operator_messages.h"
#include "registration_run.h"
#include "run_journal.h"
#include "scramble_offset.h"
#include "sqlite_database.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class StandardErrorMessages final : public lux::OperatorMessages {
public:
    void ShowError(std::string_view text) override { Print(text); }
    void ShowWarning(std::string_view text) override { Print(text); }
    bool Ask(std::string_view question) override {
        Print(question);
        return false;
    }

private:
    static void Print(std::string_view text) {
        const std::string line = "luxsetup: " + std::string(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
};

// The folder of the running program, as the system reports it.
std::filesystem::path ProgramDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

int main() {
    try {
        StandardErrorMessages messages;
        const std::optional<std::int16_t> offset = lux::ScrambleOffsetSetting(std::getenv(lux::kScrambleOffsetVariable));
        if (!offset) {
            messages.ShowError(lux::kInvalidScrambleOffsetMessage);
            return EXIT_FAILURE;
        }
        const std::filesystem::path directory = ProgramDirectory();
        if (directory.empty()) return EXIT_FAILURE;
        lux::SqliteConnection connection;
        lux::RunJournal journal(lux::RegistrationJournalFolder(directory), "luxsetup");
        lux::ReportedMessages reported(messages, journal);
        journal.Record(lux::RunEvent::Started, "luxsetup");
        return lux::StartRegistration(directory, *offset, connection, reported, journal) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (...) {
        // Like any other failure outside the model registration: the run ends without a word.
        return EXIT_FAILURE;
    }
}
