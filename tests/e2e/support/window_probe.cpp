// The window probes. The message box's icon is told by its colours on the screen: the
// stop icon is a red disc, the warning icon a yellow triangle (orange under Wine); icon
// handles cannot be compared across processes.
#include "window_probe.h"

#include <cstdint>
#include <cstdlib>

namespace lux::e2e {

bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds) {
    // The condition is tried before the clock is read. It therefore runs at least once even with
    // zero milliseconds, and once more after the sleep that crosses the deadline.
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(20);
    }
}

HWND FindTopWindow(const std::wstring& title, const wchar_t* className) {
    // FindWindow compares titles without regard to case: each of its finds is checked.
    HWND window = nullptr;
    // Each search continues after the previous find. The buffer holds two characters more than the
    // title, so a longer title is read back longer than `title` and fails the comparison, rather
    // than matching as a prefix.
    while ((window = FindWindowExW(nullptr, window, className, title.c_str())) != nullptr) {
        std::wstring text(title.size() + 2, L'\0');
        // InternalGetWindowText reads the stored title without sending a message, so a hung owner
        // cannot stall the search.
        const int length = InternalGetWindowText(window, text.data(), static_cast<int>(text.size()));
        text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        if (text == title) return window;
    }
    return nullptr;
}

HWND WaitForTopWindow(const std::wstring& title, DWORD milliseconds, const wchar_t* className) {
    HWND found = nullptr;
    // WaitUntil's result is not needed: found holds the last search's handle, which is nullptr on
    // a time-out.
    WaitUntil([&] { return (found = FindTopWindow(title, className)) != nullptr; }, milliseconds);
    return found;
}

bool WaitForNoTopWindow(const std::wstring& title, DWORD milliseconds) {
    return WaitUntil([&] { return FindTopWindow(title) == nullptr; }, milliseconds);
}

std::wstring WindowText(HWND window) {
    DWORD_PTR length = 0;
    // Each message gives up after two seconds, or at once if the owner is hung. A failure returns
    // empty text, the same as a window without text.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
    // One extra character for the terminating null; the copied count then trims the string to the
    // text itself.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             2000, &copied)) {
        return {};
    }
    text.resize(copied);
    return text;
}

std::wstring WindowClass(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    // A failed GetClassNameW returns 0, which gives an empty name.
    return std::wstring(name, length > 0 ? length : 0);
}

namespace {

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> DirectChildren(HWND parent) {
    std::vector<HWND> all;
    // EnumChildWindows walks all descendants, so the list is filtered to windows whose parent is
    // `parent`; grandchildren are dropped.
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> direct;
    for (HWND child : all) {
        if (GetAncestor(child, GA_PARENT) == parent) direct.push_back(child);
    }
    return direct;
}

}  // namespace

std::vector<ControlInfo> ChildControls(HWND parent) {
    std::vector<ControlInfo> controls;
    for (HWND child : DirectChildren(parent)) {
        ControlInfo info;
        info.handle = child;
        info.id = GetDlgCtrlID(child);
        info.className = WindowClass(child);
        info.text = WindowText(child);
        info.style = GetWindowLongW(child, GWL_STYLE);
        info.enabled = IsWindowEnabled(child) != FALSE;
        info.visible = IsWindowVisible(child) != FALSE;
        GetWindowRect(child, &info.rect);
        // Both corners of the screen rectangle are mapped, which puts the rectangle in the
        // parent's client coordinates.
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&info.rect), 2);
        controls.push_back(info);
    }
    return controls;
}

std::optional<ControlInfo> FindControl(HWND parent, const std::wstring& text) {
    for (const ControlInfo& control : ChildControls(parent)) {
        if (control.text == text) return control;
    }
    return std::nullopt;
}

