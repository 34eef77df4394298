// frmENVIA: its layout in twips converted with the screen's DPI, its colours and fonts, the
// link cursor, and the handlers Form_Load, Form_Unload and the links' clicks. The links come
// from the table of send actions (send_actions.h). The window's state is created by
// OpenSendWindow, handed to the window at WM_NCCREATE and freed at WM_NCDESTROY.
//
// The keyboard: the window is marked WS_EX_CONTROLPARENT, so the program's message loop
// passes its keys through IsDialogMessage, and the links are static labels made tab stops,
// so Tab and Shift+Tab move the focus through them in the table's order, and round. A link
// takes no keys of its own (a static cannot), so HandleLinkMessage, put in front of each
// link's window procedure, answers the arrows (the next or previous link, and round) and
// Space; the Enter that IsDialogMessage turns into IDOK runs the focused link. Until a link
// has had the focus the window itself has it, and takes Tab and the arrows itself (the first
// link forwards, the last backwards: IsDialogMessage goes nowhere backwards from no
// control). Each key runs the link's click handler, as the mouse does. A static draws no
// focus, so the window draws the standard focus rectangle around the focused link, a little
// outside its text, and only once the keyboard has been used (or Windows' keyboard cues say
// so): a window used with the mouse looks as it always has. Greying the links takes the
// focus away; the window gives it back to the link that had it when the links come back and
// when it is activated.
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

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lux {

namespace {

constexpr wchar_t kClassName[] = L"LuxOrbitaSendWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // fixed single border, no min/max box
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;  // keys go through IsDialogMessage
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
    std::optional<std::size_t> focusedLink{};  // the link that had the focus last, by key or click
    bool showFocus = false;  // the keyboard has been used: the focused link shows it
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

// Sets the links in the order their rows give (enableOrder), which need not be the order on
// the screen.
void SetLinksEnabled(SendWindow& form, bool enabled) {
    for (int order = 1; order <= static_cast<int>(kSendActionCount); ++order) {
        for (std::size_t i = 0; i < kSendActionCount; ++i) {
            if (kSendActions[i].enableOrder == order && form.links[i]) EnableWindow(form.links[i], enabled);
        }
    }
}

// The window's area around a link where its focus rectangle is drawn: the link's own
// rectangle with a pixel's gap around it, so that the dotted line touches neither the
// caption nor its underline.
RECT FocusArea(const SendWindow& form, HWND link) {
    RECT area{};
    GetWindowRect(link, &area);
    MapWindowPoints(HWND_DESKTOP, form.frmENVIA, reinterpret_cast<POINT*>(&area), 2);
    const int gap = std::max(2, MulDiv(2, form.dpi, 96));
    InflateRect(&area, gap, gap);
    return area;
}

// Repaints the area of a link's focus rectangle, the link itself included.
void RedrawFocusArea(const SendWindow& form, HWND link) {
    if (!form.frmENVIA || !link) return;
    const RECT area = FocusArea(form, link);
    RedrawWindow(form.frmENVIA, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// For WM_PAINT: the focus rectangle around the focused link, once the keyboard has been used.
void DrawLinkFocus(const SendWindow& form, HDC dc) {
    HWND focus = GetFocus();
    if (!form.showFocus || !LinkAction(form, focus)) return;
    const RECT area = FocusArea(form, focus);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    DrawFocusRect(dc, &area);
}

// The keyboard has been used, or Windows' keyboard cues are shown: from now on the focused
// link shows its focus rectangle.
void ShowFocusCues(SendWindow& form) {
    if (form.showFocus) return;
    form.showFocus = true;
    if (LinkAction(form, GetFocus())) RedrawFocusArea(form, GetFocus());
}

// The link that had the focus last, when it can take it again (enabled, no run waiting).
HWND RememberedLink(const SendWindow& form) {
    if (!form.focusedLink || form.running) return nullptr;
    HWND link = form.links[*form.focusedLink];
    return link && IsWindowEnabled(link) ? link : nullptr;
}

// Gives the focus back to the link that had it; only while the window is the active one, so
// that the window never takes the activation from another program.
void RestoreLinkFocus(const SendWindow& form) {
    if (form.frmENVIA && GetActiveWindow() == form.frmENVIA) {
        if (HWND link = RememberedLink(form)) SetFocus(link);
    }
}

// Where a navigation key moves the focus: 1 to the next link, -1 to the previous one, 0 for
// any other key.
int NavigationStep(WPARAM key) {
    switch (key) {
    case VK_DOWN:
    case VK_RIGHT:
        return 1;
    case VK_UP:
    case VK_LEFT:
        return -1;
    case VK_TAB:
        return GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    default:
        return 0;
    }
}

// The focus goes `step` links on (1 down, -1 up) in the table's order, and round, over
// greyed links; from no link, 1 starts at the first and -1 at the last.
void MoveLinkFocus(const SendWindow& form, std::optional<std::size_t> from, int step) {
    const int count = static_cast<int>(kSendActionCount);
    int at = from ? static_cast<int>(*from) : (step > 0 ? -1 : count);
    for (int tried = 0; tried < count; ++tried) {
        at = ((at + step) % count + count) % count;
        HWND link = form.links[static_cast<std::size_t>(at)];
        if (link && IsWindowEnabled(link)) {
            SetFocus(link);
            return;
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
    explicit LinkDeviceHost(const SendWindow& form)
        : DeviceLauncher(form.context.AppDirectory, form.events), form_(form) {}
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
    RestoreLinkFocus(form);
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

// A link clicked or pressed runs its click handler. A link that is greyed, or any link while
// a run waits, raises nothing: runs never overlap and never queue. The link keeps the focus,
// as a button does, and gets it back when the run is over.
void ActivateLink(SendWindow& form, std::size_t action) {
    HWND link = form.links[action];
    if (form.running || !link || !IsWindowEnabled(link)) return;
    form.focusedLink = action;
    RestoreLinkFocus(form);
    kClickHandlers[action](form);
}

void OnCommand(SendWindow& form, WPARAM wParam, LPARAM lParam) {
    // Enter: IsDialogMessage sends IDOK, as the window has no default button.
    if (LOWORD(wParam) == IDOK) {
        if (const std::optional<std::size_t> focused = LinkAction(form, GetFocus())) ActivateLink(form, *focused);
        return;
    }
    HWND control = reinterpret_cast<HWND>(lParam);
    const std::optional<std::size_t> action = LinkAction(form, control);
    if (HIWORD(wParam) != STN_CLICKED || !action) return;
    ActivateLink(form, *action);
}

// For WM_GETDLGCODE, which IsDialogMessage sends to the focused window with each key it is
// given: a key pressed shows the focus from now on.
void NoteKey(SendWindow& form, LPARAM lParam) {
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (key && key->message == WM_KEYDOWN) ShowFocusCues(form);
}

// The keys a link answers itself: Space runs it, the arrows move the focus. True when the
// key was taken.
bool OnLinkKey(SendWindow& form, std::size_t action, WPARAM key, LPARAM data) {
    const bool repeated = (data & (1 << 30)) != 0;  // held down: one press runs once
    if (key == VK_SPACE) {
        if (!repeated) ActivateLink(form, action);
        return true;
    }
    // Tab never comes here: IsDialogMessage moves the focus with it.
    const int step = key == VK_TAB ? 0 : NavigationStep(key);
    if (step && !form.running) MoveLinkFocus(form, action, step);
    return step != 0;
}

// In front of each link's own window procedure (the static class's): the keys, the focus
// and its repainting; everything else goes on to the static.
LRESULT HandleLinkMessage(HWND link, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto staticProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(link, GCLP_WNDPROC));
    SendWindow* form = StateOf(GetParent(link));
    const std::optional<std::size_t> action = form ? LinkAction(*form, link) : std::nullopt;
    if (action) {
        switch (message) {
        case WM_GETDLGCODE:
            NoteKey(*form, lParam);
            return CallWindowProcW(staticProc, link, message, wParam, lParam) | DLGC_WANTARROWS;
        case WM_KEYDOWN:
            if (OnLinkKey(*form, *action, wParam, lParam)) return 0;
            break;
        case WM_SETFOCUS:
            form->focusedLink = action;
            RedrawFocusArea(*form, link);
            break;
        case WM_KILLFOCUS:
            RedrawFocusArea(*form, link);
            break;
        default:
            break;
        }
    }
    return CallWindowProcW(staticProc, link, message, wParam, lParam);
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
        // SS_NOTIFY: a click raises STN_CLICKED; WS_TABSTOP: Tab stops at each link.
        HWND link = CreateLabel(form.frmENVIA, instance, LinkId(i), kSendActions[i].caption, kSendActions[i].place,
                                form.linkFont, SS_NOTIFY | WS_TABSTOP, form.dpi);
        if (link) {
            SetWindowLongPtrW(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GuardedWindowProc<HandleLinkMessage>));
        }
        form.links[i] = link;
        created = created && link;
    }
    return created;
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
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        if (HDC dc = BeginPaint(window, &paint)) DrawLinkFocus(*form, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETFOCUS:
        // Activated: the focus goes back to the link that had it (none at first: the first
        // Tab goes to the first link).
        if (HWND link = RememberedLink(*form)) SetFocus(link);
        return 0;
    case WM_GETDLGCODE:
        // The focus is on the window itself, on no link: IsDialogMessage would not go
        // backwards from there, so the window takes Tab and the arrows itself.
        NoteKey(*form, lParam);
        return DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_KEYDOWN:
        if (const int step = NavigationStep(wParam)) {
            if (!form->running) MoveLinkFocus(*form, std::nullopt, step);
            return 0;
        }
        break;
    case WM_UPDATEUISTATE:
        // Windows shows its keyboard cues once the keyboard has been used in the window.
        if (LOWORD(wParam) == UIS_CLEAR && (HIWORD(wParam) & UISF_HIDEFOCUS)) ShowFocusCues(*form);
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
    constexpr DesignWindow kDesign{kClassName, GuardedWindowProc<HandleSendWindowMessage>, kSendWindowCaption, kStyle,
                                   kExStyle, kSendWindowClientWidth, kSendWindowClientHeight};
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
