// Writers that take the journal past its cap again and again, and what a test checks of
// the files they leave. A collector moves each luxorbita.log.1 away under a numbered name
// as soon as it appears, so every file a rotation made can be read afterwards: each one must
// be a full journal (a rotation renames only a file that has no room for the next line),
// and each writer's lines must be in the files in their order, none twice. A line may be
// missing only where a writer gave up waiting for the lock (a machine so loaded that the
// holder did not run for a second): a few lines, never a journal's worth, as a lost rotated
// file would leave.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace lux::test {

// The detail of line `number` of writer `writer`: about 4 KB, so a rotation comes every
// 250 lines or so.
inline std::string RotationDetail(int writer, int number) {
    std::string detail = "w";
    detail.append(std::to_string(writer)).append(":").append(std::to_string(number)).append(":");
    detail.resize(4000, static_cast<char>('a' + writer));
    return detail;
}

class RotationCollector {
public:
    explicit RotationCollector(std::filesystem::path folder)
        : folder_(std::move(folder)), thread_([this] { Run(); }) {}
    ~RotationCollector() { Stop(); }

    // Stops collecting; the files collected, oldest first.
    const std::vector<std::filesystem::path>& Stop() {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
        }
        return collected_;
    }

private:
    void Run() {
        const std::filesystem::path older = folder_ / "luxorbita.log.1";
        while (!stop_) {
            std::error_code error;
            const std::filesystem::path kept = folder_ / ("rotated-" + std::to_string(collected_.size() + 1));
            std::filesystem::rename(older, kept, error);
            if (!error) collected_.push_back(kept);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::filesystem::path folder_;
    std::atomic<bool> stop_{false};
    std::vector<std::filesystem::path> collected_;
    std::thread thread_;
};

// Checks the rotated files (oldest first) and then luxorbita.log.1 and luxorbita.log, left
// in `folder` by `writers` writers of `linesEach` lines each; adds a failure for each fault.
inline void CheckRotations(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& rotated,
                           int writers, int linesEach, std::uint64_t capBytes) {
    std::vector<std::filesystem::path> files = rotated;
    if (std::filesystem::exists(folder / "luxorbita.log.1")) files.push_back(folder / "luxorbita.log.1");
    const std::size_t fullFrom = files.size();  // luxorbita.log need not be full
    files.push_back(folder / "luxorbita.log");
    EXPECT_GE(rotated.size(), 1u) << "no rotation happened";

    // A journal of 1 MiB holds some 250 of these lines: a gap of 20 is no lost journal.
    constexpr int kMostLinesDropped = 20;
    std::map<int, int> next;  // each writer's last line number seen
    int dropped = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::ifstream in(files[f], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (f < fullFrom) {
            EXPECT_GT(bytes.size() + 2 * 4200, capBytes)
                << files[f].filename().string() << " was renamed with room left: " << bytes.size() << " bytes";
        }
        for (std::size_t at = 0; (at = bytes.find("| w", at)) != std::string::npos; ++at) {
            int writer = 0;
            int number = 0;
            const char* end = bytes.data() + bytes.size();
            const char* colon = std::from_chars(bytes.data() + at + 3, end, writer).ptr;
            if (colon < end) std::from_chars(colon + 1, end, number);
            if (number <= next[writer] || number - next[writer] > kMostLinesDropped) {
                ADD_FAILURE() << "in " << files[f].filename().string() << ", writer " << writer << "'s line " << number
                              << " follows its line " << next[writer];
                return;
            }
            dropped += number - next[writer] - 1;
            next[writer] = number;
        }
    }
    for (int writer = 0; writer < writers; ++writer) {
        EXPECT_GE(next[writer] + kMostLinesDropped, linesEach) << "writer " << writer << "'s last lines are missing";
    }
    if (dropped > 0) std::cout << "[   NOTE   ] lines dropped while the lock was taken for long: " << dropped << "\n";
}

}  // namespace lux::test
