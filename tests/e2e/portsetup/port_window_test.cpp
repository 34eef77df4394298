// luxport.exe as the operator meets it: started by the host with a clock's number in a host
// folder, its window frmCONFIG_LUXORBITA read and driven from this process, its settings
// file Config07.ini checked byte for byte; and the port it stores as luxsend.exe then uses.
#include "device_simulator_control.h"
#include "host_folder.h"
#include "program_run.h"
#include "support/test_files.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lux::e2e {
namespace {

const std::filesystem::path kLuxport = BuildPath(LUXPORT_EXE);
const std::wstring kFormCaption = L"Configurações";
const std::wstring kPortMessage = L"Preencha corretamente a porta";
const std::wstring kMissingEquipmentMessage = L"Número do equipamento não informado!";
constexpr DWORD kStartTimeout = 20000;
constexpr DWORD kActionTimeout = 10000;

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!IsJournalFile(entry.path())) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

int PixelsOf(float twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// One start of luxport.exe in a fresh host folder; the window's controls once it shows.
class Luxport {
public:
    // `settings`: the content of Config07.ini before the start, or no file.
    explicit Luxport(std::optional<std::string> settings, const std::wstring& arguments = L"7",
                     const std::string& folderHint = "host")
        : host_(folderHint) {
        exe_ = host_.CopyProgram(kLuxport, "luxport.exe");
        if (settings) test::WriteBytes(SettingsFile(), *settings);
        run_ = std::make_unique<ProgramRun>(exe_, arguments);
    }

    const HostFolder& host() const { return host_; }
    ProgramRun& run() { return *run_; }
    std::filesystem::path SettingsFile() const { return host_ / "Config07.ini"; }
    std::string Settings() const { return test::ReadBytes(SettingsFile()); }

    // Waits for the window, visible, and finds its controls. False when it did not show.
    bool Open() {
        form = WaitForTopWindow(kFormCaption, kStartTimeout);
        if (!form || !WaitUntil([&] { return IsWindowVisible(form) != FALSE; }, kStartTimeout)) return false;
        DWORD owner = 0;
        GetWindowThreadProcessId(form, &owner);
        if (owner != run_->ProcessId()) return false;
        for (const ControlInfo& control : ChildControls(form)) {
            if (control.className == L"Edit") txtPORTA = control.handle;
            else if (control.text == L"Enviar") cmdENVIAR = control.handle;
            else if (control.text == L"Fechar") cmdFECHAR = control.handle;
            else if (control.text == L"Porta") Label14 = control.handle;
        }
        return txtPORTA && cmdENVIAR && cmdFECHAR && Label14;
    }

    std::wstring PortText() const { return WindowText(txtPORTA); }

    // Empties txtPORTA and types `text` into it key by key, as the keyboard would.
    void Type(const std::wstring& text) const {
        SendMessageW(txtPORTA, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        for (wchar_t c : text) SendMessageW(txtPORTA, WM_CHAR, c, 1);
    }

    // Posts a key press to whatever has the focus, as the keyboard does.
    void PressKey(WPARAM key, bool alt = false) const {
        HWND target = FocusOf(form);
        if (!target) target = form;
        const LPARAM data = 1 | (alt ? (1 << 29) : 0);
        PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, data);
    }

    // True when the program has handled every message posted before this call: a text
    // typed over the whole box after them shows up in it. Leaves "1" in txtPORTA.
    bool Settled() const {
        PostMessageW(txtPORTA, EM_SETSEL, 0, -1);
        PostMessageW(txtPORTA, WM_CHAR, L'1', 1);
        return WaitUntil([&] { return PortText() == L"1"; }, kActionTimeout);
    }

    HWND form = nullptr;
    HWND Label14 = nullptr;
    HWND txtPORTA = nullptr;
    HWND cmdENVIAR = nullptr;
    HWND cmdFECHAR = nullptr;

private:
    HostFolder host_;
    std::filesystem::path exe_;
    std::unique_ptr<ProgramRun> run_;
};

// Presses OK on the message box that the program shows now, after checking it.
void ExpectMessageAndPressOk(Luxport& luxport, MessageIcon icon, const std::wstring& text) {
    const std::optional<MessageBoxInfo> box = WaitForMessageBox(luxport.run().ProcessId(), kActionTimeout);
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->caption, L"luxport");
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->icon, icon);
    EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
    PressOk(box->handle);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->handle); }, kActionTimeout));
}

bool EndedCleanly(Luxport& luxport) {
    return luxport.run().WaitForExit(kActionTimeout) && luxport.run().ExitCode() == 0u;
}

