// Reading and driving another process's windows, as an operator would: find a top-level
// window by title, list its controls with their texts, classes, styles, enabled states and
// places, click a static label or a button, press keys, read the focus and the screen's
// pixels, and find, read and answer a message box.
// Texts are read with WM_GETTEXT (GetWindowText cannot read another process's controls).
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lux::e2e {

// Polls `condition` every 20 ms until it holds or `milliseconds` have passed.
bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds);

// A top-level window with exactly this title, capitals as they are, hidden or not, and of
// the window class `className` when one is given; nullptr when there is none.
HWND FindTopWindow(const std::wstring& title, const wchar_t* className = nullptr);
HWND WaitForTopWindow(const std::wstring& title, DWORD milliseconds, const wchar_t* className = nullptr);
// A program's hidden application window ("luxsend", "luxport"), which the host watches;
// not a message box of the same caption.
inline constexpr wchar_t kApplicationWindowClass[] = L"LuxOrbitaApplicationWindow";
inline HWND FindApplicationWindow(const std::wstring& title) { return FindTopWindow(title, kApplicationWindowClass); }
// True once no top-level window has this title.
bool WaitForNoTopWindow(const std::wstring& title, DWORD milliseconds);

std::wstring WindowText(HWND window);
std::wstring WindowClass(HWND window);

struct ControlInfo {
    HWND handle = nullptr;
    int id = 0;
    std::wstring className;
    std::wstring text;
    LONG style = 0;
    bool enabled = false;
    bool visible = false;
    RECT rect{};  // in the parent's client coordinates
};

// The direct children of `parent`, in Z order (for controls created one after another,
// their creation order).
std::vector<ControlInfo> ChildControls(HWND parent);
std::optional<ControlInfo> FindControl(HWND parent, const std::wstring& text);

// The window's client area on the screen.
RECT ClientRectOnScreen(HWND window);

// A mouse click in the middle of a static label (WM_LBUTTONDOWN then WM_LBUTTONUP, posted).
void ClickStatic(HWND label);
// BM_CLICK, posted.
void ClickButton(HWND button);
// WM_CLOSE, posted: what the title bar's close button does.
void CloseWindow(HWND window);

// How many pixels of the screen rectangle `rect` have exactly `colour`.
int CountScreenPixels(const RECT& rect, COLORREF colour);
// The screen's pixels inside `rect`, row by row from the top; empty for an empty rectangle.
std::vector<COLORREF> CaptureScreen(const RECT& rect);

// Presses and releases `key` (a virtual-key code), with Shift held when `shift`, through
// SendInput: real key strokes, which go to the focused window of the foreground window as
// the keyboard's would. False when Windows did not take all of them.
bool PressKey(WORD key, bool shift = false);
// Brings `window` to the foreground and waits until it is there.
bool BringToForeground(HWND window, DWORD milliseconds);
// The window that has the keyboard focus in the thread that owns `window` (nullptr: none).
HWND FocusedWindowOf(HWND window);

enum class MessageIcon { None, Stop, Warning, Other };

struct MessageBoxInfo {
    HWND handle = nullptr;
    std::wstring caption;
    std::wstring text;
    MessageIcon icon = MessageIcon::None;
    std::vector<std::wstring> buttons;
};

// The first message box (dialog class #32770) shown by process `processId`, waited for.
std::optional<MessageBoxInfo> WaitForMessageBox(DWORD processId, DWORD milliseconds);
// Presses the message box's OK button.
void PressOk(HWND messageBox);

}  // namespace lux::e2e
