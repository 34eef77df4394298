// MessageBoxMessages: the texts arrive in UTF-8 and go to MessageBoxW as UTF-16.
#include "message_box_messages.h"

#include "wide_text.h"

namespace lux {

namespace {

BOOL CALLBACK NoteVisibleWindow(HWND window, LPARAM found) {
    if (!IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// True when this thread shows a window of its own (the send or port window).
bool ShowsAWindow() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), NoteVisibleWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

void MessageBoxMessages::ShowError(std::string_view text) { Show(text, MB_OK | MB_ICONHAND); }

void MessageBoxMessages::ShowWarning(std::string_view text) { Show(text, MB_OK | MB_ICONEXCLAMATION); }

bool MessageBoxMessages::Ask(std::string_view question) {
    return Show(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

int MessageBoxMessages::Show(std::string_view text, UINT style) {
    HWND owner = nullptr;
    UINT placement = MB_SETFOREGROUND;
    if (ShowsAWindow()) {
        owner = GetActiveWindow();
        if (!owner) owner = applicationWindow_;
    } else {
        placement |= MB_TASKMODAL | MB_TOPMOST;
    }
    return MessageBoxW(owner, WideText(text).c_str(), programName_.c_str(), style | placement);
}

}  // namespace lux