TEST(PortWindow, ShowsTheStoredPortInTheDesignedWindow) {
    const struct {
        std::optional<std::string> settings;
        std::wstring shown;
    } cases[] = {
        {std::nullopt, L"0"},
        {"Porta:3\r\n", L"3"},
        {"Porta:123\r\n", L"123"},  // written by other means: shown whole although two can be typed
    };
    const int dpi = ScreenDpi();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << testing::PrintToString(c.shown));
        Luxport luxport(c.settings);
        ASSERT_TRUE(luxport.Open());
        EXPECT_EQ(luxport.PortText(), c.shown);

        // The hidden application window the program owns, titled with its name.
        HWND application = FindTopWindow(L"luxport");
        ASSERT_TRUE(application);
        DWORD owner = 0;
        GetWindowThreadProcessId(application, &owner);
        EXPECT_EQ(owner, luxport.run().ProcessId());
        EXPECT_FALSE(IsWindowVisible(application));

        // Fixed single border, system menu, no minimize or maximize box.
        const LONG style = GetWindowLongW(luxport.form, GWL_STYLE);
        EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
                  WS_CAPTION | WS_SYSMENU);

        // The design in twips, at the screen's DPI; the window centred on the screen.
        RECT client{};
        GetClientRect(luxport.form, &client);
        EXPECT_EQ(client.right, PixelsOf(2895, dpi));
        EXPECT_EQ(client.bottom, PixelsOf(1200, dpi));
        RECT outer{};
        GetWindowRect(luxport.form, &outer);
        EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2.0, 1.0);
        EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2.0, 1.0);
        const struct {
            HWND control;
            float left, top, width, height;
        } layout[] = {
            {luxport.txtPORTA, 1560, 120, 1215, 315},
            {luxport.cmdENVIAR, 120, 720, 1275, 375},
            {luxport.cmdFECHAR, 1500, 720, 1275, 375},
            {luxport.Label14, 120, 240, 1335, 195},
        };
        for (const auto& place : layout) {
            RECT r{};
            GetWindowRect(place.control, &r);
            MapWindowPoints(HWND_DESKTOP, luxport.form, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.left, PixelsOf(place.left, dpi)) << WindowText(place.control);
            EXPECT_EQ(r.top, PixelsOf(place.top, dpi)) << WindowText(place.control);
            EXPECT_EQ(r.right - r.left, PixelsOf(place.width, dpi)) << WindowText(place.control);
            // The label takes the height of its caption, one line of the font.
            if (place.control != luxport.Label14) EXPECT_EQ(r.bottom - r.top, PixelsOf(place.height, dpi));
            else EXPECT_GT(r.bottom - r.top, 0);
        }
        EXPECT_EQ(FocusOf(luxport.form), luxport.txtPORTA);

        e2e::CloseWindow(luxport.form);
        EXPECT_TRUE(EndedCleanly(luxport));
        EXPECT_EQ(FileNames(luxport.host().path()).size(), c.settings ? 2u : 1u) << "nothing written";
    }
}

TEST(PortWindow, TabFollowsTheDesignedOrderAndNoButtonIsDefaultOrCancel) {
    Luxport luxport("Porta:3\r\n");
    ASSERT_TRUE(luxport.Open());
    const HWND order[] = {luxport.txtPORTA, luxport.cmdFECHAR, luxport.cmdENVIAR, luxport.txtPORTA};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        ASSERT_EQ(FocusOf(luxport.form), order[i]) << "step " << i;
        // Esc presses nothing wherever the focus stands; Enter presses nothing in the box.
        SendMessageW(luxport.txtPORTA, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"4"));
        luxport.PressKey(VK_ESCAPE);
        if (order[i] == luxport.txtPORTA) luxport.PressKey(VK_RETURN);
        ASSERT_TRUE(luxport.Settled()) << "step " << i;
        EXPECT_FALSE(WaitForMessageBox(luxport.run().ProcessId(), 0)) << "step " << i;
        EXPECT_EQ(FocusOf(luxport.form), order[i]) << "step " << i;

        luxport.PressKey(VK_TAB);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(luxport.form) == order[i + 1]; }, kActionTimeout)) << "step " << i;
    }
    EXPECT_EQ(luxport.Settings(), "Porta:3\r\n");

    // A button that has the focus answers Enter as it answers Space: "Fechar" closes.
    luxport.PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(luxport.form) == luxport.cmdFECHAR; }, kActionTimeout));
    luxport.PressKey(VK_RETURN);
    ASSERT_TRUE(EndedCleanly(luxport));
    EXPECT_EQ(luxport.Settings(), "Porta:3\r\n");
}

