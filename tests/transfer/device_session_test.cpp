// The one sequence of every run of the device program, against a host that records what
// it is asked: the folder is held around the files and the run, config.ini and the old
// punch file are dealt with before the start, a program that needs an administrator is
// started again with consent, one that would see another folder than luxsend's is ended
// unrun, and every way of failing gives its message with the folder let go.
#include "device_session.h"
#include "send_preparation.h"
#include "path_text.h"
#include "support/recording_events.h"
#include "support/recording_messages.h"
#include "support/test_files.h"
#include "transfer_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace lux {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fake host that records each call it gets, in order, as text in calls. It hands out the queued
// DeviceStart results one per start, and copies config.ini and the punch file's presence at the
// moment of each start. Its expectations check the order the session must keep: hold before any
// start, the virtualization query and resume or end only while a plain start is suspended, and the
// wait only on a running program.
class RecordingHost : public DeviceHost {
public:
    // With this form the started program reports itself unvirtualized, and the folder view is the
    // default LuxsendFolderAccess. folderGiven false makes HoldFolder refuse.
    RecordingHost(const test::TempFolder& folder, std::deque<DeviceStart> starts, bool folderGiven = true)
        : folder_(folder), starts_(std::move(starts)), folderGiven_(folderGiven) {}
    // How luxsend and the started program see the folder.
    RecordingHost(const test::TempFolder& folder, std::deque<DeviceStart> starts, LuxsendFolderAccess luxsend,
                  bool deviceVirtualized)
        : folder_(folder), starts_(std::move(starts)), folderGiven_(true), luxsend_(luxsend),
          deviceVirtualized_(deviceVirtualized) {}

    // "hold" is recorded even when refused. held mirrors the answer so that Started can check that
    // no program starts without the folder.
    bool HoldFolder() override {
        calls.push_back("hold");
        held = folderGiven_;
        return folderGiven_;
    }
    void ReleaseFolder() override {
        calls.push_back("release");
        held = false;
    }
    // Both start kinds go through Started, so they consume the same queue and are recorded in the
    // same "<call> <program> <switch>" form.
    DeviceStart Start(const Path& program, std::string_view deviceSwitch) override {
        return Started("start", program, deviceSwitch);
    }
    // Answers the constructor's deviceVirtualized. The expectation holds the session to asking
    // only between a plain start and its resume or end.
    bool StartedProgramVirtualized() override {
        EXPECT_TRUE(suspended) << "the program is looked at before it runs";
        return deviceVirtualized_;
    }
    void ResumeStarted() override {
        calls.push_back("resume");
        EXPECT_TRUE(suspended);
        suspended = false;
    }
    // Recorded as "end unrun". Clearing suspended lets the per-case check confirm that nothing is
    // left suspended.
    void EndStarted() override {
        calls.push_back("end unrun");
        EXPECT_TRUE(suspended) << "a program that would see another folder never runs";
        suspended = false;
    }
    // Records the folder first and then the files in the order asked, so the test can compare the
    // whole list at once.
    LuxsendFolderAccess LuxsendAccess(const Path& folder, const std::vector<Path>& files) override {
        lookedAt = files;
        lookedAt.insert(lookedAt.begin(), folder);
        return luxsend_;
    }
    DeviceStart StartWithConsent(const Path& program, std::string_view deviceSwitch) override {
        return Started("start with consent", program, deviceSwitch);
    }
    // Fixed report: the window is gone, seen after 1000 ms, the run lasted 4000 ms, exit code 0.
    // The ReportsTheStart test expects exactly "1,0 s", "4,0 s" and "código de saída 0" from these
    // numbers.
    DeviceRunReport WaitForEnd() override {
        calls.push_back("wait");
        EXPECT_FALSE(suspended) << "the wait is on a program that runs";
        return {{DeviceWaitEnd::WindowGone, 1000ms, 4000ms}, 0};
    }

