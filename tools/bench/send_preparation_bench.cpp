// How fast send mode prepares a large host export, against a plain copy of the same bytes
// and against a copy that is also flushed to the disk and renamed over the host's file.
//
// Generates hor_sai.txt (1,000 lines in 300 tables), fun_sai.txt (100,000 employees) and
// sir_sai.txt (7 lines) in a scratch folder, then times the whole send preparation (the
// conversions and the durable replacement), a plain buffered copy of the host files,
// and the same copy flushed (fsync) and renamed over each host file, the least any durable
// replacement costs; several runs each, and prints the best of each. The peak memory is printed after a run
// with ten times the employees as well: it stays flat because the conversions stream.
#include "employee_list.h"
#include "line_io.h"
#include "schedule_tables.h"
#include "siren_list.h"
#include "send_preparation.h"
#include "station_context.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 15;
constexpr int kScheduleLines = 1000;
constexpr int kScheduleTables = 300;

std::string TwoDigits(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

std::string ThreeDigits(int value) { return static_cast<char>('0' + value / 100 % 10) + TwoDigits(value); }

// The host's export, written line by line as the host would.
void WriteHostExport(const fs::path& folder, int employees) {
    {
        lux::LineWriter hor(folder / "source_hor_sai.txt");
        for (int line = 0; line < kScheduleLines; ++line) {
            const int table = line * kScheduleTables / kScheduleLines;
            const int code = 1 + table % 99;  // neighbouring tables never share a code
            hor.Write(TwoDigits(code) + static_cast<char>('1' + line % 7) + "07:30     12:00 13:00     17:48     ");
        }
        hor.Close();
    }
    {
        lux::LineWriter fun(folder / "source_fun_sai.txt");
        for (int i = 0; i < employees; ++i) {
            const std::string number = std::to_string(1000000000LL + i);  // ten digits
            std::string line = "MAT" + number.substr(3);                   // columns 1-10, not read
            line += number;                                                // columns 11-20
            const int pick = i % 50;
            line += pick == 0 ? "999" : pick == 1 ? "998" : ThreeDigits(1 + i % 120);
            line += " NOME DO FUNCIONARIO " + std::to_string(i);
            fun.Write(line);
        }
        fun.Close();
    }
    {
        lux::LineWriter sir(folder / "source_sir_sai.txt");
        for (char day = '1'; day <= '7'; ++day) sir.Write(std::string(1, day) + "07:0012:0013:0018:0022:00");
        sir.Close();
    }
}

// The host file `pair` names and its converted file, in the scratch folder.
fs::path HostFileIn(const fs::path& folder, const lux::ExchangeFilePair& pair) {
    return folder / std::string(pair.hostFileName);
}
fs::path ConvertedFileIn(const fs::path& folder, const lux::ExchangeFilePair& pair) {
    return folder / std::string(pair.convertedFileName);
}

// Every run starts from the same folder: the host's files, no converted file.
void PutHostFiles(const fs::path& folder) {
    for (const lux::ExchangeConversion& conversion : lux::ExchangeConversions()) {
        fs::remove(ConvertedFileIn(folder, conversion.files));
        fs::copy_file(folder / ("source_" + std::string(conversion.files.hostFileName)), HostFileIn(folder, conversion.files),
                      fs::copy_options::overwrite_existing);
    }
}

std::uintmax_t HostBytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const lux::ExchangeConversion& conversion : lux::ExchangeConversions()) {
        bytes += fs::file_size(folder / ("source_" + std::string(conversion.files.hostFileName)));
    }
    return bytes;
}

// What any program copying a file does: read a buffer, write it, until the end.
void PlainCopy(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(64 * 1024);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        out.write(buffer.data(), in.gcount());
    }
}

// The copy made durable as a replacement must be: its data flushed, then renamed over the
// host's file, and the folder flushed for the rename.
void DurableCopy(const fs::path& from, const fs::path& to, const fs::path& target) {
    PlainCopy(from, to);
    const int file = ::open(to.c_str(), O_RDONLY);
    ::fsync(file);
    ::close(file);
    fs::rename(to, target);
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
}

template <typename Step>
double BestSeconds(const fs::path& folder, Step step) {
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        PutHostFiles(folder);
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

lux::NoRunEvents noEvents;

bool PrepareOnce(const lux::StationContext& context) {
    if (const auto message = lux::PrepareSendFiles(context, noEvents)) {
        std::fprintf(stderr, "%s\n", message->c_str());
        return false;
    }
    return true;
}

}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / ("lux-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    lux::StationContext context;
    context.AppDirectory = lux::AppDirectoryOf(folder);
    context.EquipmentNumber = 1;
    context.SettingsFileName = lux::SettingsFileNameFor(1);
    context.PortNumber = 1;

    WriteHostExport(folder, 100000);
    const double megabytes = static_cast<double>(HostBytes(folder)) / 1e6;
    bool ok = true;
    const double prepare = BestSeconds(folder, [&] { ok = PrepareOnce(context) && ok; });
    // The conversions alone: what the preparation costs beyond them is the renames over the
    // host files, which the file system pays for in full.
    const double convert = BestSeconds(folder, [&] {
        lux::SharedConversionData shared;
        for (const lux::ExchangeConversion& conversion : lux::ExchangeConversions()) {
            ok = conversion.convert(folder, shared) == lux::ConversionStatus::Converted && ok;
        }
    });
    const double copy = BestSeconds(folder, [&] {
        for (const lux::ExchangeConversion& conversion : lux::ExchangeConversions()) {
            PlainCopy(HostFileIn(folder, conversion.files), ConvertedFileIn(folder, conversion.files));
        }
    });
    const double durable = BestSeconds(folder, [&] {
        for (const lux::ExchangeConversion& conversion : lux::ExchangeConversions()) {
            const fs::path host = HostFileIn(folder, conversion.files);
            DurableCopy(host, ConvertedFileIn(folder, conversion.files), host);
        }
    });
    const long peakSmall = PeakMemoryKb();

    WriteHostExport(folder, 1000000);
    PutHostFiles(folder);
    ok = PrepareOnce(context) && ok;
    const long peakLarge = PeakMemoryKb();
    fs::remove_all(folder);
    if (!ok) return 1;

    std::printf("host export: %.2f MB (100000 employees, %d schedule lines in %d tables, 7 siren lines)\n", megabytes,
                kScheduleLines, kScheduleTables);
    std::printf("send preparation: %.1f MB/s\n", megabytes / prepare);
    std::printf("send preparation: %.2f ms\n", prepare * 1e3);
    std::printf("the conversions alone: %.1f MB/s\n", megabytes / convert);
    std::printf("the conversions alone: %.2f ms\n", convert * 1e3);
    std::printf("plain copy: %.1f MB/s\n", megabytes / copy);
    std::printf("plain copy: %.2f ms\n", copy * 1e3);
    std::printf("copy flushed and renamed over the host file: %.1f MB/s\n", megabytes / durable);
    std::printf("copy flushed and renamed over the host file: %.2f ms\n", durable * 1e3);
    std::printf("preparation time / copy time: %.2f times\n", prepare / copy);
    std::printf("preparation time / flushed and renamed copy time: %.2f times\n", prepare / durable);
    std::printf("conversion time / copy time: %.2f times\n", convert / copy);
    std::printf("peak memory after 100000 employees: %ld kB\n", peakSmall);
    std::printf("peak memory after 1000000 employees: %ld kB\n", peakLarge);
    return 0;
}
