// luxsend.exe in a temporary host folder with the device simulator as Luxorbita.exe,
// driven and checked through the Win32 API as the host and the operator would see it.
#include "device_simulator_control.h"
#include "held_device_run.h"
#include "host_folder.h"
#include "program_run.h"
#include "send_actions.h"
#include "simulator_files.h"
#include "support/test_files.h"
#include "transfer/conversion_test_files.h"
#include "wide_text.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace lux::e2e {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

constexpr DWORD kStartTimeout = 20000;  // a cold Wine start may take seconds
constexpr wchar_t kSendCaption[] = L"Envio LuxOrbita";
constexpr COLORREF kDarkBlue = RGB(0, 0, 192);

// Twips to pixels at the screen's DPI, worked out here apart from the program's own helper.
int Pixels(float twips) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

RECT OnScreen(HWND parent, RECT rect) {
    MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

BOOL CALLBACK FindVisibleWindowOf(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<std::pair<DWORD, bool>*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == wanted->first && IsWindowVisible(window)) wanted->second = true;
    return TRUE;
}

bool HasVisibleWindow(DWORD processId) {
    std::pair<DWORD, bool> search{processId, false};
    EnumWindows(FindVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// The links as the operator sees them, in the window's order.
struct Links {
    std::vector<ControlInfo> controls;
    bool AllEnabled() const {
        for (const ControlInfo& c : controls) if (!IsWindowEnabled(c.handle)) return false;
        return !controls.empty();
    }
    bool AllDisabled() const {
        for (const ControlInfo& c : controls) if (IsWindowEnabled(c.handle)) return false;
        return !controls.empty();
    }
};

class Luxsend : public ::testing::Test {
protected:
    void SetUp() override {
        luxsend_ = host_.CopyProgram(BuildPath(LUXSEND_EXE), "luxsend.exe");
        host_.CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
    }
    // A simulator left by a failed assertion would hold every later test's wait.
    void TearDown() override { EndSimulators(host_.path()); }

    std::unique_ptr<ProgramRun> Start(const std::wstring& arguments) {
        auto run = std::make_unique<ProgramRun>(luxsend_, arguments);
        EXPECT_TRUE(run->Started());
        return run;
    }

    std::set<std::string> FileNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(host_.path())) {
            if (!IsJournalFile(entry.path())) names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Starts send mode and waits for the send window of this run, visible, with its heading
    // and a link per send action; nullptr when it did not come.
    HWND OpenSendWindow(std::unique_ptr<ProgramRun>& run) {
        run = Start(L"3");
        HWND form = WaitForTopWindow(kSendCaption, kStartTimeout);
        if (!form || !WaitUntil([&] { return IsWindowVisible(form) && ChildControls(form).size() == 1 + kSendActionCount; },
                                kStartTimeout)) {
            return nullptr;
        }
        DWORD owner = 0;
        GetWindowThreadProcessId(form, &owner);
        if (owner != run->ProcessId()) return nullptr;
        for (const ControlInfo& c : ChildControls(form)) {
            if (c.style & SS_NOTIFY) links_.controls.push_back(c);
        }
        return form;
    }

    // True when every link is drawn on the screen in dark blue (enabled) or greyed.
    bool LinksDrawn(HWND form, bool enabled) const {
        const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
        for (const ControlInfo& link : links_.controls) {
            const RECT rect = OnScreen(form, link.rect);
            const int blue = CountScreenPixels(rect, kDarkBlue);
            const int greyed = CountScreenPixels(rect, grey);
            if (enabled ? blue <= 20 : (blue != 0 || greyed <= 20)) return false;
        }
        return !links_.controls.empty();
    }

    HostFolder host_;
    fs::path luxsend_;
    Links links_;
};

TEST_F(Luxsend, AMissingEquipmentNumberIsReportedAndNothingIsWritten) {
    for (const wchar_t* arguments : {L"", L"R", L"abc 3"}) {
        SCOPED_TRACE(lux::Utf8Text(arguments));
        auto run = Start(arguments);
        const std::optional<MessageBoxInfo> box = WaitForMessageBox(run->ProcessId(), kStartTimeout);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, L"luxsend");
        EXPECT_EQ(box->text, L"Número do equipamento não informado!");
        EXPECT_EQ(box->icon, MessageIcon::Stop);
        EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_TRUE(FindApplicationWindow(L"luxsend")) << "the application window comes first";
        PressOk(box->handle);
        EXPECT_TRUE(run->WaitForExit(5000));
        EXPECT_EQ(FileNames(), (std::set<std::string>{"Luxorbita.exe", "luxsend.exe"}));
    }
}

TEST_F(Luxsend, ReceiveModeRunsTheDeviceProgramAndEndsWhenItsWindowHasGone) {
    // A window within the first second, and one that comes 3 s after the start, as when an
    // antivirus scans the device program first: either way "luxsend" stands until the
    // device program's window has gone, and bat_sai.txt, written as the device program
    // works, is complete by then.
    for (const double delaySeconds : {0.0, 3.0}) {
        SCOPED_TRACE("window " + std::to_string(delaySeconds) + " s late");
        HostFolder host;
        const fs::path luxsend = host.CopyProgram(BuildPath(LUXSEND_EXE), "luxsend.exe");
        host.CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
        WriteBytes(host / "Config03.ini", "Porta:4\r\n");
        WriteBytes(host / "bat_sai.txt", "old punches\r\n");
        SetSimulatorBehaviour(host.path(), SimulatorBehaviour::Window, 2.5, delaySeconds);

        ProgramRun run(luxsend, L"3 R ");
        ASSERT_TRUE(run.Started());
        HWND application = WaitForTopWindow(L"luxsend", kStartTimeout, kApplicationWindowClass);
        ASSERT_TRUE(application);
        DWORD owner = 0;
        GetWindowThreadProcessId(application, &owner);
        EXPECT_EQ(owner, run.ProcessId());

        // The host watches "luxsend": it must stand as long as the device program works,
        // its window not yet shown included, and no window of ours is ever shown.
        ULONGLONG exitTick = 0;
        while (!exitTick) {
            const std::vector<SimulatorStart> starts = ReadSimulatorLog(host.path());
            const bool deviceWorking = !starts.empty() && starts[0].closeTick == 0;
            const bool applicationThere = FindApplicationWindow(L"luxsend") != nullptr;
            if (run.HasExited()) {
                exitTick = GetTickCount64();
                break;
            }
            if (deviceWorking) {
                ASSERT_TRUE(applicationThere) << "luxsend went while the device program worked";
            }
            EXPECT_FALSE(HasVisibleWindow(run.ProcessId()));
            ASSERT_LT(GetTickCount64() - run.StartTick(), 40000u);
            Sleep(30);
        }
        EXPECT_EQ(FindApplicationWindow(L"luxsend"), nullptr);
        EXPECT_EQ(run.ExitCode(), 0u);
        EXPECT_EQ(ReadBytes(host / "bat_sai.txt"), simulator::kPunches) << "the host would read a half-written file";

        const std::optional<std::vector<SimulatorStart>> starts =
            WaitForSimulatorLog(host.path(), [](const auto& log) { return !log.empty() && log[0].goneTick; }, 10000);
        ASSERT_TRUE(starts);
        ASSERT_EQ(starts->size(), 1u);
        const SimulatorStart& start = (*starts)[0];
        EXPECT_EQ(start.deviceSwitch, "/b");
        EXPECT_EQ(start.show, "2") << "minimized and active";
        EXPECT_EQ(start.configIni, "COM4\r\n9600\r\n3\r\n") << "config.ini is written before the device program starts";
        EXPECT_FALSE(start.punchFileFound) << "the old bat_sai.txt is deleted before the device program starts";
        std::string quoted = "\"";
        quoted += lux::Utf8Text((host / "Luxorbita.exe").wstring());
        quoted += "\" /b";
        EXPECT_EQ(start.commandLine, quoted);
        EXPECT_GE(exitTick, start.closeTick) << "ended before the device program's window had gone";
        EXPECT_LE(exitTick, start.goneTick + 1000 + 1000) << "the wait tests once a second";
        EndSimulators(host.path());
    }
}

TEST_F(Luxsend, ReceiveModeDoesNotCollectWhenTheOldPunchFileCannotBeDeleted) {
    WriteBytes(host_ / "bat_sai.txt", "old punches\r\n");
    // Held open without FILE_SHARE_DELETE, as the host might while it reads.
    HANDLE held = CreateFileW((host_ / "bat_sai.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    auto run = Start(L"3 r");
    const std::optional<MessageBoxInfo> box = WaitForMessageBox(run->ProcessId(), kStartTimeout);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, L"luxsend");
    EXPECT_EQ(box->icon, MessageIcon::Stop);
    EXPECT_NE(box->text.find(L"bat_sai.txt"), std::wstring::npos) << lux::Utf8Text(box->text);
    PressOk(box->handle);
    EXPECT_TRUE(run->WaitForExit(5000));
    CloseHandle(held);

    EXPECT_EQ(ReadBytes(host_ / "config.ini"), "COM0\r\n9600\r\n3\r\n") << "config.ini comes before the deletion";
    EXPECT_EQ(ReadBytes(host_ / "bat_sai.txt"), "old punches\r\n");
    EXPECT_TRUE(ReadSimulatorLog(host_.path()).empty()) << "the device program must not start";
}

TEST_F(Luxsend, SendModeConvertsTheFilesAndOpensTheCentredSendWindow) {
    const std::vector<test::ExchangeFileSample> samples = test::ExchangeSamples();
    for (const test::ExchangeFileSample& sample : samples) WriteBytes(host_ / std::string(sample.files.hostFileName), sample.host);

    std::unique_ptr<ProgramRun> run;
    HWND form = OpenSendWindow(run);
    ASSERT_TRUE(form);

    for (const test::ExchangeFileSample& sample : samples) {
        EXPECT_EQ(ReadBytes(host_ / std::string(sample.files.hostFileName)), sample.converted) << sample.files.hostFileName;
    }
    EXPECT_FALSE(fs::exists(host_ / "config.ini")) << "each run of the device program writes it, not the preparation";
    for (const std::string& name : FileNames()) EXPECT_NE(name.rfind("LuxOrbita_", 0), 0u) << name << " was left";

    // Fixed single border, system menu, no minimize or maximize box.
    const LONG style = GetWindowLongW(form, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(IsWindowVisible(form));

    RECT client{};
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, Pixels(kSendWindowClientWidth));
    EXPECT_EQ(client.bottom, Pixels(SendWindowClientHeight(kSendActions)));
    RECT outer{};
    GetWindowRect(form, &outer);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_NEAR(outer.left, (screenWidth - (outer.right - outer.left)) / 2.0, 1.0);
    EXPECT_NEAR(outer.top, (screenHeight - (outer.bottom - outer.top)) / 2.0, 1.0);

    struct Expected {
        std::wstring text;
        float left, top;
        bool link;
    };
    // The heading, then a link per send action, from the top.
    std::vector<Expected> expected = {{L"O que você deseja enviar", 360, 360, false}};
    for (const SendAction& action : kSendActions) {
        expected.push_back({lux::WideText(action.caption), action.place.left, action.place.top, true});
    }
    const std::vector<ControlInfo> controls = ChildControls(form);
    ASSERT_EQ(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlInfo& control = controls[i];
        SCOPED_TRACE(lux::Utf8Text(expected[i].text));
        EXPECT_EQ(control.className, L"Static");
        EXPECT_EQ(control.text, expected[i].text);
        EXPECT_EQ(control.rect.left, Pixels(expected[i].left));
        EXPECT_EQ(control.rect.top, Pixels(expected[i].top));
        EXPECT_GT(control.rect.right - control.rect.left, Pixels(1000)) << "sized to its caption";
        EXPECT_TRUE(control.enabled && control.visible);
        EXPECT_EQ((control.style & SS_NOTIFY) != 0, expected[i].link);
        EXPECT_EQ((control.style & WS_TABSTOP) != 0, expected[i].link) << "Tab stops at the links alone";
    }
    EXPECT_TRUE(WaitUntil([&] { return LinksDrawn(form, true); }, 5000)) << "the links are not drawn in dark blue";

    e2e::CloseWindow(form);
    EXPECT_TRUE(run->WaitForExit(5000)) << "closing the window ends the program";
    EXPECT_TRUE(ReadSimulatorLog(host_.path()).empty());
}

TEST_F(Luxsend, EachLinkRunsTheDeviceProgramWithItsSwitchWhileTheLinksAreGreyed) {
    SetSimulatorBehaviour(host_.path(), SimulatorBehaviour::Window, 1);
    WriteBytes(host_ / "Config03.ini", "Porta:4\r\n");
    std::unique_ptr<ProgramRun> run;
    HWND form = OpenSendWindow(run);
    ASSERT_TRUE(form);
    ASSERT_EQ(links_.controls.size(), kSendActionCount);

    struct Action {
        std::size_t link;
        std::string_view deviceSwitch;
    };
    // Each action from the top, and the second once more right after.
    std::vector<Action> actions;
    for (std::size_t i = 0; i < kSendActionCount; ++i) actions.push_back({i, kSendActions[i].deviceSwitch});
    actions.push_back(actions[1]);
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(actions[i].deviceSwitch);
        // Left by another clock's run: each run writes config.ini for its own clock anew.
        WriteBytes(host_ / "config.ini", "COM9\r\n9600\r\n7\r\n");
        HeldDeviceRun held;  // the run lasts until the checks are done
        ASSERT_TRUE(held.Holding());
        ClickStatic(links_.controls[actions[i].link].handle);
        ASSERT_TRUE(WaitUntil([&] { return links_.AllDisabled(); }, 5000));
        EXPECT_TRUE(WaitUntil([&] { return LinksDrawn(form, false); }, 5000)) << "the links are not drawn greyed";
        ClickStatic(links_.controls[0].handle);  // dropped: runs never overlap or queue
        ASSERT_TRUE(WaitForSimulatorLog(host_.path(), [&](const auto& log) { return log.size() == i + 1 && log[i].goneTick; },
                                        kStartTimeout));
        EXPECT_TRUE(links_.AllDisabled()) << "the test's own Luxorbita window keeps the wait going";
        held.Release();

        ASSERT_TRUE(WaitUntil([&] { return links_.AllEnabled(); }, 15000));
        const std::vector<SimulatorStart> starts = ReadSimulatorLog(host_.path());
        ASSERT_EQ(starts.size(), i + 1);
        EXPECT_EQ(starts.back().deviceSwitch, actions[i].deviceSwitch);
        EXPECT_EQ(starts.back().show, "2");
        EXPECT_EQ(starts.back().configIni, "COM4\r\n9600\r\n3\r\n");
    }
    EXPECT_TRUE(WaitUntil([&] { return LinksDrawn(form, true); }, 5000)) << "the links are not drawn in dark blue";
    EXPECT_EQ(ReadSimulatorLog(host_.path()).size(), std::size(actions));
    e2e::CloseWindow(form);
    EXPECT_TRUE(run->WaitForExit(5000));
}

TEST_F(Luxsend, ThePointerIsTheHourglassDuringARunAndTheHandOverTheLinksOtherwise) {
    // Under Wine GetCursorInfo tells the cursor of the active program, and the device
    // program's window takes the activation: this device program ends at once, and the
    // test's own hidden "Luxorbita" window holds the run open while the pointer is read.
    SetSimulatorBehaviour(host_.path(), SimulatorBehaviour::ExitAtOnce, 0);
    std::unique_ptr<ProgramRun> run;
    HWND form = OpenSendWindow(run);
    ASSERT_TRUE(form);
    ASSERT_EQ(links_.controls.size(), kSendActionCount);
    const RECT link = OnScreen(form, links_.controls[0].rect);
    const RECT heading = OnScreen(form, ChildControls(form)[0].rect);
    auto cursorAt = [](const RECT& rect) {
        SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        CURSORINFO info{};
        info.cbSize = sizeof info;
        GetCursorInfo(&info);
        return info.hCursor;
    };
    HCURSOR hand = nullptr;
    HCURSOR arrow = nullptr;
    // Polled: the pointer changes once luxsend has handled the mouse's move.
    EXPECT_TRUE(WaitUntil([&] { return (arrow = cursorAt(heading)) != nullptr; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return (hand = cursorAt(link)) != nullptr && hand != arrow; }, 5000))
        << "the links show their own pointer";

    HeldDeviceRun held;
    ASSERT_TRUE(held.Holding());
    ClickStatic(links_.controls[0].handle);
    ASSERT_TRUE(WaitUntil([&] { return links_.AllDisabled(); }, 5000));
    HCURSOR busy = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            busy = cursorAt(link);
            return busy && busy != hand && busy != arrow && cursorAt(heading) == busy;
        },
        5000))
        << "no program-wide hourglass during the run";
    EXPECT_TRUE(links_.AllDisabled()) << "the run ended while the pointer was read";
    held.Release();
    ASSERT_TRUE(WaitUntil([&] { return links_.AllEnabled(); }, 15000));
    EXPECT_TRUE(WaitUntil([&] { return cursorAt(link) == hand && cursorAt(heading) == arrow; }, 5000));
    e2e::CloseWindow(form);
    EXPECT_TRUE(run->WaitForExit(5000));
}

