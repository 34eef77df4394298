// The one sequence of every run of the device program, against a host that records what
// it is asked: the folder is held around the files and the run, config.ini and the old
// punch file are dealt with before the start, a program that needs an administrator is
// started again with consent, and every way of failing gives its message with the folder
// let go.
#include "device_session.h"
#include "path_text.h"
#include "support/recording_events.h"
#include "support/test_files.h"
#include "transfer_messages.h"

#include <gtest/gtest.h>

#include <deque>

namespace lux {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RecordingHost : public DeviceHost {
public:
    RecordingHost(const test::TempFolder& folder, std::deque<DeviceStart> starts, bool folderGiven = true)
        : folder_(folder), starts_(std::move(starts)), folderGiven_(folderGiven) {}

    bool HoldFolder() override {
        calls.push_back("hold");
        held = folderGiven_;
        return folderGiven_;
    }
    void ReleaseFolder() override {
        calls.push_back("release");
        held = false;
    }
    DeviceStart Start(const Path& program, std::string_view deviceSwitch) override {
        return Started("start", program, deviceSwitch);
    }
    DeviceStart StartWithConsent(const Path& program, std::string_view deviceSwitch) override {
        return Started("start with consent", program, deviceSwitch);
    }
    DeviceRunReport WaitForEnd() override {
        calls.push_back("wait");
        return {{DeviceWaitEnd::WindowGone, 1000ms, 4000ms}, 0};
    }

    std::vector<std::string> calls;
    bool held = false;
    std::string configAtStart;  // config.ini as the device program finds it
    bool punchFileAtStart = false;

private:
    DeviceStart Started(const char* call, const Path& program, std::string_view deviceSwitch) {
        EXPECT_EQ(program, folder_.path() / "Luxorbita.exe");
        calls.push_back(std::string(call) + " Luxorbita.exe " + std::string(deviceSwitch));
        EXPECT_TRUE(held) << "the device program runs only while the folder is held";
        configAtStart = test::ReadBytes(folder_ / "config.ini");
        punchFileAtStart = fs::exists(folder_ / "bat_sai.txt");
        const DeviceStart start = starts_.empty() ? DeviceStart::Failed : starts_.front();
        if (!starts_.empty()) starts_.pop_front();
        return start;
    }

    const test::TempFolder& folder_;
    std::deque<DeviceStart> starts_;
    bool folderGiven_;
};

class DeviceSession : public testing::Test {
protected:
    DeviceSession() {
        context.AppDirectory = AppDirectoryOf(folder.path());
        context.EquipmentNumber = 7;
        context.SettingsFileName = "Config07.ini";
        context.PortNumber = 4;
        test::WriteBytes(folder / "config.ini", "COM9\r\n9600\r\n9\r\n");  // another clock's run
        test::WriteBytes(folder / "bat_sai.txt", "old punches\r\n");
    }

    Path Program() const { return context.AppDirectory / "Luxorbita.exe"; }

