// OperatorMessages on Windows: a modal MessageBoxW with the program's name as caption, a
// single OK button, the stop icon for a failure and the warning (exclamation) icon for
// something the operator must correct; a question has the warning icon, Yes and No, and No
// as the default button. While the program shows a window of its own (the send or port
// window) the box is owned by the program's active window, or by the application window
// when none is active. With none shown (receive mode, whose only window is the hidden
// application window; or before the first window opens) an owned box could open behind the
// host, which waits for us and would look hung: the box then has no owner, is task-modal and
// stays on top of every window. Either way it asks to come to the front.
#pragma once

#include "operator_messages.h"

#include <windows.h>

#include <string>
#include <utility>

namespace lux {

class MessageBoxMessages : public OperatorMessages {
public:
    MessageBoxMessages(HWND applicationWindow, std::wstring programName)
        : applicationWindow_(applicationWindow), programName_(std::move(programName)) {}

    void ShowError(std::string_view text) override;
    void ShowWarning(std::string_view text) override;
    bool Ask(std::string_view question) override;

private:
    int Show(std::string_view text, UINT style);

    HWND applicationWindow_;
    std::wstring programName_;
};

}  // namespace lux
