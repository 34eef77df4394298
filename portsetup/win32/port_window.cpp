// frmCONFIG_LUXORBITA: the layout in twips, converted with the screen's DPI; the handlers
// Form_Load, cmdENVIAR_Click and cmdFECHAR_Click. The window is a plain top-level window
// marked WS_EX_CONTROLPARENT, so the program's message loop passes its keys through
// IsDialogMessage, which gives Tab its order (creation order of the WS_TABSTOP controls).
// Neither button is a default or cancel button, so the IDOK and IDCANCEL that
// IsDialogMessage makes of Enter and Esc are ignored.
#include "port_window.h"

#include "port_settings.h"
#include "station_context.h"
#include "startup_facts.h"
#include "twips.h"
#include "unexpected_failure.h"
#include "wide_text.h"
#include "window_class.h"

#include <memory>
#include <optional>
#include <string>

namespace lux {

namespace {

constexpr wchar_t kClassName[] = L"frmCONFIG_LUXORBITA";
constexpr wchar_t kCaption[] = L"Configurações";
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // fixed single border, no min/max box
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;  // Tab between the controls

// Design sizes in twips.
constexpr float kClientWidth = 2895;
constexpr float kClientHeight = 1200;

constexpr TwipsRect kLabel14{120, 240, 1335, 195};
constexpr TwipsRect kTxtPORTA{1560, 120, 1215, 315};
constexpr TwipsRect kCmdENVIAR{120, 720, 1275, 375};
constexpr TwipsRect kCmdFECHAR{1500, 720, 1275, 375};

constexpr int kTxtPORTALength = 2;
constexpr float kFontPoints = 8.25f;

// Control ids stay clear of IDOK and IDCANCEL, which IsDialogMessage sends for Enter and Esc.
enum ControlId : int { kLabel14Id = 100, kTxtPORTAId, kCmdFECHARId, kCmdENVIARId };

// The window's state, kept with the window from WM_NCCREATE to WM_NCDESTROY.
struct PortWindow {
    OperatorMessages& messages;
    RunEvents& events;
    StationContext context;
    int dpi = 96;
    HWND form = nullptr;
    HWND Label14 = nullptr;
    HWND txtPORTA = nullptr;
    HWND cmdFECHAR = nullptr;
    HWND cmdENVIAR = nullptr;
    HFONT font = nullptr;
    HWND lastFocus = nullptr;  // the control that gets the focus back when the window is activated
    // A click on "Enviar" may show a message box, whose own message loop lets a WM_CLOSE
    // from another program through: the close waits until the click has been handled.
    bool handlingClick = false;
    bool closeWhenHandled = false;
};

PortWindow* StateOf(HWND window) { return WindowState<PortWindow>(window); }

HWND CreateControl(PortWindow& w, const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle,
                   const TwipsRect& design, ControlId id) {
    const RECT r = PixelRect(design, w.dpi);
    HWND control = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, w.form,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(w.form, GWLP_HINSTANCE)), nullptr);
    if (control && w.font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), FALSE);
    return control;
}

