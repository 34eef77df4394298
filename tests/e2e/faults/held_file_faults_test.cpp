// luxsend.exe while another program (an antivirus scanner, the search indexer, a backup
// agent) holds one of its files open for a moment: a holder opens the file as soon as it
// is there, with one of the share modes such programs use, and keeps it for 300 ms or for
// longer than luxsend tries again. A short hold is waited out: the run ends as it does with
// nobody holding anything, bytes included. A long one ends with the message a file that
// cannot be used gives today, and the host's file as it was; a holder that lets others
// delete the file never stands in the way of freeing the old punch file's name.
#include "faulty_host.h"
#include "simulator_files.h"

#include <atomic>
#include <thread>

namespace lux::e2e {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kShortHold = 300;
constexpr DWORD kLongHold = 6000;  // well past the two seconds of retries, twice over

// A thread that opens `file` for reading with `sharing` the first moment it can, holds it
// for `holdMs` counted from the later of that moment and Arm(), then lets it go.
class Holder {
public:
    Holder(fs::path file, DWORD sharing, DWORD holdMs)
        : file_(std::move(file)), sharing_(sharing), holdMs_(holdMs), thread_([this] { Run(); }) {}
    ~Holder() {
        stop_ = true;
        thread_.join();
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    void Arm() { armed_ = true; }
    bool Caught() const { return caught_; }
    // Waits until the holder has let the file go.
    bool WaitForRelease(DWORD milliseconds) const { return WaitUntil([&] { return released_.load(); }, milliseconds); }

private:
    void Run() {
        HANDLE handle = INVALID_HANDLE_VALUE;
        while (!stop_ && handle == INVALID_HANDLE_VALUE) {
            handle = CreateFileW(file_.c_str(), GENERIC_READ, sharing_, nullptr, OPEN_EXISTING, 0, nullptr);
            if (handle == INVALID_HANDLE_VALUE) SwitchToThread();
        }
        if (handle == INVALID_HANDLE_VALUE) return;
        caught_ = true;
        while (!stop_ && !armed_) Sleep(1);
        for (DWORD held = 0; !stop_ && held < holdMs_; held += 10) Sleep(10);
        CloseHandle(handle);
        released_ = true;
    }

    fs::path file_;
    DWORD sharing_;
    DWORD holdMs_;
    std::atomic<bool> stop_{false}, armed_{false}, caught_{false}, released_{false};
    std::thread thread_;
};

enum class HeldFile { Converted, Exchange, StationSettings, OldPunches };

struct HeldFileCase {
    HeldFile file;
    const char* name;  // the file held
    bool receive;      // luxsend 3 R, else luxsend 3
    // What a long hold ends in, for the holders that let nobody write or delete (none,
    // read) and for the one that lets everybody (read + write + delete): the message's
    // beginning and end around the path (kept for the run's end), or nullptr: the run succeeds.
    const char* longBefore;
    const char* longAfter;
    bool longWarningOnly;  // the message is a warning and the run goes on (port 0)
    bool sharingAllHeldLongSucceeds;
};

constexpr char kNothingSent[] = " Nenhum dado foi enviado ao relógio.";
constexpr char kNothingCollected[] = " As marcações do relógio não foram coletadas.";

const HeldFileCase kCases[] = {
    {HeldFile::Converted, "LuxOrbita_hor.txt", false, "Não foi possível substituir o arquivo ",
     " pelo arquivo convertido.", false, true},
    {HeldFile::Exchange, "fun_sai.txt", false, nullptr, nullptr, false, false},
    {HeldFile::StationSettings, "Config03.ini", true, "Não foi possível ler o arquivo de configuração ", ".", true,
     true},
    {HeldFile::OldPunches, "bat_sai.txt", true, "Não foi possível apagar o arquivo ",
     ", e o sistema leria de novo as marcações antigas.", false, true},
};

struct Sharing {
    DWORD mode;
    const char* name;
};
const Sharing kSharings[] = {
    {0, "no sharing"},
    {FILE_SHARE_READ, "read sharing"},
    {FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, "read, write and delete sharing"},
};

// The send run's end when nothing stood in its way: the send window, every host file converted.
void ExpectSendSucceeded(const FaultyHost& host, ProgramRun& run) {
    std::vector<HWND> links;
    HWND form = host.OpenSendWindow(run, links);
    ASSERT_TRUE(form) << "no send window";
    for (const ExchangeFile& file : kExchangeFiles) {
        EXPECT_EQ(test::ReadBytes(host / file.name), file.converted) << file.name;
    }
    e2e::CloseWindow(form);
    EXPECT_TRUE(run.WaitForExit(5000));
}

// The collection's end when nothing stood in its way: the device program ran on port 4 and
// its punches are in bat_sai.txt.
void ExpectCollectionSucceeded(const FaultyHost& host, ProgramRun& run, const char* port) {
    ASSERT_TRUE(run.WaitForExit(30000)) << "the collection did not end";
    EXPECT_EQ(run.ExitCode(), 0u);
    const auto starts = ReadSimulatorLog(host.folder().path());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].configIni, std::string("COM") + port + "\r\n9600\r\n3\r\n");
    EXPECT_FALSE(starts[0].punchFileFound) << "the old punches were still there";
    EXPECT_EQ(test::ReadBytes(host / "bat_sai.txt"), simulator::kPunches);
}