    test::TempFolder folder;
    StationContext context;
    test::RecordingEvents events;
};

TEST_F(DeviceSession, StartsWithConsentOnlyWhenTheProgramAsksForAnAdministrator) {
    using S = DeviceStart;
    struct Case {
        const char* name;
        DeviceRunMode mode;
        std::deque<DeviceStart> starts;
        std::vector<std::string> calls;  // between hold and release
        bool ran;
        std::string message;  // empty: none
    };
    const Case cases[] = {
        {"started", DeviceRunMode::Send, {S::Started}, {"start Luxorbita.exe /f", "wait"}, true, ""},
        {"needs an administrator, consent given", DeviceRunMode::Receive, {S::NeedsAdministrator, S::Started},
         {"start Luxorbita.exe /b", "start with consent Luxorbita.exe /b", "wait"}, true, ""},
        {"needs an administrator, consent refused", DeviceRunMode::Send, {S::NeedsAdministrator, S::ConsentRefused},
         {"start Luxorbita.exe /f", "start with consent Luxorbita.exe /f"}, false,
         SendDeviceConsentRefusedMessage(Program())},
        {"needs an administrator, refused at collection", DeviceRunMode::Receive,
         {S::NeedsAdministrator, S::ConsentRefused}, {"start Luxorbita.exe /b", "start with consent Luxorbita.exe /b"},
         false, ReceiveDeviceConsentRefusedMessage(Program())},
        {"cannot be started", DeviceRunMode::Receive, {S::Failed}, {"start Luxorbita.exe /b"}, false,
         ReceiveDeviceStartFailedMessage(Program())},
        {"the shell cannot start it either", DeviceRunMode::Send, {S::NeedsAdministrator, S::NeedsAdministrator},
         {"start Luxorbita.exe /f", "start with consent Luxorbita.exe /f"}, false,
         SendDeviceStartFailedMessage(Program())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(folder / "bat_sai.txt", "old punches\r\n");
        RecordingHost host(folder, c.starts);
        const std::string_view deviceSwitch = c.mode == DeviceRunMode::Receive ? "/b" : "/f";
        const DeviceSessionResult result = RunDeviceSession(context, c.mode, deviceSwitch, host, events);

        std::vector<std::string> expected = {"hold"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.push_back("release");
        EXPECT_EQ(host.calls, expected);
        EXPECT_EQ(result.run.has_value(), c.ran);
        EXPECT_EQ(result.failure.value_or(""), c.message);
        EXPECT_EQ(host.configAtStart, "COM4\r\n9600\r\n7\r\n") << "config.ini is this clock's when the program starts";
        EXPECT_EQ(host.punchFileAtStart, c.mode == DeviceRunMode::Send) << "a collection starts without old punches";
    }
}

TEST_F(DeviceSession, AFileThatCannotBeWrittenStopsTheRunAndLetsTheFolderGo) {
    fs::remove(folder / "config.ini");
    fs::create_directories(folder / "config.ini" / "kept");
    for (const DeviceRunMode mode : {DeviceRunMode::Receive, DeviceRunMode::Send}) {
        RecordingHost host(folder, {DeviceStart::Started});
        const DeviceSessionResult result = RunDeviceSession(context, mode, "/d", host, events);
        EXPECT_EQ(host.calls, (std::vector<std::string>{"hold", "release"}));
        EXPECT_FALSE(result.run);
        const Path config = context.AppDirectory / "config.ini";
        EXPECT_EQ(result.failure, mode == DeviceRunMode::Receive ? ReceiveWriteFailedMessage(config)
                                                                 : SendWriteFailedMessage(config));
    }
    EXPECT_TRUE(fs::exists(folder / "bat_sai.txt")) << "the old punches stay when the collection cannot start";
}

TEST_F(DeviceSession, AFolderNotGivenStartsNothingAndWritesNothing) {
    RecordingHost host(folder, {DeviceStart::Started}, false);
    const DeviceSessionResult result = RunDeviceSession(context, DeviceRunMode::Send, "/s", host, events);
    EXPECT_EQ(host.calls, std::vector<std::string>{"hold"});
    EXPECT_FALSE(result.run || result.failure);
    EXPECT_EQ(test::ReadBytes(folder / "config.ini"), "COM9\r\n9600\r\n9\r\n");
    EXPECT_TRUE(events.events.empty());
}

TEST_F(DeviceSession, ReportsTheStartAndHowTheWaitEnded) {
    RecordingHost host(folder, {DeviceStart::Started});
    ASSERT_TRUE(RunDeviceSession(context, DeviceRunMode::Send, "/h", host, events).run);
    EXPECT_EQ(events.Details(RunEvent::DeviceStarted), std::vector<std::string>{"Luxorbita.exe /h"});
    EXPECT_EQ(events.Details(RunEvent::DeviceRunEnded),
              std::vector<std::string>{"a janela Luxorbita fechou; janela vista após 1,0 s; duração 4,0 s; código de saída 0"});

    const DeviceRunReport never{{DeviceWaitEnd::NoWindowInTime, std::nullopt, 30000ms}, std::nullopt};
    EXPECT_EQ(DeviceRunText(never), "nenhuma janela em 30,0 s: espera encerrada; janela nunca vista; duração 30,0 s");
    const DeviceRunReport ended{{DeviceWaitEnd::ProcessEnded, std::nullopt, 1049ms}, 3};
    EXPECT_EQ(DeviceRunText(ended), "o programa terminou sem mostrar a janela; janela nunca vista; duração 1,0 s; código de saída 3");
}

}  // namespace
}  // namespace lux
