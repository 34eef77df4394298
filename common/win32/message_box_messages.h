// OperatorMessages on Windows: a modal MessageBoxW with the program's name as caption, a
// single OK button, the stop icon for a failure and the warning (exclamation) icon for
// something the operator must correct; a question has the warning icon, Yes and No, and No
// as the default button. The box is owned by the program's active window, or by the
// application window when none is active, and asks to come to the front, so it does not
// hide behind the host program that started us.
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
