// luxsetup: registers the LuxOrbita clock in the host program's database. It runs once,
// from the host's folder, without a window of its own beyond the hidden application
// window "luxsetup"; the only thing the operator may see is a message box "Erro: ...".
#include "ado_connection.h"
#include "application_window.h"
#include "dll_search_order.h"
#include "message_box_messages.h"
#include "operator_messages.h"
#include "path.h"
#include "registration_run.h"
#include "run_events.h"
#include "scramble_offset.h"
#include "startup_facts.h"
#include "unexpected_failure.h"

#include <objbase.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const wchar_t* kProgramName = L"luxsetup";

int RunRegistration(HINSTANCE instance, lux::RunEvents& events) {
    const HWND window = lux::CreateApplicationWindow(instance, kProgramName);
    if (!window) return EXIT_FAILURE;
    lux::MessageBoxMessages shown(window, kProgramName);
    lux::ReportedMessages messages(shown, events);
    events.Record(lux::RunEvent::Started, "luxsetup");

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
    lux::NoRunEvents events;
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
