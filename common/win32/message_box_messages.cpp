// MessageBoxMessages: the texts arrive in UTF-8 and go to MessageBoxW as UTF-16.
#include "message_box_messages.h"

#include "wide_text.h"

namespace lux {

void MessageBoxMessages::ShowError(std::string_view text) { Show(text, MB_OK | MB_ICONHAND); }

void MessageBoxMessages::ShowWarning(std::string_view text) { Show(text, MB_OK | MB_ICONEXCLAMATION); }

bool MessageBoxMessages::Ask(std::string_view question) {
    return Show(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

int MessageBoxMessages::Show(std::string_view text, UINT style) {
    HWND owner = GetActiveWindow();
    if (!owner) owner = applicationWindow_;
    return MessageBoxW(owner, WideText(text).c_str(), programName_.c_str(), style | MB_SETFOREGROUND);
}

}  // namespace lux
