// executar-testes.exe: runs the test kit it lies in, the way CTest runs the tests of a build:
// the programs named in lista-de-testes.txt, each test in a process of its own, one at a time,
// with CTest's timeout. Writes resultado-testes.txt beside itself (UTF-8 with a byte order
// mark, CR LF) and ends with 1 when a test failed or none ran, 2 when it could not start.
//
//   executar-testes.exe [/unidade] [/filtro:PADRÕES]
//     /unidade         only the unit tests, which need no desktop
//     /filtro:PADRÕES  only the tests whose names pass the GoogleTest filter (Suite.*:Outra.*-Suite.Lento)
#include "standin_cleanup.h"
#include "system_report.h"
#include "test_catalog.h"
#include "test_outcome.h"
#include "test_process.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lux::testrun;

namespace {

// Both names are taken relative to the runner's own folder.
constexpr const wchar_t* kListFile = L"lista-de-testes.txt";
constexpr const wchar_t* kResultFile = L"resultado-testes.txt";
// How many of its last lines the result keeps of a failed test's output.
constexpr std::size_t kOutputLinesKept = 150;

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // The first call only measures the UTF-8 length and the second converts. The empty case
    // returns early because a zero-length call would fail.
    std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = static_cast<int>(utf8.size());
    std::wstring text(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, text.data(), static_cast<int>(text.size()));
    return text;
}

// A line on the console (in any code page) or, redirected, in UTF-8.
void Print(const std::wstring& line) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const std::wstring text = line + L"\r\n";
    DWORD mode = 0, written = 0;
    // GetConsoleMode succeeds only on a console, where WriteConsoleW writes UTF-16 whatever the
    // code page. A file or pipe gets UTF-8 bytes.
    if (GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else {
        const std::string bytes = Utf8(text);
        WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}

fs::path OwnFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        // While the name fills the whole buffer it may be cut short, so the buffer doubles, 260 to
        // 520 and so on. If the call fails, the current directory is used instead.
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return fs::current_path();
        if (length < name.size()) {
            name.resize(length);
            return fs::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

std::wstring Seconds(ULONGLONG milliseconds) {
    // Rounds to tenths and writes a decimal comma: 1234 ms gives 12 tenths, "1,2 s", and 1250 ms
    // gives 13 tenths, "1,3 s".
    const ULONGLONG tenths = (milliseconds + 50) / 100;
    return std::to_wstring(tenths / 10) + L"," + std::to_wstring(tenths % 10) + L" s";
}

std::wstring Now() {
    SYSTEMTIME time;
    // Local time, not UTC, to match "hora deste PC" in the header.
    GetLocalTime(&time);
    wchar_t text[32];
    swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
             time.wSecond);
    return text;
}

// The last `count` lines of `output`, each indented.
std::wstring LastLines(const std::string& output, std::size_t count) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final LF adds no empty line, and CRs before LFs are dropped. When there are more than
    // `count` lines, a "(...)" line comes first, then the last `count` lines, each read as UTF-8.
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    std::wstring text;
    if (lines.size() > count) text += L"    (...)\n";
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
        text += L"    " + Wide(lines[i]) + L"\n";
    }
    return text;
}

struct Options {
    bool unitOnly = false;
    std::string filter;
};

// Arguments are compared case-insensitively, for ASCII letters only. Any argument that is not
// recognised fails the whole parse, which gives the usage line and exit code 2. "/filtro:" with
// nothing after it is rejected. If the option is repeated, the last filter wins.
bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        const std::wstring lower = [&] {
            std::wstring text = argument;
            for (wchar_t& c : text) c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
            return text;
        }();
        if (lower == L"/unidade") {
            options.unitOnly = true;
        } else if (lower.starts_with(L"/filtro:") && argument.size() > 8) {
            // The filter is kept in UTF-8 so it can be compared with the test names from the
            // listings.
            options.filter = Utf8(argument.substr(8));
        } else {
            return false;
        }
    }
    return true;
}

// The result being written: the header, a line per test, and the output of what failed.
class Result {
public:
    // Lines are held as wide text with LF line ends. Write converts them to UTF-8 and CR LF all at
    // once.
    void Line(const std::wstring& line) { lines_ += line + L"\n"; }
    void Failure(const std::wstring& title, const std::string& output) {
        failures_ += L"== " + title + L"\n" + LastLines(output, kOutputLinesKept) + L"\n";
    }
    bool Write(const fs::path& file, const std::string& summary) const {
        std::wstring text = lines_;
        if (!failures_.empty()) text += L"\nSaída do que falhou (as últimas linhas):\n\n" + failures_;
        text += L"\n" + Wide(summary) + L"\n";
        // The byte order mark comes first, then a CR is put before each LF. Bytes of a multibyte
        // UTF-8 character are never 0x0A, so no character is split.
        std::string bytes = "\xEF\xBB\xBF";
        for (char c : Utf8(text)) {
            if (c == '\n') bytes += '\r';
            bytes += c;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The result is the stream's state after the write, so a file that could not be opened or
        // written reports false.
        return out.good();
    }

private:
    std::wstring lines_;
    std::wstring failures_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Print(L"Uso: executar-testes.exe [/unidade] [/filtro:PADRÕES]");
        return 2;
    }
    const fs::path folder = OwnFolder();
    // The list is read in binary so its CRs reach ParseTestList, which strips them. A missing file
    // leaves `listFile` failed and the text empty.
    std::ifstream listFile(folder / kListFile, std::ios::binary);
    const std::string listText((std::istreambuf_iterator<char>(listFile)), std::istreambuf_iterator<char>());
    int badLine = 0;
    const auto programs = ParseTestList(listText, &badLine);
    if (!listFile || !programs || programs->empty()) {
        Print(L"A lista dos programas de teste (" + std::wstring(kListFile) + L") falta ou está errada" +
              (badLine ? L" na linha " + std::to_wstring(badLine) : L"") + L": o kit está incompleto.");
        return 2;
    }