    // Every host call in order. The tests wrap each case's expected calls between "hold" and
    // "release".
    std::vector<std::string> calls;
    std::vector<Path> lookedAt;  // the folder, then the files luxsend's view was asked of
    bool held = false;
    bool suspended = false;
    // Left empty when nothing is started.
    std::string configAtStart;  // config.ini as the device program finds it
    bool punchFileAtStart = false;

private:
    // Checks that the program is Luxorbita.exe in the held folder, records the call, snapshots the
    // files and takes the next queued result.
    DeviceStart Started(const char* call, const Path& program, std::string_view deviceSwitch) {
        EXPECT_EQ(program, folder_.path() / "Luxorbita.exe");
        calls.push_back(std::string(call) + " Luxorbita.exe " + std::string(deviceSwitch));
        EXPECT_TRUE(held) << "the device program runs only while the folder is held";
        configAtStart = test::ReadBytes(folder_ / "config.ini");
        punchFileAtStart = fs::exists(folder_ / "bat_sai.txt");
        // An exhausted queue answers Failed, so a case that lists too few results ends as a failed
        // start rather than reading past the deque.
        const DeviceStart start = starts_.empty() ? DeviceStart::Failed : starts_.front();
        if (!starts_.empty()) starts_.pop_front();
        // Only a successful plain start leaves the program suspended. For {NeedsAdministrator,
        // Started} the first "start" gets NeedsAdministrator and the second comes from "start with
        // consent", so suspended stays false. That is why consent cases go straight to "wait" with
        // no "resume".
        suspended = start == DeviceStart::Started && std::string_view(call) == "start";
        return start;
    }

    // A reference into the fixture's folder, so a host must not outlive the test that made it.
    const test::TempFolder& folder_;
    std::deque<DeviceStart> starts_;
    bool folderGiven_;
    LuxsendFolderAccess luxsend_;
    bool deviceVirtualized_ = false;
};

class DeviceSession : public testing::Test {
protected:
    DeviceSession() {
        context.AppDirectory = AppDirectoryOf(folder.path());
        context.EquipmentNumber = 7;
        context.SettingsFileName = "Config07.ini";
        context.PortNumber = 4;
        // The session must turn this into "COM4\r\n9600\r\n7\r\n": port 4 becomes the first line,
        // equipment 7 the last, and 9600 is the same in both.
        test::WriteBytes(folder / "config.ini", "COM9\r\n9600\r\n9\r\n");  // another clock's run
        test::WriteBytes(folder / "bat_sai.txt", "old punches\r\n");
    }

    // The path every start failure or consent message is expected to name.
    Path Program() const { return context.AppDirectory / "Luxorbita.exe"; }

    test::TempFolder folder;
    StationContext context;
    test::RecordingEvents events;
};

// Each case is a queue of start results. Whatever the outcome, the host calls must be framed by
// hold and release, so the folder is let go on every failure path too.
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
        {"started", DeviceRunMode::Send, {S::Started}, {"start Luxorbita.exe /f", "resume", "wait"}, true, ""},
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
    // One fixture serves every case, so state the session changes is restored at the top of each
    // round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A collection removes the punch file before starting, so it is written back for the next
        // case's punchFileAtStart check.
        test::WriteBytes(folder / "bat_sai.txt", "old punches\r\n");
        RecordingHost host(folder, c.starts);
        // Receive passes /b and Send /f. The switch reappears verbatim in the recorded start text.
        const std::string_view deviceSwitch = c.mode == DeviceRunMode::Receive ? "/b" : "/f";
        const DeviceSessionResult result = RunDeviceSession(context, c.mode, deviceSwitch, host, events);

        std::vector<std::string> expected = {"hold"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.push_back("release");
        EXPECT_EQ(host.calls, expected);
        EXPECT_EQ(result.run.has_value(), c.ran);
        EXPECT_EQ(result.failure.value_or(""), c.message);
        // config.ini is rewritten before the first start, including in cases that then fail.
        EXPECT_EQ(host.configAtStart, "COM4\r\n9600\r\n7\r\n") << "config.ini is this clock's when the program starts";
        // Send starts with the old punch file still there; Receive starts with it gone.
        EXPECT_EQ(host.punchFileAtStart, c.mode == DeviceRunMode::Send) << "a collection starts without old punches";
    }
}

// Puts a folder with an entry inside where config.ini is written, so the write cannot succeed.
TEST_F(DeviceSession, AFileThatCannotBeWrittenStopsTheRunAndLetsTheFolderGo) {
    fs::remove(folder / "config.ini");
    fs::create_directories(folder / "config.ini" / "kept");
    for (const DeviceRunMode mode : {DeviceRunMode::Receive, DeviceRunMode::Send}) {
        RecordingHost host(folder, {DeviceStart::Started});
        const DeviceSessionResult result = RunDeviceSession(context, mode, "/d", host, events);
        // Nothing is started after a failed write, yet the held folder is still released.
        EXPECT_EQ(host.calls, (std::vector<std::string>{"hold", "release"}));
        EXPECT_FALSE(result.run);
        const Path config = context.AppDirectory / "config.ini";
        // The failure message names config.ini in the application directory, in the wording of the
        // run's mode.
        EXPECT_EQ(result.failure, mode == DeviceRunMode::Receive ? ReceiveWriteFailedMessage(config)
                                                                 : SendWriteFailedMessage(config));
    }
    // The punch file survived the Receive round, so it is removed only after config.ini has been
    // written.
    EXPECT_TRUE(fs::exists(folder / "bat_sai.txt")) << "the old punches stay when the collection cannot start";
}

