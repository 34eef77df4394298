// A host folder for the fault tests: luxsend.exe and the device simulator as Luxorbita.exe,
// the host's exchange files, and the means of spoiling one of its files the way a
// Windows machine does (a file held open by another program, a folder where a file should
// be), undone when the test ends. (A read-only attribute is no spoiler here: Wine run as
// root writes and renames over a read-only file, which Windows refuses.)
#pragma once

#include "device_simulator_control.h"
#include "host_folder.h"
#include "program_run.h"
#include "send_actions.h"
#include "support/test_files.h"
#include "transfer/conversion_test_files.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace lux::e2e {

inline constexpr DWORD kStartTimeout = 20000;  // a cold Wine start may take seconds
inline constexpr wchar_t kSendCaption[] = L"Envio LuxOrbita";

inline std::string Utf8(const std::wstring& wide) {
    std::string text(wide.size() * 3, '\0');
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                           static_cast<int>(text.size()), nullptr, nullptr);
    text.resize(length > 0 ? length : 0);
    return text;
}

inline std::wstring Wide(const std::string& utf8) {
    std::wstring text(utf8.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                                           static_cast<int>(text.size()));
    text.resize(length > 0 ? length : 0);
    return text;
}

enum class Spoil {
    HeldWithoutSharing,  // open in another program that lets nobody else in (share mode 0)
    HeldForReading,      // open in another program that reads it and lets others only read
    Folder,              // a folder, with a file in it, where the file should be
};

inline const char* SpoilName(Spoil spoil) {
    switch (spoil) {
    case Spoil::HeldWithoutSharing: return "held open without sharing";
    case Spoil::HeldForReading: return "held open for reading";
    case Spoil::Folder: return "a folder in its place";
    }
    return "";
}

// One spoilt file, made usable again when it goes out of scope.
class SpoiltFile {
public:
    SpoiltFile(std::filesystem::path file, Spoil spoil) : file_(std::move(file)), spoil_(spoil) {
        switch (spoil_) {
        case Spoil::HeldWithoutSharing:
            handle_ = CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ready_ = handle_ != INVALID_HANDLE_VALUE;
            break;
        case Spoil::HeldForReading:
            handle_ = CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ready_ = handle_ != INVALID_HANDLE_VALUE;
            break;
        case Spoil::Folder: {
            std::error_code error;
            std::filesystem::remove(file_, error);
            ready_ = std::filesystem::create_directory(file_, error);
            test::WriteBytes(file_ / "inside.txt", "kept\r\n");
            break;
        }
        }
    }
    ~SpoiltFile() { Release(); }
    SpoiltFile(const SpoiltFile&) = delete;
    SpoiltFile& operator=(const SpoiltFile&) = delete;

    bool Ready() const { return ready_; }

    // Lets the file go, as the other program ends: a held file can be read again.
    void Release() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

    // Expects the spoilt file as the spoiling left it: the same bytes, or still a folder
    // with its file. A held file must have been released first.
    void ExpectUnchanged(const std::string& bytes) const {
        if (spoil_ == Spoil::Folder) {
            EXPECT_TRUE(std::filesystem::is_directory(file_)) << file_.filename().string();
            EXPECT_EQ(test::ReadBytes(file_ / "inside.txt"), "kept\r\n");
            return;
        }
        EXPECT_EQ(test::ReadBytes(file_), bytes) << file_.filename().string() << " changed";
    }

private:
    std::filesystem::path file_;
    Spoil spoil_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool ready_ = false;
};

// The host's exchange files and what send mode makes of them, in the order of the
// conversions (and of their replacement).
struct ExchangeFile {
    std::string name;
    std::string convertedName;  // the converted file that lies beside it until it takes its place
    const std::string& host;
    const std::string& converted;
};

inline const std::vector<ExchangeFile> kExchangeFiles = [] {
    std::vector<ExchangeFile> files;
    for (const test::ExchangeFileSample& sample : test::ExchangeSamples()) {
        files.push_back({std::string(sample.files.hostFileName), std::string(sample.files.convertedFileName),
                         sample.host, sample.converted});
    }
    return files;
}();

