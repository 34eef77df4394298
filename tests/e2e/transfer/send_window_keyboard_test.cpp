// luxsend's send window used with the keyboard alone. The keys are real key strokes:
// SendInput puts them into the input of the foreground window, as the keyboard would, so
// they reach luxsend's message loop and its IsDialogMessage exactly as a person's keys do
// (a posted WM_KEYDOWN would skip the keyboard state that Shift+Tab is read from). The
// device simulator, which ends at once here, records the switch each key ran; the test holds
// a run open with its own "Luxorbita" window where it presses keys during the run. The
// focus is read with GetGUIThreadInfo, the window's picture from the screen.
#include "device_simulator_control.h"
#include "e2e/journal/journal_reading.h"
#include "held_device_run.h"
#include "host_folder.h"
#include "program_run.h"
#include "send_actions.h"
#include "support/test_files.h"
#include "wide_text.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lux::e2e {
namespace {

constexpr DWORD kStartTimeout = 20000;  // a cold Wine start may take seconds
constexpr DWORD kActionTimeout = 10000;
constexpr wchar_t kSendCaption[] = L"Envio LuxOrbita";
constexpr COLORREF kDarkBlue = RGB(0, 0, 192);
constexpr int kNoLink = -1;
constexpr int kLinkCount = static_cast<int>(kSendActionCount);
constexpr int kFocusBand = 4;  // pixels outside a link where its focus rectangle may lie

// The window's client area as the screen shows it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool Inside(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// What is wrong with `now` as the picture of the window with the focus rectangle drawn
// around `link` (client coordinates) and nothing else changed from `reference`; "" when
// nothing. The rectangle lies in a band a few pixels wide around the link, never on it,
// and has its four sides.
std::string FocusOnlyAround(const Picture& reference, const Picture& now, const RECT& link) {
    if (now.pixels.size() != reference.pixels.size() || now.pixels.empty()) return "no picture of the window";
    RECT band = link;
    InflateRect(&band, kFocusBand, kFocusBand);
    int top = 0, bottom = 0, left = 0, right = 0;
    for (int y = 0; y < now.height; ++y) {
        for (int x = 0; x < now.width; ++x) {
            if (now.At(x, y) == reference.At(x, y)) continue;
            if (!Inside(band, x, y) || Inside(link, x, y)) {
                return "changed at " + std::to_string(x) + "," + std::to_string(y) + ", away from the focused link";
            }
            top += y < link.top;
            bottom += y >= link.bottom;
            left += x < link.left;
            right += x >= link.right;
        }
    }
    const int width = link.right - link.left;
    const int height = link.bottom - link.top;
    if (top < width / 3 || bottom < width / 3 || left < height / 3 || right < height / 3) {
        return "no focus rectangle around the link (changed pixels above " + std::to_string(top) + ", below " +
               std::to_string(bottom) + ", left " + std::to_string(left) + ", right " + std::to_string(right) + ")";
    }
    return "";
}

std::string Unchanged(const Picture& reference, const Picture& now) {
    if (now.pixels.size() != reference.pixels.size() || now.pixels.empty()) return "no picture of the window";
    for (int y = 0; y < now.height; ++y) {
        for (int x = 0; x < now.width; ++x) {
            if (now.At(x, y) != reference.At(x, y)) return "changed at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

class SendWindowKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        luxsend_ = host_.CopyProgram(BuildPath(LUXSEND_EXE), "luxsend.exe");
        host_.CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
        test::WriteBytes(host_ / "Config03.ini", "Porta:4\r\n");
        SetSimulatorBehaviour(host_.path(), SimulatorBehaviour::ExitAtOnce, 0);
    }
    void TearDown() override {
        if (other_) DestroyWindow(other_);
        if (form_ && IsWindow(form_)) {
            e2e::CloseWindow(form_);
            run_->WaitForExit(5000);
        }
        EndSimulators(host_.path());
    }

    // Starts send mode, waits for the send window with its heading and links, and brings it
    // to the foreground, where the keys go.
    bool Open() {
        run_ = std::make_unique<ProgramRun>(luxsend_, L"3");
        if (!run_->Started()) return false;
        form_ = WaitForTopWindow(kSendCaption, kStartTimeout);
        const auto shown = [&] { return IsWindowVisible(form_) && ChildControls(form_).size() == kSendActionCount + 1; };
        if (!form_ || !WaitUntil(shown, kStartTimeout)) return false;
        DWORD owner = 0;
        GetWindowThreadProcessId(form_, &owner);
        if (owner != run_->ProcessId()) return false;
        for (const ControlInfo& control : ChildControls(form_)) {
            if (control.style & SS_NOTIFY) links_.push_back(control);
        }
        return links_.size() == kSendActionCount && BringToForeground(form_, kActionTimeout);
    }

    // A key stroke on the send window, which must be in the foreground to get it.
    bool Press(WORD key, bool shift = false) const {
        if (GetForegroundWindow() != form_) {
            ADD_FAILURE() << "the send window is not in the foreground: the key would go elsewhere";
            return false;
        }
        return PressKey(key, shift);
    }

    // The link that has the focus, kNoLink when none has it.
    int FocusedLink() const {
        HWND focus = FocusedWindowOf(form_);
        for (int i = 0; i < kLinkCount; ++i) {
            if (focus && links_[i].handle == focus) return i;
        }
        return kNoLink;
    }
    bool WaitForFocus(int link) const { return WaitUntil([&] { return FocusedLink() == link; }, kActionTimeout); }

    bool LinksEnabled(bool enabled) const {
        return std::all_of(links_.begin(), links_.end(),
                           [&](const ControlInfo& link) { return (IsWindowEnabled(link.handle) != FALSE) == enabled; });
    }

    std::size_t Runs() const { return ReadSimulatorLog(host_.path()).size(); }
    bool WaitForRuns(std::size_t count) const {
        return WaitForSimulatorLog(host_.path(), [&](const auto& log) { return log.size() == count; }, kStartTimeout)
            .has_value();
    }
    std::string LastSwitch() const {
        const std::vector<SimulatorStart> starts = ReadSimulatorLog(host_.path());
        return starts.empty() ? std::string() : starts.back().deviceSwitch;
    }

    // Presses `key` on the focused link, holds the run open until the links are seen greyed,
    // and waits until they are back.
    void RunWithKey(WORD key, std::size_t runsBefore) {
        HeldDeviceRun held;
        ASSERT_TRUE(held.Holding());
        ASSERT_TRUE(Press(key));
        ASSERT_TRUE(WaitUntil([&] { return LinksEnabled(false); }, kActionTimeout)) << "the links are not greyed";
        ASSERT_TRUE(WaitForRuns(runsBefore + 1));
        held.Release();
        ASSERT_TRUE(WaitUntil([&] { return LinksEnabled(true); }, 15000)) << "the links did not come back";
    }

    Picture TakePicture() const {
        RECT client{};
        GetClientRect(form_, &client);
        return Picture{client.right, client.bottom, CaptureScreen(ClientRectOnScreen(form_))};
    }

    // The picture once the window has painted: its links in dark blue, and two pictures alike.
    Picture SettledPicture() const {
        Picture picture;
        WaitUntil(
            [&] {
                for (const ControlInfo& link : links_) {
                    RECT onScreen = link.rect;
                    MapWindowPoints(form_, HWND_DESKTOP, reinterpret_cast<POINT*>(&onScreen), 2);
                    if (CountScreenPixels(onScreen, kDarkBlue) <= 20) return false;
                }
                Picture first = TakePicture();
                Sleep(100);
                picture = TakePicture();
                return picture.pixels == first.pixels;
            },
            kActionTimeout);
        return picture;
    }

    // A visible window of this test, standing for another program the operator switches to.
    HWND OtherProgram() {
        if (!other_) {
            other_ = CreateWindowExW(0, L"STATIC", L"outro programa", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 120, 60,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        }
        return other_;
    }

    HostFolder host_;
    std::filesystem::path luxsend_;
    std::unique_ptr<ProgramRun> run_;
    HWND form_ = nullptr;
    HWND other_ = nullptr;
    std::vector<ControlInfo> links_;  // from the top, as the table lists the actions
};

// Enter and Space each run the link that Tab reached, one link after another from the top.
class RunKey : public SendWindowKeyboard, public ::testing::WithParamInterface<WORD> {};

TEST_P(RunKey, RunsTheLinkTabReachedWithItsSwitchAndGivesItTheFocusBack) {
    ASSERT_TRUE(Open());
    for (int i = 0; i < kLinkCount; ++i) {
        SCOPED_TRACE(std::string(kSendActions[i].control));
        // From no link at first, then from the link whose run has just ended.
        ASSERT_TRUE(Press(VK_TAB));
        ASSERT_TRUE(WaitForFocus(i)) << "Tab did not reach the link";
        RunWithKey(GetParam(), static_cast<std::size_t>(i));
        if (HasFatalFailure()) return;
        const std::vector<SimulatorStart> starts = ReadSimulatorLog(host_.path());
        ASSERT_EQ(starts.size(), static_cast<std::size_t>(i) + 1);
        EXPECT_EQ(starts.back().deviceSwitch, kSendActions[i].deviceSwitch);
        EXPECT_EQ(starts.back().configIni, "COM4\r\n9600\r\n3\r\n");
        EXPECT_TRUE(WaitForFocus(i)) << "the focus was not given back to the link after its run";
    }
    Sleep(1500);  // a key that ran twice, or ran a neighbour too, would have started by now
    EXPECT_EQ(Runs(), kSendActionCount);

    // The journal tells each run as it tells a click.
    std::vector<std::string> expected;
    for (const SendAction& action : kSendActions) {
        expected.push_back(std::string(action.caption) + " (" + std::string(action.deviceSwitch) + ")");
    }
    EXPECT_EQ(ReadJournal(host_ / "luxorbita.log").Details("ação"), expected);
}

INSTANTIATE_TEST_SUITE_P(EnterAndSpace, RunKey, ::testing::Values(WORD{VK_RETURN}, WORD{VK_SPACE}),
                         [](const ::testing::TestParamInfo<WORD>& key) {
                             return key.param == VK_RETURN ? std::string("Enter") : std::string("Space");
                         });

TEST_F(SendWindowKeyboard, TabShiftTabAndTheArrowsMoveThroughTheLinksBothWaysAndRound) {
    ASSERT_TRUE(Open());
    struct Step {
        std::string keys;
        WORD key;
        bool shift;
        int focused;  // the link that has the focus afterwards
    };
    const int last = kLinkCount - 1;
    std::vector<Step> steps = {
        // No link has the focus yet: Enter and Space run nothing.
        {"Enter on no link", VK_RETURN, false, kNoLink},
        {"Space on no link", VK_SPACE, false, kNoLink},
        {"Shift+Tab from no link", VK_TAB, true, last},
    };
    for (int i = last - 1; i >= 0; --i) steps.push_back({"Shift+Tab", VK_TAB, true, i});
    steps.push_back({"Shift+Tab round", VK_TAB, true, last});
    steps.push_back({"Tab round", VK_TAB, false, 0});
    for (int i = 1; i <= last; ++i) steps.push_back({"Down", VK_DOWN, false, i});
    steps.push_back({"Down round", VK_DOWN, false, 0});
    steps.push_back({"Up round", VK_UP, false, last});
    steps.push_back({"Left", VK_LEFT, false, last - 1});
    steps.push_back({"Right", VK_RIGHT, false, last});
    steps.push_back({"Right round", VK_RIGHT, false, 0});
    steps.push_back({"Shift+Tab", VK_TAB, true, last});
    steps.push_back({"Shift+Tab", VK_TAB, true, last - 1});

    for (std::size_t s = 0; s < steps.size(); ++s) {
        const Step& step = steps[s];
        SCOPED_TRACE("step " + std::to_string(s) + ": " + step.keys);
        ASSERT_TRUE(Press(step.key, step.shift));
        if (step.focused == kNoLink) Sleep(300);
        ASSERT_TRUE(WaitForFocus(step.focused)) << "the focus is on link " << FocusedLink();
    }
    EXPECT_EQ(Runs(), 0u) << "Enter or Space ran a link that had no focus";

    // Enter runs the link reached backwards.
    RunWithKey(VK_RETURN, 0);
    EXPECT_EQ(LastSwitch(), kSendActions[last - 1].deviceSwitch);
}

TEST_F(SendWindowKeyboard, KeysDoNothingWhileARunGoes) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Press(VK_TAB));
    ASSERT_TRUE(WaitForFocus(0));

    HeldDeviceRun held;
    ASSERT_TRUE(held.Holding());
    ASSERT_TRUE(Press(VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return LinksEnabled(false); }, kActionTimeout));
    ASSERT_TRUE(WaitForRuns(1));
    // Every key that could move the focus or run a link, pressed while the links are greyed.
    for (const auto& [key, shift] : {std::pair<WORD, bool>{VK_TAB, false}, {VK_DOWN, false}, {VK_RETURN, false},
                                     {VK_SPACE, false}, {VK_TAB, true}, {VK_UP, false}, {VK_RETURN, false}}) {
        ASSERT_TRUE(Press(key, shift));
    }
    Sleep(500);  // luxsend's wait handles its messages as they come
    EXPECT_TRUE(LinksEnabled(false)) << "a key ended the run";
    held.Release();
    ASSERT_TRUE(WaitUntil([&] { return LinksEnabled(true); }, 15000));
    EXPECT_TRUE(WaitForFocus(0)) << "the focus is on link " << FocusedLink() << ", not on the link that ran";
    Sleep(1500);  // a key kept for later would have started a run by now
    EXPECT_EQ(Runs(), 1u) << "a key pressed during the run ran a link";

