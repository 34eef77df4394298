// The punch writer: adds numbered punches to a punch file until told to stop, as a device
// program that is still running, or a second program on the same folder, would.
//
//   punch_writer <file> <tag> reopen|keep <interval ms> <stop file> <count file>
//
// Each punch is the line "0001 01022027 0800 <tag>-<n>" (n from 1; the host reads the
// first 18 columns). reopen: each punch opens the file for appending with full sharing,
// writes, and closes it (a file that cannot be opened is tried again at the next punch);
// keep: the file is opened once that way and held open, with delete sharing, until the end.
// It stops once <stop file> exists, and then writes into <count file> how many punches it
// wrote: every one from 1 to that number went whole into the file.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// FILE_READ_DATA only for the lock below.
HANDLE OpenForAppending(const wchar_t* file) {
    return CreateFileW(file, FILE_APPEND_DATA | FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

// Windows puts each append whole at the end of a local file; Wine looks for the end, then
// writes, so two appenders at once may write at the same place. The device simulator and
// this writer take a lock of one byte at 4 GiB around each append (as the journal's writers
// do), so that under Wine too only what luxsend does to the file shows.
bool AppendWhole(HANDLE file, const std::string& bytes) {
    OVERLAPPED place{};
    place.OffsetHigh = 1;
    const bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place);
    const bool written = WriteAll(file, bytes);
    if (locked) UnlockFileEx(file, 0, 1, 0, &place);
    return written;
}

bool Exists(const wchar_t* file) { return GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES; }

std::string Narrow(const std::wstring& wide) {
    std::string text;
    for (const wchar_t c : wide) text += c < 0x80 ? static_cast<char>(c) : '?';
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 7) return 2;
    const wchar_t* file = argv[1];
    const std::string tag = Narrow(argv[2]);
    const bool keep = std::wstring(argv[3]) == L"keep";
    const DWORD interval = static_cast<DWORD>(_wtoi(argv[4]));
    const wchar_t* stopFile = argv[5];
    const wchar_t* countFile = argv[6];

    HANDLE held = keep ? OpenForAppending(file) : INVALID_HANDLE_VALUE;
    if (keep && held == INVALID_HANDLE_VALUE) return 1;
    unsigned long written = 0;
    while (!Exists(stopFile)) {
        const std::string line = "0001 01022027 0800 " + tag + "-" + std::to_string(written + 1) + "\r\n";
        if (keep) {
            if (AppendWhole(held, line)) ++written;
        } else if (HANDLE once = OpenForAppending(file); once != INVALID_HANDLE_VALUE) {
            if (AppendWhole(once, line)) ++written;
            CloseHandle(once);
        }
        Sleep(interval);
    }
    if (keep) CloseHandle(held);

    HANDLE count = CreateFileW(countFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (count == INVALID_HANDLE_VALUE) return 1;
    const bool told = WriteAll(count, std::to_string(written) + "\r\n");
    CloseHandle(count);
    return told ? 0 : 1;
}