RECT ClientRectOnScreen(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ClickStatic(HWND label) {
    RECT rect{};
    GetClientRect(label, &rect);
    // The point is relative to the label's client area, so it is the centre: an 80 by 20 label is
    // clicked at (40, 10).
    const LPARAM point = MAKELPARAM((rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2);
    // Posted rather than sent, so the call returns at once and the label's own thread handles both
    // messages in order.
    PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(label, WM_LBUTTONUP, 0, point);
}

void ClickButton(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void CloseWindow(HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }

// Copied in one BitBlt.
std::vector<COLORREF> CaptureScreen(const RECT& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A zero or negative width or height returns no pixels without touching the screen.
    if (width <= 0 || height <= 0) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<COLORREF> pixels;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        // Makes sure the copy has been written into the section's memory before it is read.
        GdiFlush();
        const auto* data = static_cast<const std::uint32_t*>(bits);
        pixels.reserve(static_cast<std::size_t>(width) * height);
        for (int i = 0; i < width * height; ++i) {
            // A 32-bit DIB pixel has blue in its low byte and red in bits 16 to 23, while COLORREF
            // keeps red lowest. The bytes are therefore swapped: 0x00FF8000 becomes RGB(255, 128,
            // 0).
            const std::uint32_t bgr = data[i];
            pixels.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
        }
        SelectObject(memory, old);
    }
    // Cleanup runs whether or not the section was created.
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool PressKey(WORD key, bool shift) {
    std::vector<INPUT> strokes;
    auto stroke = [&](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        // Both the virtual-key code and its scan code are filled in, so a receiver that reads
        // either one gets the key.
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        strokes.push_back(input);
    };
    if (shift) stroke(VK_SHIFT, false);
    stroke(key, false);
    stroke(key, true);
    if (shift) stroke(VK_SHIFT, true);
    // Shift goes down before the key and up after it, giving four strokes with Shift and two
    // without. The result is true only when SendInput inserted every one.
    return SendInput(static_cast<UINT>(strokes.size()), strokes.data(), sizeof(INPUT)) == strokes.size();
}

bool BringToForeground(HWND window, DWORD milliseconds) {
    return WaitUntil(
        [&] {
            // The activation talks to the windows of this thread too (a test's own window).
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            if (GetForegroundWindow() == window) return true;
            // SetForegroundWindow can be refused, so it is retried on each poll until the window
            // is in front or the time is up.
            SetForegroundWindow(window);
            return false;
        },
        milliseconds);
}

HWND FocusedWindowOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Passes the owning thread's id, so the focus reported is that thread's even when the thread
    // belongs to another process. A failure returns nullptr.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

int CountScreenPixels(const RECT& rect, COLORREF colour) {
    int count = 0;
    // Colours must be exactly equal: a pixel one step off in any channel is not counted.
    for (COLORREF pixel : CaptureScreen(rect)) count += pixel == colour;
    return count;
}

namespace {

struct BoxSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchMessageBox(HWND window, LPARAM search) {
    auto* s = reinterpret_cast<BoxSearch*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Any visible window of the process with class #32770 matches, whether it is a message box or
    // another dialog of that class. Returning FALSE stops EnumWindows at the first match.
    if (owner == s->processId && IsWindowVisible(window) && WindowClass(window) == L"#32770") {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// The icon's kind from the colours of the screen's pixels under the icon control.
MessageIcon ReadIcon(HWND iconControl) {
    RECT rect{};
    GetWindowRect(iconControl, &rect);
    int red = 0;
    int yellow = 0;
    int coloured = 0;
    for (COLORREF colour : CaptureScreen(rect)) {
        const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
        // Red needs r above 150 with g and b below 90. Yellow or orange needs r above 170, g at
        // least 90 and b below 90. A pixel counted as red or yellow can also be counted as
        // coloured.
        if (r > 150 && g < 90 && b < 90) ++red;
        else if (r > 170 && g >= 90 && b < 90) ++yellow;  // yellow or orange
        // A pixel is coloured when any two of its channels differ by more than 40, so greys, white
        // and black never count.
        if (std::abs(r - g) > 40 || std::abs(g - b) > 40 || std::abs(r - b) > 40) ++coloured;
    }
    if (coloured == 0) return MessageIcon::None;
    // A kind is chosen when it has more than half of the coloured pixels: with 400 coloured
    // pixels, 201 red ones give Stop.
    if (red > coloured / 2) return MessageIcon::Stop;
    if (yellow > coloured / 2) return MessageIcon::Warning;
    return MessageIcon::Other;
}

}  // namespace

std::optional<MessageBoxInfo> WaitForMessageBox(DWORD processId, DWORD milliseconds) {
    BoxSearch search{processId, nullptr};
    const bool found = WaitUntil(
        [&] {
            // Reset before each poll, because EnumWindows leaves it untouched when nothing
            // matches.
            search.found = nullptr;
            EnumWindows(MatchMessageBox, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        milliseconds);
    if (!found) return std::nullopt;

    MessageBoxInfo box;
    box.handle = search.found;
    box.caption = WindowText(box.handle);
    HWND icon = nullptr;
    // Button texts are kept in Z order. A Static with the SS_ICON style is taken as the icon, and
    // the last other Static with text gives the box's text.
    for (const ControlInfo& control : ChildControls(box.handle)) {
        if (control.className == L"Button") {
            box.buttons.push_back(control.text);
        } else if (control.className == L"Static") {
            if ((control.style & SS_TYPEMASK) == SS_ICON) {
                icon = control.handle;
            } else if (!control.text.empty()) {
                box.text = control.text;
            }
        }
    }
    // The icon is read from the screen: polled until the box has painted one it knows.
    if (icon) {
        // The result is not checked: after three seconds box.icon keeps the last reading, which
        // may be None or Other.
        WaitUntil(
            [&] {
                box.icon = ReadIcon(icon);
                return box.icon == MessageIcon::Stop || box.icon == MessageIcon::Warning;
            },
            3000);
    }
    return box;
}

void PressOk(HWND messageBox) {
    // Sends WM_COMMAND with IDOK and BN_CLICKED as the OK button itself would, so the button's
    // handle is not needed.
    PostMessageW(messageBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace lux::e2e