    // Afterwards the keys work again, on the link that ran.
    RunWithKey(VK_SPACE, 1);
    EXPECT_EQ(LastSwitch(), kSendActions[0].deviceSwitch);
}

TEST_F(SendWindowKeyboard, TheFocusComesBackWhenTheWindowIsActivatedAgainAlsoDuringARun) {
    ASSERT_TRUE(Open());
    const int link = std::min(2, kLinkCount - 1);
    for (int i = 0; i <= link; ++i) ASSERT_TRUE(Press(VK_TAB));
    ASSERT_TRUE(WaitForFocus(link));
    ASSERT_TRUE(OtherProgram());

    // Away and back.
    ASSERT_TRUE(BringToForeground(OtherProgram(), kActionTimeout));
    EXPECT_TRUE(WaitForFocus(kNoLink)) << "the focus stayed in the inactive window";
    ASSERT_TRUE(BringToForeground(form_, kActionTimeout));
    EXPECT_TRUE(WaitForFocus(link)) << "the focus was not given back on activation";

    // Away and back while a run greys the links: the link gets the focus when they return.
    {
        HeldDeviceRun held;
        ASSERT_TRUE(held.Holding());
        ASSERT_TRUE(Press(VK_RETURN));
        ASSERT_TRUE(WaitUntil([&] { return LinksEnabled(false); }, kActionTimeout));
        ASSERT_TRUE(BringToForeground(OtherProgram(), kActionTimeout));
        ASSERT_TRUE(BringToForeground(form_, kActionTimeout));
        EXPECT_TRUE(LinksEnabled(false));
    }
    ASSERT_TRUE(WaitUntil([&] { return LinksEnabled(true); }, 15000));
    EXPECT_TRUE(WaitForFocus(link)) << "the focus is on link " << FocusedLink();
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_EQ(LastSwitch(), kSendActions[link].deviceSwitch);

    // The focus is really there: Tab goes on from it.
    ASSERT_TRUE(Press(VK_TAB));
    EXPECT_TRUE(WaitForFocus((link + 1) % kLinkCount));
}

