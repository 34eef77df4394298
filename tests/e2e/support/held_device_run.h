// A hidden top-level window of the test titled "Luxorbita": any process's window of that
// title keeps luxsend's wait on the device program going, so a run stays open for as long
// as the test's checks take, and ends once this is destroyed.
#pragma once

#include <windows.h>

namespace lux::e2e {

class HeldDeviceRun {
public:
    HeldDeviceRun()
        : window_(CreateWindowExW(0, L"STATIC", L"Luxorbita", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr)) {}
    ~HeldDeviceRun() { Release(); }
    HeldDeviceRun(const HeldDeviceRun&) = delete;
    HeldDeviceRun& operator=(const HeldDeviceRun&) = delete;

    bool Holding() const { return window_ != nullptr; }
    void Release() {
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
    }

private:
    HWND window_;
};

}  // namespace lux::e2e
