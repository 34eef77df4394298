// MessageBoxMessages: the texts arrive in UTF-8 and go to MessageBoxW as UTF-16.
#include "message_box_messages.h"

#include "wide_text.h"

namespace lux {

void MessageBoxMessages::ShowError(std::string_view text) { Show(text, MB_ICONHAND); }

void MessageBoxMessages::ShowWarning(std::string_view text) { Show(text, MB_ICONEXCLAMATION); }

void MessageBoxMessages::Show(std::string_view text, UINT icon) {
    HWND owner = GetActiveWindow();
    if (!owner) owner = applicationWindow_;
    MessageBoxW(owner, WideText(text).c_str(), programName_.c_str(), MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace lux