TEST_F(SendWindowKeyboard, TheFocusRectangleShowsOnlyOnceAKeyHasBeenPressed) {
    ASSERT_TRUE(Open());
    const Picture reference = SettledPicture();
    ASSERT_FALSE(reference.pixels.empty());
    // The window as it opens: nothing but the button face around the links.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const ControlInfo& link : links_) {
        RECT band = link.rect;
        InflateRect(&band, kFocusBand, kFocusBand);
        for (int y = band.top; y < band.bottom; ++y) {
            for (int x = band.left; x < band.right; ++x) {
                if (!Inside(link.rect, x, y)) {
                    ASSERT_EQ(reference.At(x, y), face) << x << "," << y << " beside a link";
                }
            }
        }
    }

    // The mouse alone: a click runs a link and leaves the focus on it, unseen; the window
    // looks as it did, after the run and after being activated again.
    ClickStatic(links_[1].handle);
    ASSERT_TRUE(WaitForRuns(1));
    ASSERT_TRUE(WaitUntil([&] { return LinksEnabled(true); }, 15000));
    ASSERT_TRUE(WaitForFocus(1)) << "the clicked link did not keep the focus";
    EXPECT_EQ(Unchanged(reference, SettledPicture()), "") << "a window used with the mouse shows a focus";
    ASSERT_TRUE(BringToForeground(OtherProgram(), kActionTimeout));
    ASSERT_TRUE(BringToForeground(form_, kActionTimeout));
    ASSERT_TRUE(WaitForFocus(1));
    EXPECT_EQ(Unchanged(reference, SettledPicture()), "") << "a window used with the mouse shows a focus";

    // A key: the rectangle shows around the focused link, and follows the focus.
    struct Step {
        std::string keys;
        WORD key;
        bool shift;
        int focused;
    };
    const Step steps[] = {{"Tab", VK_TAB, false, 2 % kLinkCount},
                          {"Shift+Tab", VK_TAB, true, 1},
                          {"Up", VK_UP, false, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        ASSERT_TRUE(Press(step.key, step.shift));
        ASSERT_TRUE(WaitForFocus(step.focused));
        std::string fault;
        const RECT& focused = links_[step.focused].rect;
        WaitUntil([&] { return (fault = FocusOnlyAround(reference, SettledPicture(), focused)).empty(); }, kActionTimeout);
        EXPECT_EQ(fault, "");
    }

    // After a run the rectangle is back around the link that ran.
    RunWithKey(VK_RETURN, 1);
    ASSERT_TRUE(WaitForFocus(0));
    std::string fault;
    WaitUntil([&] { return (fault = FocusOnlyAround(reference, SettledPicture(), links_[0].rect)).empty(); },
              kActionTimeout);
    EXPECT_EQ(fault, "");
}