TEST(PortWindow, EnviarStoresTheTextAsTypedAsTheOnlyLineAndEnds) {
    const struct {
        std::optional<std::string> before;  // Config07.ini before the start, or none
        std::wstring typed;
        std::string stored;
    } cases[] = {
        {"Porta:3\r\nOutra:1\r\n", L"5", "Porta:5\r\n"},
        {"Porta:3\r\nOutra:1\r\n", L" 5", "Porta: 5\r\n"},
        {"Porta:3\r\nOutra:1\r\n", L"05", "Porta:05\r\n"},
        {std::nullopt, L"12", "Porta:12\r\n"},  // a clock without a settings file gets one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed " << testing::PrintToString(c.typed));
        Luxport luxport(c.before);
        ASSERT_TRUE(luxport.Open());
        luxport.Type(c.typed);
        ClickButton(luxport.cmdENVIAR);
        ASSERT_TRUE(EndedCleanly(luxport));
        EXPECT_EQ(luxport.Settings(), c.stored);
        EXPECT_EQ(FileNames(luxport.host().path()), (std::vector<std::string>{"Config07.ini", "luxport.exe"}));
    }
}

TEST(PortWindow, ATextThatIsNotAPortIsRefusedTheWindowStaysAndFecharWritesNothing) {
    Luxport luxport("Porta:3\r\n");
    ASSERT_TRUE(luxport.Open());
    for (const std::wstring typed : {L"", L"  ", L"a", L"7a"}) {
        SCOPED_TRACE(testing::Message() << "typed " << testing::PrintToString(typed));
        luxport.Type(typed);
        ClickButton(luxport.cmdENVIAR);
        ExpectMessageAndPressOk(luxport, MessageIcon::Warning, kPortMessage);
        EXPECT_TRUE(IsWindowVisible(luxport.form));
        EXPECT_EQ(luxport.PortText(), typed);
        EXPECT_TRUE(IsWindowEnabled(luxport.cmdENVIAR));
        EXPECT_EQ(luxport.Settings(), "Porta:3\r\n");
    }
    // Back from the message, the focus is where it was, on the button.
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(luxport.form) == luxport.cmdENVIAR; }, kActionTimeout));

    luxport.Type(L"9");
    ClickButton(luxport.cmdFECHAR);
    ASSERT_TRUE(EndedCleanly(luxport));
    EXPECT_EQ(luxport.Settings(), "Porta:3\r\n");
}

TEST(PortWindow, ACloseAskedForWhileAMessageIsShownWaitsForTheOperatorsOk) {
    // Another program asks the window to close while the port message is up: the window
    // stays until OK has been pressed, then closes without writing, and the program ends
    // normally.
    Luxport luxport("Porta:3\r\n");
    ASSERT_TRUE(luxport.Open());
    luxport.Type(L"x");
    ClickButton(luxport.cmdENVIAR);
    const std::optional<MessageBoxInfo> box = WaitForMessageBox(luxport.run().ProcessId(), kActionTimeout);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, kPortMessage);
    e2e::CloseWindow(luxport.form);
    Sleep(300);
    EXPECT_TRUE(IsWindow(luxport.form)) << "closed under the message box";
    PressOk(box->handle);
    EXPECT_TRUE(EndedCleanly(luxport));
    EXPECT_EQ(luxport.Settings(), "Porta:3\r\n");
}

TEST(PortWindow, StoresThePortInAHostFolderNamedWithAccents) {
    Luxport luxport(std::nullopt, L"7", "Relógio Ponto Açaí");
    ASSERT_TRUE(luxport.Open());
    luxport.Type(L"5");
    ClickButton(luxport.cmdENVIAR);
    ASSERT_TRUE(EndedCleanly(luxport));
    EXPECT_EQ(luxport.Settings(), "Porta:5\r\n");
}

TEST(PortWindow, NoMoreThanTwoCharactersCanBeTypedOrPasted) {
    Luxport luxport(std::nullopt);
    ASSERT_TRUE(luxport.Open());
    luxport.Type(L"123");
    EXPECT_EQ(luxport.PortText(), L"12");

    const std::wstring clip = L"789";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (clip.size() + 1) * sizeof(wchar_t));
    ASSERT_TRUE(memory);
    std::copy_n(clip.c_str(), clip.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();

    luxport.Type(L"");
    SendMessageW(luxport.txtPORTA, WM_PASTE, 0, 0);
    EXPECT_EQ(luxport.PortText(), L"78");
    luxport.Type(L"1");
    SendMessageW(luxport.txtPORTA, WM_PASTE, 0, 0);
    EXPECT_EQ(luxport.PortText(), L"17");

    ClickButton(luxport.cmdENVIAR);
    ASSERT_TRUE(EndedCleanly(luxport));
    EXPECT_EQ(luxport.Settings(), "Porta:17\r\n");
}

