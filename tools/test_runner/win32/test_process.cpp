// CreateProcessW with a delete-on-close temporary file as standard output and error.
#include "test_process.h"

#include <windows.h>

#include <vector>

namespace lux::testrun {

namespace {

// An inheritable temporary file, removed when its last handle closes (the test's, its
// children's and ours).
HANDLE OutputFile() {
    // GetTempFileNameW with 0 creates an empty file with a unique name. CreateFileW then opens it
    // again, CREATE_ALWAYS, with delete-on-close. The share flags include write and delete so the
    // inherited handles of the test and its children keep working on it.
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"lux", 0, name)) return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string ReadFromStart(HANDLE file) {
    std::string text;
    LARGE_INTEGER start{};
    // The child writes through the inherited handle, which shares this handle's file position, so
    // the position sits at the end. It must go back to the start before reading.
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return text;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
}

}  // namespace

TestRun RunTestProcess(const std::filesystem::path& program, const std::wstring& arguments,
                       const std::filesystem::path& folder, int timeoutSeconds) {
    TestRun run;
    // A missing output file returns a run with `started` false, which Judge and the listing check
    // count as failed.
    HANDLE output = OutputFile();
    if (output == INVALID_HANDLE_VALUE) {
        run.output = "could not make a temporary file for the output";
        return run;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // The test reads from NUL, so any read from standard input gets end of file at once instead of
    // waiting.
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

    std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
    // CreateProcessW may write into its command line, so it gets this writable, null-ended copy.
    std::vector<wchar_t> commandLine(line.begin(), line.end());
    commandLine.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    run.started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 folder.c_str(), &startup, &process) != FALSE;
    if (run.started) {
        CloseHandle(process.hThread);
        // The timeout is turned into milliseconds, so 60 s waits 60000 ms.
        if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) == WAIT_TIMEOUT) {
            run.timedOut = true;
            // A process ended here exits with 1. The second wait makes sure it has really ended
            // before its exit code is read.
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.exitCode = code;
        CloseHandle(process.hProcess);
        // The output is read only after the process has ended. A child it left behind may still be
        // writing to the file.
        run.output = ReadFromStart(output);
    } else {
        // `exitCode` stays 0 here, but `started` is false, so the run still counts as failed.
        run.output = "could not start the program (error " + std::to_string(GetLastError()) + ")";
    }
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    CloseHandle(output);
    return run;
}

}  // namespace lux::testrun