// What a screen reader learns of a link through Active Accessibility: its name and state.
// (Its role is the system's for a static label: a client area under Wine, static text on
// Windows; neither is checked.)
struct AccessibleLink {
    std::wstring name;
    long state = 0;
};

std::optional<AccessibleLink> ReadAccessibleLink(HWND link) {
    // __uuidof: IID_IAccessible from the import library reads as another GUID in the 64-bit build.
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(link, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible) {
        return std::nullopt;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    AccessibleLink read;
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name) read.name = name;
    SysFreeString(name);
    VARIANT value{};
    if (SUCCEEDED(accessible->get_accState(self, &value)) && value.vt == VT_I4) read.state = value.lVal;
    VariantClear(&value);
    accessible->Release();
    return read;
}

// A screen reader follows the focus: each link Tab reaches is read by its caption.
TEST_F(SendWindowKeyboard, AScreenReaderReadsEachLinksCaptionAndFindsItFocusable) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_TRUE(Open());
    for (int i = 0; i < kLinkCount; ++i) {
        SCOPED_TRACE(std::string(kSendActions[i].control));
        ASSERT_TRUE(Press(VK_TAB));
        ASSERT_TRUE(WaitForFocus(i));
        const std::optional<AccessibleLink> link = ReadAccessibleLink(links_[i].handle);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->name, lux::WideText(kSendActions[i].caption));
        EXPECT_TRUE(link->state & STATE_SYSTEM_FOCUSABLE);
        EXPECT_TRUE(link->state & STATE_SYSTEM_FOCUSED);
    }
    CoUninitialize();
}

}  // namespace
}  // namespace lux::e2e
