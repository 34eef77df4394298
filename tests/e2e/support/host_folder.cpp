// HostFolder: created under the temporary folder, removed again (retrying a moment when a
// program that just ended still holds one of its files).
#include "host_folder.h"

#include <windows.h>

#include <atomic>
#include <system_error>

namespace lux::e2e {

HostFolder::HostFolder(const std::string& nameHint) {
    static std::atomic<unsigned> counter{0};
    const std::string name = "lux-e2e-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64()) + "-" + std::to_string(counter++) + " " + nameHint;
    path_ = std::filesystem::temp_directory_path() / std::u8string(name.begin(), name.end());
    std::filesystem::create_directories(path_);
}

HostFolder::~HostFolder() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        if (!error) return;
        Sleep(250);
    }
}

std::filesystem::path HostFolder::CopyProgram(const std::filesystem::path& program, const std::string& name) const {
    const std::filesystem::path copy = path_ / name;
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

}  // namespace lux::e2e
