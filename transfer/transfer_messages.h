// The operator's messages of the transfer program's preparation, each naming its file.
#pragma once

#include <filesystem>
#include <string>

namespace lux {

// Send mode: the program ends before the send window opens.
std::string SendReadFailedMessage(const std::filesystem::path& file);
std::string SendWriteFailedMessage(const std::filesystem::path& file);
std::string SendReplaceFailedMessage(const std::filesystem::path& hostFile);

// Receive mode: the device program is not started.
std::string ReceiveWriteFailedMessage(const std::filesystem::path& file);
std::string ReceiveDeleteFailedMessage(const std::filesystem::path& punchFile);

// The device program could not be started: nothing collected (receive mode) or nothing sent
// by the link that was clicked (send mode).
std::string ReceiveDeviceStartFailedMessage(const std::filesystem::path& program);
std::string SendDeviceStartFailedMessage(const std::filesystem::path& program);

}  // namespace lux
