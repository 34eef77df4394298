/*
 * Drives one device program run through a DeviceHost. The folder is held and the run's files are
 * prepared. The program is started suspended and resumed only when its view of the folder matches
 * luxsend's, and the wait's report is journaled. Once HoldFolder has succeeded, the folder is
 * released on every path. Failures travel back as the operator's message in DeviceSessionResult,
 * which ShowSessionFailure later shows as a warning or an error; DeviceRunText renders a wait
 * report for the journal.
 */
#include "device_session.h"

#include "collected_punches.h"
#include "device_program.h"
#include "folder_view.h"
#include "receive_preparation.h"
#include "send_preparation.h"
#include "transfer_messages.h"

namespace lux {

namespace {

// The files the run needs, written under the folder's lock.
std::optional<std::string> PrepareRun(const StationContext& context, DeviceRunMode mode, RunEvents& events) {
    // Only the receive preparation journals through `events`. Either preparation returns the
    // operator's message on failure, and that message stops the session before the program is
    // started.
    return mode == DeviceRunMode::Receive ? PrepareReceiveFiles(context, events) : PrepareSendRun(context);
}

std::string StartFailedMessage(const StationContext& context, DeviceRunMode mode, const Path& program,
                               DeviceStart start) {
    const bool receive = mode == DeviceRunMode::Receive;
    // A folder-view mismatch names the host folder, two levels above the application directory;
    // the other messages name the program instead.
    if (start == DeviceStart::OtherFolderView) {
        const Path hostFolder = context.AppDirectory.Folder().Folder();
        return receive ? ReceiveFolderViewDiffersMessage(hostFolder) : SendFolderViewDiffersMessage(hostFolder);
    }
    if (start == DeviceStart::ConsentRefused) {
        return receive ? ReceiveDeviceConsentRefusedMessage(program) : SendDeviceConsentRefusedMessage(program);
    }
    // Reached for Failed; a NeedsAdministrator start never arrives here because StartDeviceProgram
    // has already turned it into Failed.
    return receive ? ReceiveDeviceStartFailedMessage(program) : SendDeviceStartFailedMessage(program);
}

std::string_view Yes(bool value) { return value ? "sim" : "não"; }

// The journal's account of two views that differ.
std::string FolderViewText(const FolderViewFacts& facts) {
    std::string text = "o programa do relógio não veria a pasta como o luxsend: luxsend virtualizado, programa do relógio ";
    text += facts.device == DeviceProgramView::AsksForAdministrator ? "pede um administrador (nunca virtualizado)"
                                                                    : "não virtualizado";
    text += "; o usuário pode gravar a pasta e os arquivos: ";
    text += Yes(facts.userMayWrite);
    text += "; cópias no VirtualStore: ";
    text += Yes(facts.virtualStoreCopies);
    // The closing clause tells what was done: for a program that asks for an administrator,
    // consent was never requested; any other program was ended while still suspended.
    text += facts.device == DeviceProgramView::AsksForAdministrator ? "; permissão não pedida"
                                                                    : "; encerrado antes de rodar";
    return text;
}

// Whether the device program, as Windows runs it (`device`), sees the folder as luxsend does;
// journaled when it does not.
bool SeesFolderAsLuxsend(DeviceHost& host, const StationContext& context, DeviceProgramView device,
                         RunEvents& events) {
    const LuxsendFolderAccess access = host.LuxsendAccess(context.AppDirectory, DeviceRunFiles(context));
    const FolderViewFacts facts{access.virtualized, device, access.userMayWrite, access.virtualStoreCopies};
    // SameFolderView decides from the four facts. Only a mismatch is journaled, so a matching view
    // leaves no trace.
    if (SameFolderView(facts)) return true;
    events.Record(RunEvent::Warning, FolderViewText(facts));
    return false;
}

// Starts the device program suspended and lets it run only when it sees the folder as
// luxsend does. One that asks for an administrator is started again with the person's
// consent, as Explorer would start it, unless running elevated would show it another folder.
DeviceStart StartDeviceProgram(DeviceHost& host, const StationContext& context, const Path& program,
                               std::string_view deviceSwitch, RunEvents& events) {
    DeviceStart start = host.Start(program, deviceSwitch);
    if (start == DeviceStart::Started) {
        const DeviceProgramView device =
            host.StartedProgramVirtualized() ? DeviceProgramView::Virtualized : DeviceProgramView::NotVirtualized;
        if (!SeesFolderAsLuxsend(host, context, device, events)) {
            // Ended before ResumeStarted, so the program never touched the folder it would have
            // seen differently.
            host.EndStarted();
            return DeviceStart::OtherFolderView;
        }
        host.ResumeStarted();
        return start;
    }
    if (start == DeviceStart::NeedsAdministrator) {
        // Checked before the consent prompt, so the person is never asked to approve a run that
        // would be refused anyway.
        if (!SeesFolderAsLuxsend(host, context, DeviceProgramView::AsksForAdministrator, events)) {
            return DeviceStart::OtherFolderView;
        }
        events.Record(RunEvent::Warning, "o programa do relógio pede um administrador: pedindo a permissão");
        start = host.StartWithConsent(program, deviceSwitch);
        // A second NeedsAdministrator is reported as Failed, so callers never receive it;
        // ConsentRefused passes through unchanged.
        if (start == DeviceStart::NeedsAdministrator) start = DeviceStart::Failed;
    }
    return start;
}

std::string Seconds(std::chrono::milliseconds length) {
    // Rounds to the nearest tenth of a second: 1234 ms gives (1234+50)/100 = 12 tenths, shown as
    // "1,2 s"; 1250 ms gives 13 tenths, shown as "1,3 s".
    const auto tenths = (length.count() + 50) / 100;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " s";
}

}  // namespace

DeviceSessionResult RunDeviceSession(const StationContext& context, DeviceRunMode mode,
                                     std::string_view deviceSwitch, DeviceHost& host, RunEvents& events) {
    DeviceSessionResult result;
    // A refused hold returns an empty result, with no run and no failure, and ReleaseFolder is
    // skipped because nothing is held.
    if (!host.HoldFolder()) return result;
    result.failure = PrepareRun(context, mode, events);
    if (!result.failure) {
        const Path program = DeviceProgramPath(context);
        const DeviceStart start = StartDeviceProgram(host, context, program, deviceSwitch, events);
        if (start == DeviceStart::Started) {
            events.Record(RunEvent::DeviceStarted, std::string(kDeviceProgramFileName) + " " + std::string(deviceSwitch));
            // The folder stays held for the whole wait, so no other run can rewrite config.ini
            // while this program uses it.
            result.run = host.WaitForEnd();
            events.Record(RunEvent::DeviceRunEnded, DeviceRunText(*result.run));
            // What the collection brought is archived and told while the folder is still held.
            if (mode == DeviceRunMode::Receive) KeepCollectedPunches(context, NowLocal(), events);
        } else {
            result.failure = StartFailedMessage(context, mode, program, start);
            // Only a folder-view mismatch is shown as a warning; refused consent and failed starts
            // are errors.
            result.failureIsWarning = start == DeviceStart::OtherFolderView;
        }
    }
    // Reached on every path after a successful hold, preparation failures included.
    host.ReleaseFolder();
    return result;
}

void ShowSessionFailure(const DeviceSessionResult& result, OperatorMessages& messages) {
    if (!result.failure) return;
    if (result.failureIsWarning) {
        messages.ShowWarning(*result.failure);
    } else {
        messages.ShowError(*result.failure);
    }
}

std::string DeviceRunText(const DeviceRunReport& report) {
    std::string text;
    switch (report.wait.end) {
    case DeviceWaitEnd::WindowGone: text = "a janela Luxorbita fechou"; break;
    case DeviceWaitEnd::ProcessEnded: text = "o programa terminou sem mostrar a janela"; break;
    // Reports the bound itself, 30000 ms shown as "30,0 s", not the measured duration.
    case DeviceWaitEnd::NoWindowInTime: text = "nenhuma janela em " + Seconds(kLateWindowBound) + ": espera encerrada"; break;
    }
    text += report.wait.windowSeenAfter ? "; janela vista após " + Seconds(*report.wait.windowSeenAfter)
                                        : "; janela nunca vista";
    text += "; duração " + Seconds(report.wait.duration);
    // Present only when the process had ended by the time the wait finished.
    if (report.exitCode) text += "; código de saída " + std::to_string(*report.exitCode);
    return text;
}

}  // namespace lux
