// frmENVIA: its layout in twips converted with the screen's DPI, its colours and fonts, the
// link cursor, and the handlers Form_Load, Form_Unload and the four links' clicks. The
// window's state is created by OpenSendWindow, handed to the window at WM_NCCREATE and
// freed at WM_NCDESTROY.
#include "send_window.h"

#include "device_launcher.h"
#include "device_program.h"
#include "device_run_lock.h"
#include "hand_cursor.h"
#include "send_preparation.h"
#include "transfer_messages.h"
#include "twips.h"
#include "unexpected_failure.h"
#include "wait_cursor.h"
#include "wide_text.h"
#include "window_class.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lux {

namespace {

constexpr wchar_t kClassName[] = L"LuxOrbitaSendWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // fixed single border, no min/max box
constexpr DWORD kExStyle = 0;
constexpr float kClientWidth = 3030;
constexpr float kClientHeight = 2535;
constexpr COLORREF kDarkBlue = RGB(0, 0, 192);
constexpr float kFontPoints = 8.25f;

// Control ids: above IDOK and IDCANCEL, which dialog navigation sends by itself.
enum ControlId { kLabel14 = 101, kLblDATA, kLbFUNC, kLblHOR, kLblSIR };

// The window's state, kept with the window from WM_NCCREATE to WM_NCDESTROY.
struct SendWindow {
    const StationContext& context;
    OperatorMessages& messages;
    int dpi = 96;
    HWND frmENVIA = nullptr;  // nullptr once the window is being destroyed
    HWND Label14 = nullptr;
    HWND lblDATA = nullptr;
    HWND lbFUNC = nullptr;
    HWND lblHOR = nullptr;
    HWND lblSIR = nullptr;
    HFONT headingFont = nullptr;
    HFONT linkFont = nullptr;
    HCURSOR handCursor = nullptr;
    bool running = false;  // a link's run of the device program is waiting
};

SendWindow* StateOf(HWND window) { return WindowState<SendWindow>(window); }

struct LabelDesign {
    ControlId id;
    const char* caption;
    TwipsRect place;
};

constexpr LabelDesign kLabel14Design{kLabel14, "O que você deseja enviar", {360, 360, 2130, 195}};
constexpr LabelDesign kLinkDesigns[] = {
    {kLblDATA, "Atualizar data e hora", {360, 840, 1455, 195}},
    {kLbFUNC, "Enviar cadastro de funcionários", {360, 1200, 2235, 195}},
    {kLblHOR, "Enviar tabelas de horários", {360, 1560, 1830, 195}},
    {kLblSIR, "Enviar lista de acionamentos", {360, 1920, 2025, 195}},
};

// A label that sizes itself to its caption: the design gives its left and top edge.
HWND CreateLabel(HWND parent, HINSTANCE instance, const LabelDesign& design, HFONT font, DWORD extraStyle, int dpi) {
    const std::wstring caption = WideText(design.caption);
    const RECT place = PixelRect(design.place, dpi);
    int width = place.right - place.left;
    int height = place.bottom - place.top;
    if (HDC dc = GetDC(parent)) {
        HGDIOBJ old = SelectObject(dc, font);
        SIZE extent{};
        TEXTMETRICW metrics{};
        if (GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent) &&
            GetTextMetricsW(dc, &metrics)) {
            width = extent.cx;
            height = metrics.tmHeight;
        }
        SelectObject(dc, old);
        ReleaseDC(parent, dc);
    }
    HWND label = CreateWindowExW(0, L"STATIC", caption.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | extraStyle,
                                 place.left, place.top, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)), instance, nullptr);
    if (label) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return label;
}

bool IsLink(const SendWindow& form, HWND control) {
    return control && (control == form.lblDATA || control == form.lbFUNC || control == form.lblHOR ||
                       control == form.lblSIR);
}

void SetLinksEnabled(SendWindow& form, bool enabled) {
    for (HWND link : {form.lbFUNC, form.lblDATA, form.lblHOR, form.lblSIR}) {
        if (link) EnableWindow(link, enabled);
    }
}

void ReleaseResources(SendWindow& form) {
    if (form.headingFont) DeleteObject(form.headingFont);
    if (form.linkFont) DeleteObject(form.linkFont);
    if (form.handCursor) DestroyCursor(form.handCursor);
}

// The five steps every link runs with its own switch. The run holds the folder's device run
// lock, waiting for it while another luxsend's run goes on, and writes config.ini under it.
// The window may be closed during the wait: its state then outlives it until the run is over
// (see WM_NCDESTROY), and only the pointer is left to restore; a window closed before the
// lock came starts no run.
void RunLinkAction(SendWindow& form, std::string_view deviceSwitch) {
    SetWaitCursor(true);
    SetLinksEnabled(form, false);
    form.running = true;
    std::optional<std::string> failure;
    {
        const DeviceRunLock lock(form.context.AppDirectory);
        if (form.frmENVIA) failure = PrepareSendRun(form.context);
        if (form.frmENVIA && !failure && !RunDeviceProgram(form.context, deviceSwitch)) {
            failure = SendDeviceStartFailedMessage(DeviceProgramPath(form.context));
        }
    }
    form.running = false;
    if (!form.frmENVIA) {
        SetWaitCursor(false);
        delete &form;
        return;
    }
    SetLinksEnabled(form, true);
    SetWaitCursor(false);
    if (failure) form.messages.ShowError(*failure);
}

