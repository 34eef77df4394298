// What happened during a run, told beside the operator's messages: the three programs report
// each step that a support person would want to read back (a start, a conversion, a run of
// the device program and how its wait ended, a message shown, a registration step). The
// details are UTF-8 texts written for a person; they never carry a secret (a password, a
// decoded "-x" value, a connection string). Reporting never changes what a run does: a sink
// that cannot keep an event drops it.
#pragma once

#include "operator_messages.h"

#include <cstdint>
#include <string_view>

namespace lux {

enum class RunEvent {
    Started,            // the program started: its command line
    FileConverted,      // an exchange file converted: its name and line counts
    ActionClicked,      // an action of the send window: its caption and switch
    DeviceStarted,      // the device program started: its switch
    DeviceRunEnded,     // how the wait on the device program ended, after how long, its exit code
    MessageShown,       // a message shown to the operator: its text
    PortStored,         // luxport stored a clock's port
    RegistrationStep,   // a step of luxsetup's registration and its outcome
    Collected,          // a collection's punch file: its receipt and where it was archived
    FolderLock,         // luxsend.lock: a wait for it (start, each minute, end), or why it is unusable
    Warning,            // something a support person should look at; never shown
    UnexpectedFailure,  // a failure no rule foresaw: what could be told of it
};

class RunEvents {
public:
    virtual ~RunEvents() = default;
    virtual void Record(RunEvent event, std::string_view detail) = 0;
    // The clock this run serves, once the command line has told it; the events after it
    // carry its number.
    virtual void ServeClock(std::uint8_t) {}
};

// The sink of a run that keeps nothing.
class NoRunEvents final : public RunEvents {
public:
    void Record(RunEvent, std::string_view) override {}
};

// The operator's messages, each also reported as MessageShown before it is shown; a
// question's answer is reported after it.
class ReportedMessages final : public OperatorMessages {
public:
    ReportedMessages(OperatorMessages& shown, RunEvents& events) : shown_(shown), events_(events) {}

    void ShowError(std::string_view text) override {
        events_.Record(RunEvent::MessageShown, text);
        shown_.ShowError(text);
    }
    void ShowWarning(std::string_view text) override {
        events_.Record(RunEvent::MessageShown, text);
        shown_.ShowWarning(text);
    }
    bool Ask(std::string_view question) override {
        events_.Record(RunEvent::MessageShown, question);
        const bool yes = shown_.Ask(question);
        events_.Record(RunEvent::MessageShown, yes ? "resposta do operador: Sim" : "resposta do operador: Não");
        return yes;
    }

private:
    OperatorMessages& shown_;
    RunEvents& events_;
};

}  // namespace lux