// When the hold is refused, only "hold" is recorded. There is no release because nothing was held.
TEST_F(DeviceSession, AFolderNotGivenStartsNothingAndWritesNothing) {
    RecordingHost host(folder, {DeviceStart::Started}, false);
    const DeviceSessionResult result = RunDeviceSession(context, DeviceRunMode::Send, "/s", host, events);
    EXPECT_EQ(host.calls, std::vector<std::string>{"hold"});
    // Both optionals are empty: the run ends silently, with neither a result nor a message.
    EXPECT_FALSE(result.run || result.failure);
    EXPECT_EQ(test::ReadBytes(folder / "config.ini"), "COM9\r\n9600\r\n9\r\n");
    EXPECT_TRUE(events.events.empty());
}

// DeviceStarted carries the program file name and switch. DeviceRunEnded is the text built from
// the fake wait's report, using decimal commas.
TEST_F(DeviceSession, ReportsTheStartAndHowTheWaitEnded) {
    RecordingHost host(folder, {DeviceStart::Started});
    ASSERT_TRUE(RunDeviceSession(context, DeviceRunMode::Send, "/h", host, events).run);
    EXPECT_EQ(events.Details(RunEvent::DeviceStarted), std::vector<std::string>{"Luxorbita.exe /h"});
    EXPECT_EQ(events.Details(RunEvent::DeviceRunEnded),
              std::vector<std::string>{"a janela Luxorbita fechou; janela vista após 1,0 s; duração 4,0 s; código de saída 0"});

    // With no window seen and no exit code, the text says "janela nunca vista" and leaves out the
    // exit code part.
    const DeviceRunReport never{{DeviceWaitEnd::NoWindowInTime, std::nullopt, 30000ms}, std::nullopt};
    EXPECT_EQ(DeviceRunText(never), "nenhuma janela em 30,0 s: espera encerrada; janela nunca vista; duração 30,0 s");
    // 1049 ms is shown to one decimal place as "1,0 s", and exit code 3 is appended.
    const DeviceRunReport ended{{DeviceWaitEnd::ProcessEnded, std::nullopt, 1049ms}, 3};
    EXPECT_EQ(DeviceRunText(ended), "o programa terminou sem mostrar a janela; janela nunca vista; duração 1,0 s; código de saída 3");
}