void lblDATA_Click(SendWindow& form) { RunLinkAction(form, "/d"); }
void lbFUNC_Click(SendWindow& form) { RunLinkAction(form, "/f"); }
void lblHOR_Click(SendWindow& form) { RunLinkAction(form, "/h"); }
void lblSIR_Click(SendWindow& form) { RunLinkAction(form, "/s"); }

void Form_Load(SendWindow& form) { CenterForm(form.frmENVIA); }

// The close always goes ahead and saves nothing; it is the program's last window.
void Form_Unload(SendWindow& form) {
    form.frmENVIA = nullptr;
    form.Label14 = form.lblDATA = form.lbFUNC = form.lblHOR = form.lblSIR = nullptr;
    PostQuitMessage(0);
}

bool CreateControls(SendWindow& form) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form.frmENVIA, GWLP_HINSTANCE));
    form.headingFont = CreateDesignFont(L"Tahoma", kFontPoints, true, false, form.dpi);
    form.linkFont = CreateDesignFont(L"MS Sans Serif", kFontPoints, false, true, form.dpi);
    form.handCursor = CreateHandCursor(instance);
    form.Label14 = CreateLabel(form.frmENVIA, instance, kLabel14Design, form.headingFont, 0, form.dpi);
    HWND* links[] = {&form.lblDATA, &form.lbFUNC, &form.lblHOR, &form.lblSIR};
    for (std::size_t i = 0; i < std::size(links); ++i) {
        // SS_NOTIFY: a click raises STN_CLICKED; no WS_TABSTOP: the links take no focus.
        *links[i] = CreateLabel(form.frmENVIA, instance, kLinkDesigns[i], form.linkFont, SS_NOTIFY, form.dpi);
    }
    return form.Label14 && form.lblDATA && form.lbFUNC && form.lblHOR && form.lblSIR;
}

void OnCommand(SendWindow& form, WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    if (HIWORD(wParam) != STN_CLICKED || !IsLink(form, control)) return;
    // A click that reaches a disabled link is dropped: runs never overlap and never queue.
    if (!IsWindowEnabled(control)) return;
    switch (LOWORD(wParam)) {
    case kLblDATA: lblDATA_Click(form); break;
    case kLbFUNC: lbFUNC_Click(form); break;
    case kLblHOR: lblHOR_Click(form); break;
    case kLblSIR: lblSIR_Click(form); break;
    default: break;
    }
}

LRESULT OnCtlColorStatic(const SendWindow& form, HDC dc, HWND control) {
    if (IsLink(form, control)) {
        SetTextColor(dc, IsWindowEnabled(control) ? kDarkBlue : GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

bool OnSetCursor(const SendWindow& form, HWND over, WORD hitTest) {
    if (ShowWaitCursorIfSet()) return true;
    if (hitTest == HTCLIENT && IsLink(form, over) && IsWindowEnabled(over) && form.handCursor) {
        SetCursor(form.handCursor);
        return true;
    }
    return false;
}

LRESULT HandleSendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) AdoptWindowState<SendWindow>(window, lParam)->frmENVIA = window;
    SendWindow* form = StateOf(window);
    if (!form) return DefWindowProcW(window, message, wParam, lParam);

    switch (message) {
    case WM_CREATE:
        return CreateControls(*form) ? 0 : -1;
    case WM_COMMAND:
        OnCommand(*form, wParam, lParam);
        return 0;
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic(*form, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR:
        if (OnSetCursor(*form, reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
        break;
    case WM_DESTROY:
        Form_Unload(*form);
        return 0;
    case WM_NCDESTROY:
        // The controls are gone too: their fonts and the cursor can go. A link's run that is
        // still waiting frees the state itself when its wait is over.
        ReleaseResources(*form);
        form->frmENVIA = nullptr;
        ReleaseWindowState(window);
        if (!form->running) delete form;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND OpenSendWindow(HINSTANCE instance, const StationContext& context, OperatorMessages& messages) {
    const auto background = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    if (!RegisterWindowClass(instance, kClassName, GuardedWindowProc<HandleSendWindowMessage>, background)) return nullptr;

    auto state = std::make_unique<SendWindow>(SendWindow{context, messages});
    state->dpi = ScreenDpi();
    RECT outer{0, 0, TwipsToPixels(kClientWidth, state->dpi), TwipsToPixels(kClientHeight, state->dpi)};
    AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
    HWND window = CreateWindowExW(kExStyle, kClassName, kSendWindowCaption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance,
                                  &state);
    if (!window) return nullptr;  // a window that failed WM_CREATE has already freed its state

    Form_Load(*StateOf(window));
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

}  // namespace lux
