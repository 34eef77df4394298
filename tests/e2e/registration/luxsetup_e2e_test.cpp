// luxsetup.exe itself, run from a temporary host folder under Wine. Wine has none of the
// host's OLE DB providers, so every database here is unreachable: the run must end by
// itself, show nothing and write nothing.
#include "device_simulator_control.h"
#include "program_run.h"
#include "support/test_files.h"
#include "window_probe.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace e2e = lux::e2e;

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        contents[entry.path().filename().string()] = entry.is_regular_file() ? lux::test::ReadBytes(entry.path()) : "<dir>";
    }
    return contents;
}

struct RunResult {
    bool endedByItself = false;
    std::vector<e2e::MessageBoxInfo> messageBoxes;
};

// Runs the copy of luxsetup.exe in `folder`, answering each message box with OK, and gives
// the run `milliseconds` to end.
RunResult RunLuxsetup(const std::filesystem::path& folder, DWORD milliseconds) {
    RunResult result;
    e2e::ProgramRun run(folder / "luxsetup.exe", L"", folder);
    if (!run.Started()) {
        ADD_FAILURE() << "luxsetup.exe could not be started";
        return result;
    }
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!(result.endedByItself = run.WaitForExit(100)) && GetTickCount64() < deadline) {
        if (std::optional<e2e::MessageBoxInfo> box = e2e::WaitForMessageBox(run.ProcessId(), 0)) {
            result.messageBoxes.push_back(*box);
            e2e::PressOk(box->handle);
            Sleep(300);
        }
    }
    return result;
}

TEST(LuxsetupProgram, UnreachableDatabaseEndsSilentlyAndWritesNothing) {
    const std::pair<const char*, std::string> cases[] = {
        {"Access, no database file", ""},
        {"Access, a file that is no database", "kemb.dat"},
        {"SQL Server", "tipo_banco: SQL Server\r\nservidor: servidor-inexistente\r\nnomes_bancos: ponto\r\n"},
        {"Oracle", "tipo_banco: oracle\r\nservidor: ora\r\nconexao: User ID=x;Password=y\r\n"},
    };
    for (const auto& [name, settings] : cases) {
        lux::test::TempFolder host;
        std::filesystem::copy_file(e2e::BuildPath(LUXSETUP_EXE), host / "luxsetup.exe");
        lux::test::WriteBytes(host / "velorin.exe", "");
        if (settings == "kemb.dat") lux::test::WriteBytes(host / "kemb.dat", "not a database");
        else if (!settings.empty()) lux::test::WriteBytes(host / "dz_config.ini", settings);
        const auto before = FolderContents(host.path());

        const RunResult run = RunLuxsetup(host.path(), 60000);
        EXPECT_TRUE(run.endedByItself) << name;
        EXPECT_TRUE(run.messageBoxes.empty()) << name;
        EXPECT_EQ(FolderContents(host.path()), before) << name;
    }
}

TEST(LuxsetupProgram, WrongScrambleOffsetIsShownInAMessageBoxBeforeAnyDatabaseWork) {
    lux::test::TempFolder host;
    std::filesystem::copy_file(e2e::BuildPath(LUXSETUP_EXE), host / "luxsetup.exe");
    const auto before = FolderContents(host.path());
    SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", L"abc");
    const RunResult run = RunLuxsetup(host.path(), 60000);
    SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", nullptr);

    EXPECT_TRUE(run.endedByItself);
    ASSERT_EQ(run.messageBoxes.size(), 1u);
    EXPECT_EQ(run.messageBoxes[0].caption, L"luxsetup");
    EXPECT_EQ(run.messageBoxes[0].icon, e2e::MessageIcon::Stop);
    EXPECT_EQ(run.messageBoxes[0].text,
              L"Erro: a vari\u00e1vel de ambiente LUXSETUP_SCRAMBLE_OFFSET deve conter um n\u00famero inteiro de "
              L"-32768 a 32767. Nada foi gravado no banco de dados.");
    EXPECT_EQ(FolderContents(host.path()), before);
}

}  // namespace
