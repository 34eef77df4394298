// luxsetup: registers the LuxOrbita clock in the host program's database. It runs once,
// from the host's folder, without a window of its own beyond the hidden application
// window "luxsetup"; the only thing the operator may see is a message box "Erro: ...".
// With the switch /silencioso (the installer's silent run passes it: a deployment tool may run
// it as the system account, where no one can close a box) it shows no box at all, and its
// outcome is only its exit code.
#include "ado_connection.h"
#include "application_window.h"
#include "dll_search_order.h"
#include "journal_folder.h"
#include "message_box_messages.h"
#include "operator_messages.h"
#include "path.h"
#include "registration_run.h"
#include "run_events.h"
#include "run_journal.h"
#include "scramble_offset.h"
#include "startup_facts.h"
#include "text_fields.h"
#include "unexpected_failure.h"

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr const wchar_t* kProgramName = L"luxsetup";

// The operator's messages of an unattended run: none is shown.
class NoMessages final : public lux::OperatorMessages {
public:
    void ShowError(std::string_view) override {}
    void ShowWarning(std::string_view) override {}
    bool Ask(std::string_view) override { return false; }
};

// Whether one of the command line's words, blanks around it, is the quiet switch, in
// capitals or not.
bool QuietRequested(std::string_view arguments) {
    std::string words(1, ' ');
    words += lux::LowerAscii(arguments);
    words += ' ';
    std::replace(words.begin(), words.end(), '\t', ' ');
    return words.find(" /silencioso ") != std::string::npos;
}

int RunRegistration(HINSTANCE instance, lux::RunEvents& events) {
    const HWND window = lux::CreateApplicationWindow(instance, kProgramName);
    if (!window) return EXIT_FAILURE;
    lux::MessageBoxMessages boxes(window, kProgramName);
    NoMessages none;
    const std::string arguments = lux::CommandArgumentText();
    lux::ReportedMessages messages(QuietRequested(arguments) ? static_cast<lux::OperatorMessages&>(none) : boxes,
                                   events);
    events.Record(lux::RunEvent::Started, "luxsetup " + arguments);

    const std::optional<std::int16_t> offset = lux::ScrambleOffsetSetting(std::getenv(lux::kScrambleOffsetVariable));
    if (!offset) {
        messages.ShowError(lux::kInvalidScrambleOffsetMessage);
        return EXIT_FAILURE;
    }
    const lux::Path directory = lux::ExecutableFolder();
    if (directory.empty()) {
        messages.ShowError(lux::kProgramFolderUnknownMessage);
        return EXIT_FAILURE;
    }

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return EXIT_FAILURE;
    bool completed = false;
    {
        lux::AdoConnection connection;
        completed = lux::StartRegistration(directory, *offset, connection, messages, events);
    }
    CoUninitialize();
    DestroyWindow(window);
    return completed ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    lux::RemoveCurrentFolderFromDllSearch();
    std::optional<lux::RunJournal> journal;
    try {
        const lux::Path folder = lux::ExecutableFolder();
        journal.emplace(folder.empty() ? folder : lux::LuxsetupJournalFolder(folder), "luxsetup");
    } catch (...) {
        // No memory even for the journal: the registration goes on without it.
    }
    lux::NoRunEvents none;
    lux::RunEvents& events = journal ? static_cast<lux::RunEvents&>(*journal) : none;
    try {
        return RunRegistration(instance, events);
    } catch (...) {
        // Like any failure outside the model registration: the run ends without a word, but
        // not without a trace.
        lux::KeepUnexpectedFailure();
        try {
            events.Record(lux::RunEvent::UnexpectedFailure, lux::KeptUnexpectedFailure());
        } catch (...) {
        }
        return EXIT_FAILURE;
    }
}
