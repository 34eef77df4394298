// frmENVIA: its layout in twips converted with the screen's DPI, its colours and fonts, the
// link cursor, and the handlers Form_Load, Form_Unload and the links' clicks. The links come
// from the table of send actions (send_actions.h). The window's state is created by
// OpenSendWindow, handed to the window at WM_NCCREATE and freed at WM_NCDESTROY.
#include "send_window.h"

#include "build_day.h"
#include "device_launcher.h"
#include "hand_cursor.h"
#include "local_time.h"
#include "pc_date_check.h"
#include "send_actions.h"
#include "twips.h"
#include "unexpected_failure.h"
#include "wait_cursor.h"
#include "wide_text.h"
#include "window_class.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lux {

namespace {

constexpr wchar_t kClassName[] = L"LuxOrbitaSendWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // fixed single border, no min/max box
constexpr COLORREF kDarkBlue = RGB(0, 0, 192);
constexpr float kFontPoints = 8.25f;

// Control ids: above IDOK and IDCANCEL, which dialog navigation sends by itself; the
// heading's, then one per action in the table's order.
constexpr int kLabel14Id = 101;
constexpr int LinkId(std::size_t action) { return kLabel14Id + 1 + static_cast<int>(action); }

// The row of the action whose link is named `control`; a name that is not in the table does
// not compile.
consteval std::size_t Action(std::string_view control) {
    for (std::size_t i = 0; i < kSendActionCount; ++i) {
        if (kSendActions[i].control == control) return i;
    }
    throw "no send action of that name";
}

// The window's state, kept with the window from WM_NCCREATE to WM_NCDESTROY.
struct SendWindow {
    const StationContext& context;
    OperatorMessages& messages;
    RunEvents& events;
    int dpi = 96;
    HWND frmENVIA = nullptr;  // nullptr once the window is being destroyed
    HWND Label14 = nullptr;
    std::array<HWND, kSendActionCount> links{};  // in the order of kSendActions
    HFONT headingFont = nullptr;
    HFONT linkFont = nullptr;
    HCURSOR handCursor = nullptr;
    bool running = false;  // a link's run of the device program is waiting
};

SendWindow* StateOf(HWND window) { return WindowState<SendWindow>(window); }

// A label that sizes itself to its caption: the design gives its left and top edge.
HWND CreateLabel(HWND parent, HINSTANCE instance, int id, std::string_view text, const TwipsRect& design, HFONT font,
                 DWORD extraStyle, int dpi) {
    const std::wstring caption = WideText(text);
    const RECT place = PixelRect(design, dpi);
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
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (label) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return label;
}

// The action whose link `control` is; nothing for any other control.
std::optional<std::size_t> LinkAction(const SendWindow& form, HWND control) {
    for (std::size_t i = 0; control && i < form.links.size(); ++i) {
        if (form.links[i] == control) return i;
    }
    return std::nullopt;
}

// Sets the links in their enabling order (lbFUNC, lblDATA, lblHOR, lblSIR).
void SetLinksEnabled(SendWindow& form, bool enabled) {
    for (int order = 1; order <= static_cast<int>(kSendActionCount); ++order) {
        for (std::size_t i = 0; i < kSendActionCount; ++i) {
            if (kSendActions[i].enableOrder == order && form.links[i]) EnableWindow(form.links[i], enabled);
        }
    }
}

void ReleaseResources(SendWindow& form) {
    if (form.headingFont) DeleteObject(form.headingFont);
    if (form.linkFont) DeleteObject(form.linkFont);
    if (form.handCursor) DestroyCursor(form.handCursor);
}

// The device session of a link: a window closed while the run waited for the folder's
// lock starts no run.
class LinkDeviceHost : public DeviceLauncher {
public:
    explicit LinkDeviceHost(const SendWindow& form) : DeviceLauncher(form.context.AppDirectory), form_(form) {}
    bool HoldFolder() override {
        DeviceLauncher::HoldFolder();
        if (form_.frmENVIA) return true;
        ReleaseFolder();
        return false;
    }

private:
    const SendWindow& form_;
};

// The steps every link runs with its own switch: the hourglass and the links greyed, the
// device session (the folder's lock, config.ini, the run and its wait), then idle again.
// The window may be closed during the wait: its state then outlives it until the run is
// over (see WM_NCDESTROY), and only the pointer is left to restore.
void RunLinkAction(SendWindow& form, std::size_t action) {
    const SendAction& row = kSendActions[action];
    form.events.Record(RunEvent::ActionClicked, std::string(row.caption) + " (" + std::string(row.deviceSwitch) + ")");
    SetWaitCursor(true);
    SetLinksEnabled(form, false);
    form.running = true;
    LinkDeviceHost host(form);
    const DeviceSessionResult session =
        RunDeviceSession(form.context, DeviceRunMode::Send, row.deviceSwitch, host, form.events);
    form.running = false;
    if (!form.frmENVIA) {
        SetWaitCursor(false);
        delete &form;
        return;
    }
    SetLinksEnabled(form, true);
    SetWaitCursor(false);
    ShowSessionFailure(session, form.messages);
}

// The clock is set from this PC's date and time: a date that cannot be right is put to the
// operator first.
void lblDATA_Click(SendWindow& form) {
    if (MaySetClockFromPc(NowLocal(), kBuildDay, form.messages)) RunLinkAction(form, Action("lblDATA"));
}
void lbFUNC_Click(SendWindow& form) { RunLinkAction(form, Action("lbFUNC")); }
void lblHOR_Click(SendWindow& form) { RunLinkAction(form, Action("lblHOR")); }
void lblSIR_Click(SendWindow& form) { RunLinkAction(form, Action("lblSIR")); }

// The click handlers, in the order of kSendActions.
constexpr void (*kClickHandlers[])(SendWindow&) = {lblDATA_Click, lbFUNC_Click, lblHOR_Click, lblSIR_Click};
static_assert(std::size(kClickHandlers) == kSendActionCount, "every send action has its click handler");

void Form_Load(SendWindow& form) { CenterForm(form.frmENVIA); }

// The close always goes ahead and saves nothing; it is the program's last window.
void Form_Unload(SendWindow& form) {
    form.frmENVIA = nullptr;
    form.Label14 = nullptr;
    form.links.fill(nullptr);
    PostQuitMessage(0);
}

bool CreateControls(SendWindow& form) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form.frmENVIA, GWLP_HINSTANCE));
    form.headingFont = CreateDesignFont(L"Tahoma", kFontPoints, true, false, form.dpi);
    form.linkFont = CreateDesignFont(L"MS Sans Serif", kFontPoints, false, true, form.dpi);
    form.handCursor = CreateHandCursor(instance);
    form.Label14 = CreateLabel(form.frmENVIA, instance, kLabel14Id, kSendHeadingCaption, kSendHeadingPlace,
                               form.headingFont, 0, form.dpi);
    bool created = form.Label14 != nullptr;
    for (std::size_t i = 0; i < kSendActionCount; ++i) {
        // SS_NOTIFY: a click raises STN_CLICKED; no WS_TABSTOP: the links take no focus.
        form.links[i] = CreateLabel(form.frmENVIA, instance, LinkId(i), kSendActions[i].caption,
                                    kSendActions[i].place, form.linkFont, SS_NOTIFY, form.dpi);
        created = created && form.links[i];
    }
    return created;
}