// A virtualized luxsend lets the device program run only when the program sees the folder as
// it does; ended before it runs, the program leaves the run as a failed start does, with a
// warning instead of an error and the reason in the journal.
TEST_F(DeviceSession, RunsTheDeviceProgramOnlyWhenItSeesTheFolderAsLuxsendDoes) {
    using S = DeviceStart;
    // Field order is virtualized, may write, copies in the VirtualStore, as the side comments give
    // it.
    const LuxsendFolderAccess plain{false, false, false};          // not virtualized
    const LuxsendFolderAccess redirected{true, false, false};      // virtualized, may not write
    const LuxsendFolderAccess writable{true, true, false};         // virtualized, may write, no copies
    const LuxsendFolderAccess writableWithCopies{true, true, true};
    struct Case {
        const char* name;
        DeviceRunMode mode;
        LuxsendFolderAccess luxsend;
        bool deviceVirtualized;
        std::deque<DeviceStart> starts;
        std::vector<std::string> calls;  // between hold and release
        bool warned;                     // the run ended with the folder warning
    };
    // In "administrator asked by a virtualized luxsend" the first start already needs an
    // administrator with a redirected folder. The session stops there with the warning, asks no
    // consent, and records no "end unrun" because nothing was suspended.
    const Case cases[] = {
        {"luxsend not virtualized: as always", DeviceRunMode::Send, plain, false, {S::Started},
         {"start Luxorbita.exe /f", "resume", "wait"}, false},
        {"both virtualized", DeviceRunMode::Receive, redirected, true, {S::Started},
         {"start Luxorbita.exe /b", "resume", "wait"}, false},
        {"only luxsend virtualized, folder redirected", DeviceRunMode::Receive, redirected, false, {S::Started},
         {"start Luxorbita.exe /b", "end unrun"}, true},
        {"only luxsend virtualized, copies in the VirtualStore", DeviceRunMode::Send, writableWithCopies, false,
         {S::Started}, {"start Luxorbita.exe /f", "end unrun"}, true},
        {"only luxsend virtualized, the user writes the real folder", DeviceRunMode::Send, writable, false,
         {S::Started}, {"start Luxorbita.exe /f", "resume", "wait"}, false},
        {"administrator asked, luxsend not virtualized", DeviceRunMode::Send, plain, false,
         {S::NeedsAdministrator, S::Started}, {"start Luxorbita.exe /f", "start with consent Luxorbita.exe /f", "wait"},
         false},
        {"administrator asked by a virtualized luxsend: no consent asked", DeviceRunMode::Receive, redirected, true,
         {S::NeedsAdministrator, S::Started}, {"start Luxorbita.exe /b"}, true},
        {"administrator asked, the user writes the real folder", DeviceRunMode::Receive, writable, true,
         {S::NeedsAdministrator, S::Started}, {"start Luxorbita.exe /b", "start with consent Luxorbita.exe /b", "wait"},
         false},
    };
    // A fresh journal per case keeps one case's warnings from counting for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(folder / "bat_sai.txt", "old punches\r\n");
        test::RecordingEvents journal;
        RecordingHost host(folder, c.starts, c.luxsend, c.deviceVirtualized);
        const std::string_view deviceSwitch = c.mode == DeviceRunMode::Receive ? "/b" : "/f";
        const DeviceSessionResult result = RunDeviceSession(context, c.mode, deviceSwitch, host, journal);

        std::vector<std::string> expected = {"hold"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.push_back("release");
        EXPECT_EQ(host.calls, expected);
        // Each suspended start must end in either resume or end, whichever path the case takes.
        EXPECT_FALSE(host.suspended) << "no program is left suspended";
        EXPECT_EQ(result.run.has_value(), !c.warned);
        EXPECT_EQ(result.failureIsWarning, c.warned);
        // The warning names the parent of the temporary folder, not the application directory.
        const Path hostFolder(folder.path().parent_path());
        const std::string warning = c.mode == DeviceRunMode::Receive ? ReceiveFolderViewDiffersMessage(hostFolder)
                                                                     : SendFolderViewDiffersMessage(hostFolder);
        // Warned cases carry the per-mode folder message as their failure, flagged as a warning
        // instead of an error.
        EXPECT_EQ(result.failure.value_or(""), c.warned ? warning : "");
        const std::vector<std::string> warnings = journal.Details(RunEvent::Warning);
        const bool journaled = std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) {
            return line.find("não veria a pasta como o luxsend") != std::string::npos;
        });
        EXPECT_EQ(journaled, c.warned);
        // DeviceStarted is journaled exactly when the program was allowed to run.
        EXPECT_TRUE(journal.Details(RunEvent::DeviceStarted).empty() == c.warned) << "an unrun program is not journaled as started";
        // Checked only when the access reports virtualization. The expected order is the folder,
        // config.ini, bat_sai.txt, then each conversion's host file name in ExchangeConversions
        // order.
        if (c.luxsend.virtualized) {
            // The device program reads the converted contents under the host's names.
            std::vector<Path> files = {context.AppDirectory, context.AppDirectory / "config.ini",
                                       context.AppDirectory / "bat_sai.txt"};
            for (const ExchangeConversion& conversion : ExchangeConversions()) {
                files.push_back(context.AppDirectory / conversion.files.hostFileName);
            }
            EXPECT_EQ(host.lookedAt, files) << "the folder and every file the device program reads or writes";
        }
    }
}

// failureIsWarning picks the warning box or the error box. A result with no failure shows nothing
// at all.
TEST_F(DeviceSession, AWarningIsShownWithItsIconAndAnErrorWithItsOwn) {
    test::RecordingMessages shown;
    // Built as {run, failure, failureIsWarning}.
    ShowSessionFailure({std::nullopt, "pasta protegida", true}, shown);
    ShowSessionFailure({std::nullopt, "não iniciou", false}, shown);
    ShowSessionFailure({std::nullopt, std::nullopt, false}, shown);
    EXPECT_EQ(shown.warnings, std::vector<std::string>{"pasta protegida"});
    EXPECT_EQ(shown.errors, std::vector<std::string>{"não iniciou"});
}

}  // namespace
}  // namespace lux
