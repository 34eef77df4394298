// Reading back the run journal (luxorbita.log) as a support person's tool would: the byte
// order mark, then lines ended by CR LF, each
//   aaaa-mm-dd hh:mm:ss | program | relógio NN | pid N | kind | detail
// A line that does not have that form, or a line end that is not CR LF, is kept apart as
// malformed: a line split by another writer shows up there.
#pragma once

#include "run_journal.h"
#include "support/test_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace lux::e2e {

inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The kind of line an event makes, as the journal names it.
inline std::string Kind(RunEvent event) { return std::string(JournalEventName(event)); }

struct JournalEntry {
    std::string time;     // "2026-03-02 07:05:09"
    std::string program;  // "luxsend"
    std::string clock;    // "03", or "--"
    unsigned long pid = 0;
    std::string kind;     // "coleta"
    std::string detail;
};

struct Journal {
    bool exists = false;
    bool startsWithByteOrderMark = false;
    std::vector<JournalEntry> entries;
    std::vector<std::string> malformed;  // lines (or a last piece without CR LF) that do not parse

    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const JournalEntry& entry : entries) kinds.push_back(entry.kind);
        return kinds;
    }
    // The entries of one process, in order.
    std::vector<JournalEntry> Of(unsigned long pid) const {
        std::vector<JournalEntry> of;
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(of),
                     [pid](const JournalEntry& entry) { return entry.pid == pid; });
        return of;
    }
    // The details of the entries of this kind.
    std::vector<std::string> Details(const std::string& kind) const {
        std::vector<std::string> details;
        for (const JournalEntry& entry : entries) {
            if (entry.kind == kind) details.push_back(entry.detail);
        }
        return details;
    }
};

inline Journal ParseJournal(const std::string& bytes) {
    static const std::regex line(
        R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}) \| (luxsend|luxport|luxsetup) \| relógio (\d{2}|--) \| pid (\d+) \| ([^|]+) \| (.*)$)");
    Journal journal;
    journal.exists = true;
    std::string_view rest = bytes;
    journal.startsWithByteOrderMark = rest.substr(0, 3) == kByteOrderMark;
    if (journal.startsWithByteOrderMark) rest.remove_prefix(3);
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string text(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        std::smatch match;
        if (end == std::string_view::npos || text.find_first_of("\r\n") != std::string::npos ||
            !std::regex_match(text, match, line)) {
            journal.malformed.push_back(text);
            continue;
        }
        journal.entries.push_back(
            {match[1], match[2], match[3], std::stoul(match[4].str()), match[5], match[6]});
    }
    return journal;
}

inline Journal ReadJournal(const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(file)) return {};
    return ParseJournal(test::ReadBytes(file));
}

// The local time now as the journal writes it, to bound a run's lines.
inline std::string JournalTimeNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

// Every file under `folder` with its bytes (folders as "<pasta>"), by path relative to it,
// leaving out the journal and the device simulator's own log and settings, which only the
// tests read.
inline std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "luxorbita.log" || name == "luxorbita.log.1" || name == "simulator-log.txt" ||
            name == "simulator-settings.txt") {
            continue;
        }
        const std::string relative = std::filesystem::relative(entry.path(), folder).string();
        if (relative.rfind("luxorbita.log", 0) == 0) continue;  // inside a journal that is a folder
        files[relative] = entry.is_directory() ? "<pasta>" : test::ReadBytes(entry.path());
    }
    return files;
}

// The archived punch files under folder\coletas, by path relative to coletas.
inline std::map<std::string, std::string> ArchivedFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    const std::filesystem::path archive = folder / "coletas";
    if (!std::filesystem::is_directory(archive)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(archive)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), archive).string()] = test::ReadBytes(entry.path());
        }
    }
    return files;
}

// The archive's name for a collection of clock `clock` whose bat_sai.txt was last written
// at `written` (local time): "2026-11\bat_sai-03-20261130-184510.txt".
inline std::string ArchivedName(int clock, const SYSTEMTIME& written) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u\\bat_sai-%02d-%04u%02u%02u-%02u%02u%02u.txt", written.wYear,
                  written.wMonth, clock, written.wYear, written.wMonth, written.wDay, written.wHour, written.wMinute,
                  written.wSecond);
    return text;
}

// When `file` was last written, in local time as Explorer shows it.
inline SYSTEMTIME LastWritten(const std::filesystem::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
        FileTimeToSystemTime(&data.ftLastWriteTime, &utc);
        SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    }
    return local;
}

// Sets when `file` was last written, given in local time.
inline bool SetLastWritten(const std::filesystem::path& file, const SYSTEMTIME& local) {
    SYSTEMTIME utc{};
    FILETIME time{};
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &time)) return false;
    HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const BOOL set = SetFileTime(handle, nullptr, nullptr, &time);
    CloseHandle(handle);
    return set != FALSE;
}

}  // namespace lux::e2e