TEST(HeldFileFaults, AFileHeldForAMomentIsWaitedForAndOneHeldLongerEndsAsToday) {
    for (const HeldFileCase& c : kCases) {
        for (const Sharing& sharing : kSharings) {
            // The converted file lives a moment only: on a busy machine it may come and go
            // before the holder can open it, and the case is then tried again.
            for (const DWORD hold : {kShortHold, kLongHold}) for (int attempt = 1; attempt <= 3; ++attempt) {
                SCOPED_TRACE(std::string(c.name) + ", " + sharing.name + ", " + std::to_string(hold) + " ms");
                FaultyHost host;
                SetSimulatorBehaviour(host.folder().path(), SimulatorBehaviour::Window, 1);
                const std::string oldPunches = "old punches\r\n";
                if (c.receive) test::WriteBytes(host / "bat_sai.txt", oldPunches);
                const std::string heldBytes =
                    c.file == HeldFile::StationSettings ? "Porta:4\r\n"
                    : c.file == HeldFile::OldPunches    ? oldPunches
                    : c.file == HeldFile::Exchange      ? test::kHostEmployeeFile
                                                        : std::string();

                const bool sharesAll = sharing.mode & FILE_SHARE_DELETE;
                // A reader that lets others read stands in the way of nothing luxsend does with
                // its settings; with the exchange file, every holder stands in the way of its
                // replacement (a file open under the name cannot be replaced).
                const bool blocks = !(c.file == HeldFile::StationSettings && sharing.mode != 0) &&
                                    !(sharesAll && c.sharingAllHeldLongSucceeds);
                const bool fails = hold == kLongHold && blocks;

                Holder holder(host / c.name, sharing.mode, hold);
                if (c.file != HeldFile::Converted) {
                    ASSERT_TRUE(WaitUntil([&] { return holder.Caught(); }, 5000));
                }
                auto run = host.Start(c.receive ? L"3 R" : L"3");
                ASSERT_TRUE(WaitUntil([] { return FindApplicationWindow(L"luxsend") != nullptr; }, kStartTimeout));
                holder.Arm();
                if (c.file == HeldFile::Converted && !WaitUntil([&] { return holder.Caught(); }, 10000)) {
                    ExpectSendSucceeded(host, *run);  // nothing was held
                    if (attempt < 3) continue;
                    ADD_FAILURE() << "the holder never caught the converted file";
                    break;
                }

                if (!fails) {
                    if (c.receive) {
                        ExpectCollectionSucceeded(host, *run, "4");
                    } else {
                        ExpectSendSucceeded(host, *run);
                    }
                } else if (c.longWarningOnly) {
                    const std::optional<MessageBoxInfo> box = WaitForMessageBox(run->ProcessId(), kStartTimeout);
                    ASSERT_TRUE(box);
                    EXPECT_EQ(box->icon, MessageIcon::Warning);
                    EXPECT_EQ(Utf8(box->text), c.longBefore + host.PathInMessages(c.name) + c.longAfter);
                    PressOk(box->handle);
                    ExpectCollectionSucceeded(host, *run, "0");
                } else {
                    const bool exchange = c.file == HeldFile::Exchange;
                    // The exchange file held without sharing cannot even be read; with read
                    // sharing it is read, and then cannot be replaced.
                    const std::string before = exchange ? (sharing.mode == 0 ? "Não foi possível ler o arquivo "
                                                                             : "Não foi possível substituir o arquivo ")
                                                        : c.longBefore;
                    const std::string after = exchange ? (sharing.mode == 0 ? "." : " pelo arquivo convertido.")
                                                       : c.longAfter;
                    // A held converted file stops its replacement, which names the host file.
                    const std::string named =
                        c.file == HeldFile::Converted ? kExchangeFiles[ExchangeFileIndex(c.name)].name : c.name;
                    ExpectStopMessageAndEnd(*run, before + host.PathInMessages(named) + after +
                                                      (c.receive ? kNothingCollected : kNothingSent));
                    EXPECT_TRUE(ReadSimulatorLog(host.folder().path()).empty()) << "the device program ran";
                    ASSERT_TRUE(holder.WaitForRelease(kLongHold + 2000));
                    if (c.file != HeldFile::Converted) {
                        EXPECT_EQ(test::ReadBytes(host / c.name), heldBytes) << "the held file changed";
                    }
                    for (const ExchangeFile& file : kExchangeFiles) {
                        const bool replacedBefore = exchange && sharing.mode != 0 &&
                                                    ExchangeFileIndex(file.name) < ExchangeFileIndex(c.name);
                        EXPECT_EQ(test::ReadBytes(host / file.name), replacedBefore ? file.converted : file.host)
                            << file.name;
                    }
                }
                ASSERT_TRUE(holder.WaitForRelease(kLongHold + 5000));
                EXPECT_TRUE(holder.Caught()) << "the holder came too late";
                if (!fails || c.file != HeldFile::Converted) {
                    host.ExpectNoConvertedFileLeft();
                }
                for (const auto& entry : fs::directory_iterator(host.folder().path())) {
                    EXPECT_NE(entry.path().extension(), ".old") << "left behind: " << entry.path().filename().string();
                }
                break;
            }
        }
    }
}

}  // namespace
}  // namespace lux::e2e
