// luxsetup.exe itself, run from a temporary host folder under Wine. Wine has none of the
// host's OLE DB providers, so every database here is unreachable: the run must end by
// itself, show nothing and write nothing.
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

// The program's path as the build knows it; a path of the Linux side is drive Z: in Wine.
std::filesystem::path LuxsetupProgram() {
    std::string path = LUXSETUP_EXE;
    if (!path.empty() && path.front() == '/') {
        path.insert(0, "Z:");
        for (char& c : path) {
            if (c == '/') c = '\\';
        }
    }
    return path;
}

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        contents[entry.path().filename().string()] = entry.is_regular_file() ? lux::test::ReadBytes(entry.path()) : "<dir>";
    }
    return contents;
}

struct MessageBoxSeen {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
};

// The first message box (dialog class #32770) of process `processId`, if one is showing.
MessageBoxSeen FindMessageBox(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (owner == s->processId && std::wstring(className) == L"#32770" && IsWindowVisible(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    MessageBoxSeen seen;
    if (!search.found) return seen;
    seen.window = search.found;
    auto textOf = [](HWND window) {
        wchar_t buffer[1024] = {};
        SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
        return std::wstring(buffer);
    };
    seen.caption = textOf(search.found);
    if (HWND label = GetDlgItem(search.found, 0xFFFF)) seen.text = textOf(label);
    return seen;
}

struct RunResult {
    bool endedByItself = false;
    DWORD exitCode = 0;
    std::vector<MessageBoxSeen> messageBoxes;
};

// Runs the copy of luxsetup.exe in `folder`, answering each message box with OK, and gives
// the run `limit` to end.
RunResult RunLuxsetup(const std::filesystem::path& folder, std::chrono::seconds limit) {
    const std::filesystem::path program = folder / "luxsetup.exe";
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    RunResult result;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) {
            result.endedByItself = true;
            break;
        }
        MessageBoxSeen box = FindMessageBox(process.dwProcessId);
        if (box.window) {
            result.messageBoxes.push_back(box);
            PostMessageW(box.window, WM_COMMAND, IDOK, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    if (!result.endedByItself) TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, 5000);
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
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
        std::filesystem::copy_file(LuxsetupProgram(), host / "luxsetup.exe");
        lux::test::WriteBytes(host / "velorin.exe", "");
        if (settings == "kemb.dat") lux::test::WriteBytes(host / "kemb.dat", "not a database");
        else if (!settings.empty()) lux::test::WriteBytes(host / "dz_config.ini", settings);
        const auto before = FolderContents(host.path());

        const RunResult run = RunLuxsetup(host.path(), std::chrono::seconds(60));
        EXPECT_TRUE(run.endedByItself) << name;
        EXPECT_TRUE(run.messageBoxes.empty()) << name;
        EXPECT_EQ(FolderContents(host.path()), before) << name;
    }
}

TEST(LuxsetupProgram, WrongScrambleOffsetIsShownInAMessageBoxBeforeAnyDatabaseWork) {
    lux::test::TempFolder host;
    std::filesystem::copy_file(LuxsetupProgram(), host / "luxsetup.exe");
    const auto before = FolderContents(host.path());
    SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", L"abc");
    const RunResult run = RunLuxsetup(host.path(), std::chrono::seconds(60));
    SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", nullptr);

    EXPECT_TRUE(run.endedByItself);
    ASSERT_EQ(run.messageBoxes.size(), 1u);
    EXPECT_EQ(run.messageBoxes[0].caption, L"luxsetup");
    EXPECT_EQ(run.messageBoxes[0].text,
              L"Erro: a vari\u00e1vel de ambiente LUXSETUP_SCRAMBLE_OFFSET deve conter um n\u00famero inteiro de "
              L"-32768 a 32767. Nada foi gravado no banco de dados.");
    EXPECT_EQ(FolderContents(host.path()), before);
}

}  // namespace
