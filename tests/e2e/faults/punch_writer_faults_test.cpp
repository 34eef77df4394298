// luxsend.exe collections while another program keeps adding punches to bat_sai.txt: a
// device program still running after its window went, one that writes punch by punch, or
// a second program on the same folder. One writer opens the file for appending with full
// sharing, writes one numbered punch and closes it, every millisecond; the other holds the
// file open with delete sharing and writes into it all along. The device program itself
// adds to bat_sai.txt rather than making it anew, so only luxsend's part shows. Whatever
// either writes must end in an archived file or in the bat_sai.txt the last collection left.
#include "faulty_host.h"
#include "simulator_files.h"

#include <algorithm>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace lux::e2e {
namespace {

namespace fs = std::filesystem;

// Every punch line of the files under `folder` (recursively) and of `more`.
std::vector<std::string> PunchLinesIn(const fs::path& folder, const std::vector<fs::path>& more) {
    std::vector<fs::path> files = more;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    std::vector<std::string> lines;
    for (const fs::path& file : files) {
        std::istringstream in(test::ReadBytes(file));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    return lines;
}

// The numbers from 1 to `count` of punches "<...> <prefix><n>" that no line holds.
std::vector<int> Missing(const std::vector<std::string>& lines, const std::string& prefix, int count) {
    std::set<int> found;
    for (const std::string& line : lines) {
        const std::size_t at = line.find(" " + prefix);
        if (at == std::string::npos) continue;
        const std::string number = line.substr(at + 1 + prefix.size());
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
            found.insert(std::stoi(number));
        }
    }
    std::vector<int> missing;
    for (int n = 1; n <= count; ++n) {
        if (!found.count(n)) missing.push_back(n);
    }
    return missing;
}

// Runs `luxsend 3 R` to its end, answering any message box; what it said and its exit code.
struct Collection {
    std::vector<std::string> messages;
    std::optional<DWORD> exitCode;
};

Collection Collect(const fs::path& luxsend) {
    ProgramRun run(luxsend, L"3 R");
    Collection collection;
    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (!run.WaitForExit(100) && GetTickCount64() < deadline) {
        if (const std::optional<MessageBoxInfo> box = WaitForMessageBox(run.ProcessId(), 0)) {
            collection.messages.push_back(Utf8(box->text));
            PressOk(box->handle);
        }
    }
    if (!run.HasExited()) run.Terminate();
    collection.exitCode = run.ExitCode();
    return collection;
}

struct WriterCase {
    const char* name;
    const wchar_t* mode;
    bool holds;  // keeps the file open all along
};

void PrintTo(const WriterCase& writer, std::ostream* out) { *out << writer.name; }

class PunchWriters : public testing::TestWithParam<WriterCase> {};

TEST_P(PunchWriters, EveryPunchWrittenDuringCollectionsIsKept) {
    constexpr int kCollections = 5;
    HostFolder host;
    HostFolder control("control");
    const fs::path luxsend = host.CopyProgram(BuildPath(LUXSEND_EXE), "luxsend.exe");
    host.CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
    test::WriteBytes(host / "Config03.ini", "Porta:4\r\n");
    SetSimulatorBehaviour(host.path(), SimulatorBehaviour::Window, 0.3);
    SetSimulatorAppending(host.path(), 20, 1);

    const fs::path stop = control / "stop";
    const fs::path count = control / "count";
    const std::wstring arguments = L"\"" + (host / "bat_sai.txt").wstring() + L"\" w " + GetParam().mode + L" 1 \"" +
                                   stop.wstring() + L"\" \"" + count.wstring() + L"\"";
    ProgramRun writer(BuildPath(PUNCH_WRITER_EXE), arguments);
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(host / "bat_sai.txt"); }, kStartTimeout));

    for (int collection = 1; collection <= kCollections; ++collection) {
        SCOPED_TRACE(testing::Message() << "collection " << collection);
        const Collection ended = Collect(luxsend);
        EXPECT_EQ(ended.messages, std::vector<std::string>{});
        EXPECT_EQ(ended.exitCode, DWORD{0});
    }
    test::WriteBytes(stop, "");
    ASSERT_TRUE(writer.WaitForExit(10000));
    // Once the writer has let go, the next collection takes what it held.
    const Collection last = Collect(luxsend);
    EXPECT_EQ(last.messages, std::vector<std::string>{});
    EndSimulators(host.path());

    const int written = std::stoi(test::ReadBytes(count));
    const std::vector<std::string> lines = PunchLinesIn(host / "coletas", {host / "bat_sai.txt"});
    const std::vector<int> missing = Missing(lines, "w-", written);
    std::printf("%s: %d collections, %d punches written, %zu lost\n", GetParam().name, kCollections + 1, written,
                missing.size());
    EXPECT_GT(written, 100) << "the writer wrote all along";
    EXPECT_EQ(missing, std::vector<int>{}) << "punches lost out of " << written;
    // Nothing torn either: every line kept is one whole punch.
    std::vector<std::string> torn;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(torn), [](const std::string& line) {
        return !std::regex_match(line, std::regex(R"(\d{4} \d{8} \d{4}( [wd][0-9.]*-\d+)?)"));
    });
    EXPECT_EQ(torn, std::vector<std::string>{});
    for (const SimulatorStart& start : ReadSimulatorLog(host.path())) {
        EXPECT_EQ(Missing(lines, start.stamp, start.appended), std::vector<int>{}) << "the device program's punches";
    }
    for (const auto& entry : fs::directory_iterator(host.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with("bat_sai.txt.")) << name << " left behind";
    }
    if (GetParam().holds) {
        // The file the writer held was left for later, and taken by the last collection.
        const std::string journal = test::ReadBytes(host / "luxorbita.log");
        EXPECT_NE(journal.find(" ainda está aberto por outro programa; fica para a próxima coleta"), std::string::npos);
        EXPECT_NE(journal.find(" deixado por uma coleta anterior: copiado para "), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, PunchWriters,
                         testing::Values(WriterCase{"opens and closes for each punch", L"reopen", false},
                                         WriterCase{"holds the file open with delete sharing", L"keep", true}),
                         [](const testing::TestParamInfo<WriterCase>& info) {
                             return std::string(info.param.holds ? "HoldsTheFile" : "OpensForEachPunch");
                         });

}  // namespace
}  // namespace lux::e2e