// Label14 keeps its width and takes the height of its caption wrapped at word breaks.
void SizeLabelToCaption(PortWindow& w) {
    RECT r{};
    GetWindowRect(w.Label14, &r);
    MapWindowPoints(nullptr, w.form, reinterpret_cast<POINT*>(&r), 2);
    const int width = r.right - r.left;

    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(w.Label14)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(w.Label14, caption.data(), static_cast<int>(caption.size()))));

    HDC dc = GetDC(w.Label14);
    if (!dc) return;
    HGDIOBJ old = w.font ? SelectObject(dc, w.font) : nullptr;
    RECT text{0, 0, width, 0};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (old) SelectObject(dc, old);
    ReleaseDC(w.Label14, dc);
    SetWindowPos(w.Label14, nullptr, 0, 0, width, text.bottom - text.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CreateControls(PortWindow& w) {
    w.dpi = ScreenDpi();
    w.font = CreateDesignFont(L"MS Sans Serif", kFontPoints, false, false, w.dpi);
    // Creation order is the tab order: txtPORTA, cmdFECHAR, cmdENVIAR.
    w.Label14 = CreateControl(w, L"STATIC", L"Porta", SS_LEFT | SS_NOPREFIX, 0, kLabel14, kLabel14Id);
    w.txtPORTA = CreateControl(w, L"EDIT", L"", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kTxtPORTA,
                               kTxtPORTAId);
    w.cmdFECHAR = CreateControl(w, L"BUTTON", L"Fechar", WS_TABSTOP | BS_PUSHBUTTON, 0, kCmdFECHAR, kCmdFECHARId);
    w.cmdENVIAR = CreateControl(w, L"BUTTON", L"Enviar", WS_TABSTOP | BS_PUSHBUTTON, 0, kCmdENVIAR, kCmdENVIARId);
    if (!w.Label14 || !w.txtPORTA || !w.cmdFECHAR || !w.cmdENVIAR) return false;

    // Limits typing and pasting; WM_SETTEXT still shows a longer port read from a file.
    SendMessageW(w.txtPORTA, EM_LIMITTEXT, kTxtPORTALength, 0);
    SizeLabelToCaption(w);
    w.lastFocus = w.txtPORTA;
    return true;
}

std::wstring ControlText(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Builds the station context and fills txtPORTA. False when the program must end.
bool Form_Load(PortWindow& w) {
    CenterForm(w.form);
    std::optional<StationContext> context = LoadStationSettings(ExecutableFolder(), CommandArgumentText(), w.messages);
    if (!context) return false;
    w.context = std::move(*context);
    w.events.ServeClock(w.context.EquipmentNumber);
    SetWindowTextW(w.txtPORTA, WideText(PortText(w.context)).c_str());
    return true;
}

void cmdENVIAR_Click(PortWindow& w) {
    const std::string text = Utf8Text(ControlText(w.txtPORTA));
    // The button is disabled only while a port that passed the check is being written; the
    // save itself checks the text again and tells the operator what is wrong with it.
    const bool writing = IsValidPortText(text);
    if (HWND focus = GetFocus(); focus && IsChild(w.form, focus)) w.lastFocus = focus;
    if (writing) EnableWindow(w.cmdENVIAR, FALSE);
    const PortSaveResult result = SavePortSettings(w.context, text, w.messages, w.events);
    if (writing) EnableWindow(w.cmdENVIAR, TRUE);
    if (result == PortSaveResult::Saved) {
        w.closeWhenHandled = true;
        return;
    }
    // Disabling the focused button took the focus away; give it back.
    if (GetActiveWindow() == w.form && w.lastFocus) SetFocus(w.lastFocus);
}

void cmdFECHAR_Click(PortWindow& w) { DestroyWindow(w.form); }

LRESULT OnCommand(PortWindow& w, WPARAM wParam, LPARAM lParam) {
    // Enter and Esc arrive as IDOK and IDCANCEL without a control: no button answers them.
    const HWND control = reinterpret_cast<HWND>(lParam);
    if (!control || HIWORD(wParam) != BN_CLICKED) return 0;
    if (control == w.cmdENVIAR) {
        w.handlingClick = true;
        cmdENVIAR_Click(w);
        w.handlingClick = false;
        if (w.closeWhenHandled) DestroyWindow(w.form);  // frees `w`
    } else if (control == w.cmdFECHAR) {
        cmdFECHAR_Click(w);
    }
    return 0;
}

LRESULT OnActivate(PortWindow& w, WPARAM wParam) {
    // The focus goes back to the control that had it, not to the window itself.
    if (LOWORD(wParam) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus && IsChild(w.form, focus)) w.lastFocus = focus;
    } else if (w.lastFocus && IsWindowEnabled(w.lastFocus)) {
        SetFocus(w.lastFocus);
    } else {
        SetFocus(w.txtPORTA);
    }
    return 0;
}

LRESULT OnControlColor(PortWindow& w, UINT message, WPARAM wParam, LPARAM lParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == w.Label14) {
        // Black on the window's own background.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    if (message == WM_CTLCOLOREDIT && reinterpret_cast<HWND>(lParam) == w.txtPORTA) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return DefWindowProcW(w.form, message, wParam, lParam);
}

LRESULT HandlePortWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) AdoptWindowState<PortWindow>(window, lParam)->form = window;
    PortWindow* w = StateOf(window);
    if (!w) return DefWindowProcW(window, message, wParam, lParam);

    switch (message) {
    case WM_CREATE:
        return CreateControls(*w) ? 0 : -1;
    case WM_COMMAND:
        return OnCommand(*w, wParam, lParam);
    case WM_ACTIVATE:
        return OnActivate(*w, wParam);
    case WM_CLOSE:
        if (w->handlingClick) {
            w->closeWhenHandled = true;
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return OnControlColor(*w, message, wParam, lParam);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        if (w->font) DeleteObject(w->font);
        ReleaseWindowState(window);
        delete w;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND OpenPortWindow(HINSTANCE instance, OperatorMessages& messages, RunEvents& events) {
    constexpr DesignWindow kDesign{kClassName, GuardedWindowProc<HandlePortWindowMessage>, kCaption, kFormStyle,
                                   kFormExStyle, kClientWidth, kClientHeight};
    HWND form = CreateDesignWindow(instance, kDesign, ScreenDpi(), std::make_unique<PortWindow>(PortWindow{messages, events, {}}));
    if (!form) return nullptr;
    PortWindow& w = *StateOf(form);

    if (!Form_Load(w)) {
        DestroyWindow(form);
        return nullptr;
    }
    ShowDesignWindow(form);
    SetFocus(w.txtPORTA);
    return form;
}

}  // namespace lux