void OnCommand(SendWindow& form, WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    const std::optional<std::size_t> action = LinkAction(form, control);
    if (HIWORD(wParam) != STN_CLICKED || !action) return;
    // A click that reaches a disabled link is dropped: runs never overlap and never queue.
    if (!IsWindowEnabled(control)) return;
    kClickHandlers[*action](form);
}

LRESULT OnCtlColorStatic(const SendWindow& form, HDC dc, HWND control) {
    if (LinkAction(form, control)) {
        SetTextColor(dc, IsWindowEnabled(control) ? kDarkBlue : GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

bool OnSetCursor(const SendWindow& form, HWND over, WORD hitTest) {
    if (ShowWaitCursorIfSet()) return true;
    if (hitTest == HTCLIENT && LinkAction(form, over) && IsWindowEnabled(over) && form.handCursor) {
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

HWND OpenSendWindow(HINSTANCE instance, const StationContext& context, OperatorMessages& messages, RunEvents& events) {
    constexpr DesignWindow kDesign{kClassName, GuardedWindowProc<HandleSendWindowMessage>, kSendWindowCaption, kStyle, 0,
                                   kSendWindowClientWidth, kSendWindowClientHeight};
    const int dpi = ScreenDpi();
    auto state = std::make_unique<SendWindow>(SendWindow{context, messages, events});
    state->dpi = dpi;
    HWND window = CreateDesignWindow(instance, kDesign, dpi, std::move(state));
    if (!window) return nullptr;
    Form_Load(*StateOf(window));
    ShowDesignWindow(window);
    return window;
}

}  // namespace lux
