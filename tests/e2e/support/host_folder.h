// A temporary host folder for an end-to-end test: a fresh folder under the system's
// temporary folder into which the test copies the programs it runs, and which is removed
// with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace lux::e2e {

class HostFolder {
public:
    // `nameHint` (UTF-8) becomes part of the folder's name: a space or an accent in it tests
    // paths with spaces or accents.
    explicit HostFolder(const std::string& nameHint = "host");
    ~HostFolder();
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Copies `program` into the folder under `name`; returns the copy's path.
    std::filesystem::path CopyProgram(const std::filesystem::path& program, const std::string& name) const;

private:
    std::filesystem::path path_;
};

// The run journal (luxorbita.log and its older half, luxorbita.log.1): every run of the
// programs writes it, so the tests that check that a run wrote nothing else leave it out.
inline bool IsJournalFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name == "luxorbita.log" || name == "luxorbita.log.1";
}

}  // namespace lux::e2e