TEST_F(Luxsend, AMissingDeviceProgramIsReportedAndTheWindowGoesBackToIdle) {
    std::unique_ptr<ProgramRun> run;
    HWND form = OpenSendWindow(run);
    ASSERT_TRUE(form);
    ASSERT_EQ(links_.controls.size(), kSendActionCount);
    fs::remove(host_ / "Luxorbita.exe");

    ClickStatic(links_.controls[1].handle);
    const std::optional<MessageBoxInfo> box = WaitForMessageBox(run->ProcessId(), 10000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, L"luxsend");
    EXPECT_EQ(box->icon, MessageIcon::Stop);
    EXPECT_EQ(box->text.rfind(L"Não foi possível iniciar o programa ", 0), 0u) << lux::Utf8Text(box->text);
    EXPECT_NE(box->text.find(L"\\Luxorbita.exe."), std::wstring::npos) << lux::Utf8Text(box->text);
    EXPECT_TRUE(links_.AllEnabled()) << "idle again when the message shows";
    PressOk(box->handle);

    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->handle); }, 5000));
    EXPECT_FALSE(run->HasExited());
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_TRUE(links_.AllEnabled());
    e2e::CloseWindow(form);
    EXPECT_TRUE(run->WaitForExit(5000));
}

TEST_F(Luxsend, ClosingTheWindowDuringARunRemovesItAtOnceAndEndsWhenTheWaitIsOver) {
    SetSimulatorBehaviour(host_.path(), SimulatorBehaviour::Window, 3);
    std::unique_ptr<ProgramRun> run;
    HWND form = OpenSendWindow(run);
    ASSERT_TRUE(form);
    ASSERT_EQ(links_.controls.size(), kSendActionCount);

    ClickStatic(links_.controls.back().handle);
    ASSERT_TRUE(WaitUntil([&] { return links_.AllDisabled(); }, 5000));
    ASSERT_TRUE(WaitForTopWindow(L"Luxorbita", 10000));
    e2e::CloseWindow(form);
    // Gone from the screen at once. (Windows frees the handle then; Wine keeps the hidden
    // handle until the click handler has returned.)
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(form) || !IsWindowVisible(form); }, 1000)) << "the window goes at once";

    ULONGLONG exitTick = 0;
    while (!exitTick) {
        if (run->HasExited()) exitTick = GetTickCount64();
        ASSERT_FALSE(IsWindow(form) && IsWindowVisible(form)) << "the closed window came back";
        HWND other = FindTopWindow(kSendCaption);
        ASSERT_TRUE(!other || other == form) << "another send window opened";
        ASSERT_LT(GetTickCount64() - run->StartTick(), 30000u);
        Sleep(30);
    }
    const std::vector<SimulatorStart> starts = ReadSimulatorLog(host_.path());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].deviceSwitch, kSendActions[kSendActionCount - 1].deviceSwitch);
    const auto gone = WaitForSimulatorLog(host_.path(), [](const auto& log) { return log[0].goneTick != 0; }, 5000);
    ASSERT_TRUE(gone);
    EXPECT_GE(exitTick, (*gone)[0].closeTick) << "the program ends once the run's wait is over";
    EXPECT_LE(exitTick, (*gone)[0].goneTick + 1000 + 1000);
    EXPECT_EQ(run->ExitCode(), 0u);
}

