// A scratch folder per test and whole-file helpers for the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lux::test {

// A fresh, empty folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    // The name joins the test's name, cut to 40 characters, a steady-clock tick count and a
    // process-wide counter, so two folders made in the same tick still differ.
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "lux-";
        // current_test_info is null outside a running test, and the name then leaves the test part
        // out.
        if (info) name += std::string(info->name()).substr(0, 40) + "-";
        name += std::to_string(stamp) + "-" + std::to_string(counter++);
        // Parameterized test names hold '/', which would nest folders, so separators become
        // underscores.
        for (char& c : name) {
            if (c == '/' || c == '\\') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    // Removal errors are swallowed because a destructor must not throw; whatever cannot be removed
    // stays behind.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Truncates an existing file; if the file cannot be opened, nothing is written and nothing is
// reported.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string.
inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lux::test