    Result result;
    result.Line(L"LuxOrbita " LUX_VERSION_TEXT L" - resultado dos testes");
    result.Line(L"Início: " + Now() + L" (hora deste PC)");
    result.Line(L"Pasta: " + folder.wstring());
    for (const std::wstring& line : SystemReport()) result.Line(line);
    result.Line(std::wstring(L"Testes: ") + (options.unitOnly ? L"só os de unidade (/unidade)" : L"todos, de unidade e e2e") +
                (options.filter.empty() ? L"" : L", filtro " + Wide(options.filter)));
    result.Line(L"");
    for (const std::wstring& line : SystemReport()) Print(line);

    int passed = 0, failed = 0, skipped = 0;
    bool ranEndToEnd = false;
    const ULONGLONG started = GetTickCount64();
    for (const TestProgram& program : *programs) {
        const bool unit = program.label == kUnitLabel;
        if (options.unitOnly && !unit) continue;
        const fs::path exe = folder / Wide(program.file);
        const std::wstring exeName = Wide(program.file);
        // Each program first lists its tests in a process of its own, under the same timeout as
        // its tests.
        const TestRun listing = RunTestProcess(exe, L"--gtest_list_tests", folder, program.timeoutSeconds);
        const std::vector<std::string> tests = ParseTestListing(listing.output);
        // A program that cannot list its tests counts as one failure. Its tests are then not run
        // at all.
        if (!listing.started || listing.timedOut || listing.exitCode != 0 || tests.empty()) {
            ++failed;
            Print(L"FALHOU   " + exeName + L": não listou os seus testes");
            result.Line(L"FALHOU   " + exeName + L" (não listou os seus testes)");
            result.Failure(exeName + L" --gtest_list_tests (código de saída " + std::to_wstring(listing.exitCode) + L")",
                           listing.output);
            continue;
        }
        for (const std::string& test : tests) {
            if (!options.filter.empty() && !MatchesFilter(test, options.filter)) continue;
            ranEndToEnd = ranEndToEnd || !unit;
            const ULONGLONG start = GetTickCount64();
            const TestRun run = RunTestProcess(
                exe, L"--gtest_filter=" + Wide(test) + L" --gtest_also_run_disabled_tests", folder, program.timeoutSeconds);
            // Judge needs the test's own OK or SKIPPED line in the output. An exit code of 0 alone
            // does not pass.
            const Outcome outcome = Judge(test, run);
            const std::wstring word = outcome == Outcome::Passed    ? L"passou   "
                                      : outcome == Outcome::Skipped ? L"pulado   "
                                                                    : L"FALHOU   ";
            std::wstring line = word + Seconds(GetTickCount64() - start) + L"  " + exeName + L"  " + Wide(test);
            if (run.timedOut) line += L"  (tempo esgotado: " + std::to_wstring(program.timeoutSeconds) + L" s)";
            Print(line);
            result.Line(line);
            if (outcome == Outcome::Passed) ++passed;
            if (outcome == Outcome::Skipped) ++skipped;
            if (outcome == Outcome::Failed) {
                ++failed;
                result.Failure(exeName + L" " + Wide(test) + L" (código de saída " + std::to_wstring(run.exitCode) + L")",
                               run.output);
            }
        }
    }
    // Runs after all the tests, so a registration left by a test that was ended at its timeout is
    // still removed.
    if (ranEndToEnd && RemoveLeftStandinRegistration()) {
        result.Line(L"O registro do ADO de teste (ado_standin.dll) que um teste deixou foi removido.");
    }
    result.Line(L"Fim: " + Now() + L", " + Seconds(GetTickCount64() - started));
    // Also written when every program failed to list its tests, because those failures are not
    // counted per test.
    if (passed + failed + skipped == 0) result.Line(L"Nenhum teste rodou: confira o filtro.");

    const std::string summary = SummaryLine(passed, failed, skipped);
    const fs::path resultFile = folder / kResultFile;
    const bool written = result.Write(resultFile, summary);
    Print(Wide(summary));
    Print(written ? L"Resultado em " + resultFile.wstring() : L"Não foi possível gravar " + resultFile.wstring());
    // The exit code is 1 if anything failed, if nothing passed or was skipped, or if the result
    // file could not be written. So 3 passed and 0 failed gives 0, 2 skipped alone gives 0, and
    // only listing failures give 1.
    return failed > 0 || passed + skipped == 0 || !written ? 1 : 0;
}