// A scanner holds config.ini for 1.8 s right after a click: luxsend tries the file again,
// and meanwhile the send window answers messages at once (a Sleep between the tries would
// leave it silent the whole time), its links stay greyed, and the run then goes on.
TEST_F(Luxsend, TheSendWindowKeepsAnsweringWhileAHeldFileIsTriedAgain) {
    SetSimulatorBehaviour(host_.path(), SimulatorBehaviour::ExitAtOnce, 0);
    WriteBytes(host_ / "Config03.ini", "Porta:4\r\n");
    WriteBytes(host_ / "config.ini", "COM9\r\n9600\r\n9\r\n");  // another clock's run
    std::unique_ptr<ProgramRun> run;
    HWND form = OpenSendWindow(run);
    ASSERT_TRUE(form);
    ASSERT_EQ(links_.controls.size(), kSendActionCount);

    constexpr ULONGLONG kHold = 1800;
    HANDLE held = CreateFileW((host_ / "config.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ULONGLONG clicked = GetTickCount64();
    ClickStatic(links_.controls[1].handle);
    ULONGLONG slowest = 0;
    bool greyedThroughout = true;
    while (GetTickCount64() - clicked < kHold) {
        const ULONGLONG asked = GetTickCount64();
        DWORD_PTR answer = 0;
        const bool answered = SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 300, &answer) != 0;
        const ULONGLONG took = GetTickCount64() - asked;
        EXPECT_TRUE(answered) << "no answer within 300 ms, " << asked - clicked << " ms after the click";
        slowest = std::max(slowest, took);
        // The click reaches the window within moments; from then on the links are greyed.
        if (asked - clicked > 300 && !links_.AllDisabled()) greyedThroughout = false;
        Sleep(50);
    }
    CloseHandle(held);
    RecordProperty("slowest_answer_ms", static_cast<int>(slowest));
    EXPECT_LE(slowest, 300u);
    EXPECT_TRUE(greyedThroughout) << "a link could be clicked while the held file was tried again";

    const auto started = WaitForSimulatorLog(host_.path(), [](const auto& log) { return !log.empty(); }, 10000);
    ASSERT_TRUE(started) << "the run did not go on once the file was let go";
    EXPECT_EQ((*started)[0].deviceSwitch, "/f");
    EXPECT_EQ((*started)[0].configIni, "COM4\r\n9600\r\n3\r\n") << "config.ini is this clock's when the program starts";
    EXPECT_TRUE(WaitUntil([&] { return links_.AllEnabled(); }, 10000));
    EXPECT_FALSE(WaitForMessageBox(run->ProcessId(), 500)) << "no message: the hold was waited out";
    e2e::CloseWindow(form);
    EXPECT_TRUE(run->WaitForExit(5000));
}

// Closed while a held config.ini is tried again: as a close during a run, the window goes at
// once, nothing else opens, and the program ends once the run it began is over.
TEST_F(Luxsend, ClosingTheWindowWhileAHeldFileIsTriedAgainEndsTheProgramAfterTheRun) {
    SetSimulatorBehaviour(host_.path(), SimulatorBehaviour::ExitAtOnce, 0);
    std::unique_ptr<ProgramRun> run;
    HWND form = OpenSendWindow(run);
    ASSERT_TRUE(form);
    ASSERT_EQ(links_.controls.size(), kSendActionCount);
    WriteBytes(host_ / "config.ini", "COM9\r\n9600\r\n9\r\n");
    HANDLE held = CreateFileW((host_ / "config.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ClickStatic(links_.controls[2].handle);
    ASSERT_TRUE(WaitUntil([&] { return links_.AllDisabled(); }, 5000));
    e2e::CloseWindow(form);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(form) || !IsWindowVisible(form); }, 1000)) << "the window goes at once";
    EXPECT_FALSE(run->WaitForExit(500)) << "the run was left before the held file was let go";
    CloseHandle(held);
    EXPECT_TRUE(run->WaitForExit(10000));
    EXPECT_EQ(run->ExitCode(), 0u);
    EXPECT_FALSE(FindTopWindow(kSendCaption)) << "another send window opened";
    const std::vector<SimulatorStart> starts = ReadSimulatorLog(host_.path());
    ASSERT_EQ(starts.size(), 1u) << "the run begun before the close goes on, as a run's wait does";
    EXPECT_EQ(starts[0].deviceSwitch, "/h");
}

}  // namespace
}  // namespace lux::e2e