// The place of `name` among the exchange files, for the rule that the files before a held
// one are replaced and it and those after it are not.
inline std::size_t ExchangeFileIndex(const std::string& name) {
    for (std::size_t i = 0; i < kExchangeFiles.size(); ++i) {
        if (kExchangeFiles[i].name == name || kExchangeFiles[i].convertedName == name) return i;
    }
    ADD_FAILURE() << name << " is not an exchange file";
    return kExchangeFiles.size();
}

class FaultyHost {
public:
    FaultyHost() {
        luxsend_ = host_.CopyProgram(BuildPath(LUXSEND_EXE), "luxsend.exe");
        host_.CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
        test::WriteBytes(host_ / "Config03.ini", "Porta:4\r\n");
        for (const ExchangeFile& file : kExchangeFiles) test::WriteBytes(host_ / file.name, file.host);
    }
    // A simulator left by a failed assertion would hold every later test's wait.
    ~FaultyHost() { EndSimulators(host_.path()); }
    FaultyHost(const FaultyHost&) = delete;
    FaultyHost& operator=(const FaultyHost&) = delete;

    const HostFolder& folder() const { return host_; }
    std::filesystem::path operator/(const std::string& name) const { return host_ / name; }

    std::unique_ptr<ProgramRun> Start(const std::wstring& arguments) const {
        auto run = std::make_unique<ProgramRun>(luxsend_, arguments);
        EXPECT_TRUE(run->Started());
        return run;
    }

    // The send window of `run`, visible with its heading and a link per send action, and
    // its links in order; nullptr when it did not come.
    HWND OpenSendWindow(const ProgramRun& run, std::vector<HWND>& links) const {
        HWND form = WaitForTopWindow(kSendCaption, kStartTimeout);
        if (!form || !WaitUntil([&] { return IsWindowVisible(form) && ChildControls(form).size() == 1 + kSendActionCount; },
                                kStartTimeout)) {
            return nullptr;
        }
        DWORD owner = 0;
        GetWindowThreadProcessId(form, &owner);
        if (owner != run.ProcessId()) return nullptr;
        links.clear();
        for (const ControlInfo& control : ChildControls(form)) {
            if (control.style & SS_NOTIFY) links.push_back(control.handle);
        }
        return links.size() == kSendActionCount ? form : nullptr;
    }

    // The path as luxsend names it in its messages.
    std::string PathInMessages(const std::string& name) const { return Utf8((host_ / name).wstring()); }

    // No converted file is left lying beside the host's files.
    void ExpectNoConvertedFileLeft() const {
        for (const ExchangeFile& file : kExchangeFiles) {
            EXPECT_FALSE(std::filesystem::is_regular_file(host_ / file.convertedName)) << file.convertedName << " was left behind";
        }
    }

private:
    HostFolder host_{"faulty host"};
    std::filesystem::path luxsend_;
};

// True when every link in `links` is enabled (`enabled`) or every one is disabled.
inline bool AllLinks(const std::vector<HWND>& links, bool enabled) {
    for (HWND link : links) {
        if ((IsWindowEnabled(link) != FALSE) != enabled) return false;
    }
    return !links.empty();
}

// Checks the one message box that `run` shows now with no window of its own (caption, stop
// icon, OK, exact text, unowned), presses OK and checks that the program then ends.
inline void ExpectStopMessageAndEnd(ProgramRun& run, const std::string& text) {
    const std::optional<MessageBoxInfo> box = WaitForMessageBox(run.ProcessId(), kStartTimeout);
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->caption, L"luxsend");
    EXPECT_EQ(box->icon, MessageIcon::Stop);
    EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(Utf8(box->text), text);
    EXPECT_EQ(FindTopWindow(kSendCaption), nullptr) << "the send window opened all the same";
    // No window of luxsend shows: the box must not open behind the host that waits for it.
    // (Wine does not put an MB_TOPMOST box on top, so only the missing owner shows here.)
    EXPECT_EQ(GetWindow(box->handle, GW_OWNER), nullptr) << "owned by the hidden window";
    PressOk(box->handle);
    EXPECT_TRUE(run.WaitForExit(10000)) << "luxsend did not end after the message";
    EXPECT_EQ(FindApplicationWindow(L"luxsend"), nullptr);
}

}  // namespace lux::e2e
