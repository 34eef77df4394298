#include "device_session.h"

#include "collected_punches.h"
#include "device_program.h"
#include "receive_preparation.h"
#include "send_preparation.h"
#include "transfer_messages.h"

namespace lux {

namespace {

// The files the run needs, written under the folder's lock.
std::optional<std::string> PrepareRun(const StationContext& context, DeviceRunMode mode, RunEvents& events) {
    return mode == DeviceRunMode::Receive ? PrepareReceiveFiles(context, events) : PrepareSendRun(context);
}

std::string StartFailedMessage(DeviceRunMode mode, const Path& program, DeviceStart start) {
    if (start == DeviceStart::ConsentRefused) {
        return mode == DeviceRunMode::Receive ? ReceiveDeviceConsentRefusedMessage(program)
                                              : SendDeviceConsentRefusedMessage(program);
    }
    return mode == DeviceRunMode::Receive ? ReceiveDeviceStartFailedMessage(program)
                                          : SendDeviceStartFailedMessage(program);
}

// Starts the device program; one that asks for an administrator is started again with the
// person's consent, as Explorer would start it.
DeviceStart StartDeviceProgram(DeviceHost& host, const Path& program, std::string_view deviceSwitch,
                               RunEvents& events) {
    DeviceStart start = host.Start(program, deviceSwitch);
    if (start == DeviceStart::NeedsAdministrator) {
        events.Record(RunEvent::Warning, "o programa do relógio pede um administrador: pedindo a permissão");
        start = host.StartWithConsent(program, deviceSwitch);
        if (start == DeviceStart::NeedsAdministrator) start = DeviceStart::Failed;
    }
    return start;
}

std::string Seconds(std::chrono::milliseconds length) {
    const auto tenths = (length.count() + 50) / 100;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " s";
}

}  // namespace

DeviceSessionResult RunDeviceSession(const StationContext& context, DeviceRunMode mode,
                                     std::string_view deviceSwitch, DeviceHost& host, RunEvents& events) {
    DeviceSessionResult result;
    if (!host.HoldFolder()) return result;
    result.failure = PrepareRun(context, mode, events);
    if (!result.failure) {
        const Path program = DeviceProgramPath(context);
        const DeviceStart start = StartDeviceProgram(host, program, deviceSwitch, events);
        if (start == DeviceStart::Started) {
            events.Record(RunEvent::DeviceStarted, std::string(kDeviceProgramFileName) + " " + std::string(deviceSwitch));
            result.run = host.WaitForEnd();
            events.Record(RunEvent::DeviceRunEnded, DeviceRunText(*result.run));
            // What the collection brought is archived and told while the folder is still held.
            if (mode == DeviceRunMode::Receive) KeepCollectedPunches(context, NowLocal(), events);
        } else {
            result.failure = StartFailedMessage(mode, program, start);
        }
    }
    host.ReleaseFolder();
    return result;
}

std::string DeviceRunText(const DeviceRunReport& report) {
    std::string text;
    switch (report.wait.end) {
    case DeviceWaitEnd::WindowGone: text = "a janela Luxorbita fechou"; break;
    case DeviceWaitEnd::ProcessEnded: text = "o programa terminou sem mostrar a janela"; break;
    case DeviceWaitEnd::NoWindowInTime: text = "nenhuma janela em " + Seconds(kLateWindowBound) + ": espera encerrada"; break;
    }
    text += report.wait.windowSeenAfter ? "; janela vista após " + Seconds(*report.wait.windowSeenAfter)
                                        : "; janela nunca vista";
    text += "; duração " + Seconds(report.wait.duration);
    if (report.exitCode) text += "; código de saída " + std::to_string(*report.exitCode);
    return text;
}

}  // namespace lux
