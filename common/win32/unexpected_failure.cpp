/*
 * Keeps the text of the last unexpected exception in a fixed static buffer and runs a program's
 * startup procedure so that no exception leaves it. KeepUnexpectedFailure writes the buffer;
 * RunProgramGuarded and KeptUnexpectedFailure read it. RunProgramGuarded creates the application
 * window, tries to open the journal and falls back to NoRunEvents, records the start, and runs the
 * startup procedure. It then destroys the window and, on exit code 3, records the kept text and
 * shows the error box.
 */
#include "unexpected_failure.h"

#include "application_window.h"
#include "run_journal.h"
#include "startup_facts.h"
#include "wide_text.h"

#include <cstring>
#include <new>
#include <optional>

namespace lux {

namespace {

// What was kept of the last unexpected failure, a C string in a buffer of its own.
char failureText[512] = "";

void KeepText(const char* text) noexcept {
    // The last byte is always set to null, so a text longer than 511 bytes is cut.
    std::strncpy(failureText, text ? text : "", sizeof failureText - 1);
    failureText[sizeof failureText - 1] = '\0';
}

}  // namespace

void KeepUnexpectedFailure() noexcept {
    try {
        // Rethrowing sorts the current exception by type; it needs one being handled.
        throw;
    } catch (const std::bad_alloc&) {
        KeepText("memória insuficiente (std::bad_alloc)");
    } catch (const std::exception& failure) {
        KeepText(failure.what());
    } catch (...) {
        KeepText("uma exceção sem descrição");
    }
}

std::string_view KeptUnexpectedFailure() noexcept { return failureText; }

int RunProgramGuarded(const wchar_t* programName, ProgramStartup startup, HINSTANCE instance) noexcept {
    HWND applicationWindow = CreateApplicationWindow(instance, programName);
    std::optional<RunJournal> journal;
    try {
        // A journal that cannot be opened is skipped, and the program runs with `none` instead.
        journal.emplace(ExecutableFolder(), Utf8Text(programName));
    } catch (...) {
    }
    NoRunEvents none;
    RunEvents& events = journal ? static_cast<RunEvents&>(*journal) : none;
    int exitCode = kUnexpectedFailureExitCode;
    try {
        events.Record(RunEvent::Started, Utf8Text(programName) + " " + CommandArgumentText());
        // If the start record or the procedure throws, exitCode keeps 3 and the failure text is
        // kept.
        exitCode = startup(instance, applicationWindow, events);
    } catch (...) {
        KeepUnexpectedFailure();
    }
    if (applicationWindow) DestroyWindow(applicationWindow);
    if (exitCode == kUnexpectedFailureExitCode) {
        try {
            // Each report has its own try, so a failed record still lets the message box show.
            events.Record(RunEvent::UnexpectedFailure, failureText[0] ? failureText : "o programa terminou com o código 3");
        } catch (...) {
        }
        try {
            MessageBoxW(nullptr, WideText(kUnexpectedFailureMessage).c_str(), programName,
                        MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
        } catch (...) {
        }
    }
    return exitCode;
}

}  // namespace lux