TEST(PortWindow, EveryOtherWayOfClosingWritesNothing) {
    const struct {
        const char* name;
        std::function<void(const Luxport&)> close;
    } ways[] = {
        {"close button", [](const Luxport& l) { e2e::CloseWindow(l.form); }},
        {"system menu", [](const Luxport& l) { PostMessageW(l.form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [](const Luxport& l) { l.PressKey(VK_F4, true); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Luxport luxport("Porta:3\r\n");
        ASSERT_TRUE(luxport.Open());
        luxport.Type(L"9");
        way.close(luxport);
        ASSERT_TRUE(EndedCleanly(luxport));
        EXPECT_EQ(luxport.Settings(), "Porta:3\r\n");
        EXPECT_EQ(FileNames(luxport.host().path()).size(), 2u);
    }
}

TEST(PortWindow, AMissingEquipmentNumberEndsTheProgramBeforeTheWindowShows) {
    for (const std::wstring arguments : {L"", L"abc", L"x 7"}) {
        SCOPED_TRACE(testing::Message() << "arguments " << testing::PrintToString(arguments));
        Luxport luxport("Porta:3\r\n", arguments);
        const std::optional<MessageBoxInfo> box = WaitForMessageBox(luxport.run().ProcessId(), kStartTimeout);
        ASSERT_TRUE(box);
        HWND form = FindTopWindow(kFormCaption);
        EXPECT_TRUE(!form || !IsWindowVisible(form));
        EXPECT_EQ(box->caption, L"luxport");
        EXPECT_EQ(box->text, kMissingEquipmentMessage);
        EXPECT_EQ(box->icon, MessageIcon::Stop);
        PressOk(box->handle);
        ASSERT_TRUE(luxport.run().WaitForExit(kActionTimeout));
        EXPECT_EQ(luxport.Settings(), "Porta:3\r\n");
        EXPECT_EQ(FileNames(luxport.host().path()).size(), 2u);
    }
}

TEST(PortWindow, ASettingsFileThatCannotBeReplacedIsReportedAndKept) {
    Luxport luxport("Porta:3\r\n");
    ASSERT_TRUE(luxport.Open());
    // Held open without sharing, as another program might: it cannot be replaced.
    HANDLE held = CreateFileW(luxport.SettingsFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    luxport.Type(L"4");
    ClickButton(luxport.cmdENVIAR);
    const std::optional<MessageBoxInfo> box = WaitForMessageBox(luxport.run().ProcessId(), kActionTimeout);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, L"luxport");
    EXPECT_EQ(box->icon, MessageIcon::Stop);
    EXPECT_NE(box->text.find(L"Config07.ini"), std::wstring::npos) << testing::PrintToString(box->text);
    EXPECT_NE(box->text, kPortMessage);
    PressOk(box->handle);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box->handle); }, kActionTimeout));
    CloseHandle(held);

    EXPECT_TRUE(IsWindowVisible(luxport.form));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(luxport.cmdENVIAR) != FALSE; }, kActionTimeout));
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(luxport.form) == luxport.cmdENVIAR; }, kActionTimeout));
    EXPECT_EQ(luxport.PortText(), L"4");
    EXPECT_EQ(luxport.Settings(), "Porta:3\r\n");
    EXPECT_EQ(FileNames(luxport.host().path()), (std::vector<std::string>{"Config07.ini", "luxport.exe"}));

    // Once the file is free, the same text is stored.
    ClickButton(luxport.cmdENVIAR);
    ASSERT_TRUE(EndedCleanly(luxport));
    EXPECT_EQ(luxport.Settings(), "Porta:4\r\n");
}

TEST(PortWindow, TheStoredPortIsThePortTheNextCollectionHandsTheDeviceProgram) {
    Luxport luxport("Porta:4\r\n");
    const auto luxsend = luxport.host().CopyProgram(BuildPath(LUXSEND_EXE), "luxsend.exe");
    luxport.host().CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
    SetSimulatorBehaviour(luxport.host().path(), SimulatorBehaviour::ExitAtOnce, 0);
    ASSERT_TRUE(luxport.Open());
    // Typed with a space in front, which luxport keeps and luxsend reads past.
    luxport.Type(L" 9");
    ClickButton(luxport.cmdENVIAR);
    ASSERT_TRUE(EndedCleanly(luxport));
    ASSERT_EQ(luxport.Settings(), "Porta: 9\r\n");

    ProgramRun collect(luxsend, L"7 R");
    ASSERT_TRUE(collect.WaitForExit(kStartTimeout));
    const std::vector<SimulatorStart> starts = ReadSimulatorLog(luxport.host().path());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].deviceSwitch, "/b");
    EXPECT_EQ(starts[0].configIni, "COM9\r\n9600\r\n7\r\n");
}

}  // namespace
}  // namespace lux::e2e
