// The operator's messages of the transfer program's preparation, each naming its file.
#pragma once

#include "path.h"

#include <string>

namespace lux {

// Send mode: the program ends before the send window opens.
std::string SendReadFailedMessage(const Path& file);
std::string SendWriteFailedMessage(const Path& file);
std::string SendReplaceFailedMessage(const Path& hostFile);

// Receive mode: the device program is not started.
std::string ReceiveWriteFailedMessage(const Path& file);
std::string ReceiveDeleteFailedMessage(const Path& punchFile);

// The device program could not be started: nothing collected (receive mode) or nothing sent
// by the link that was clicked (send mode).
std::string ReceiveDeviceStartFailedMessage(const Path& program);
std::string SendDeviceStartFailedMessage(const Path& program);

// The device program asks for an administrator and the person refused the consent.
std::string ReceiveDeviceConsentRefusedMessage(const Path& program);
std::string SendDeviceConsentRefusedMessage(const Path& program);

// The host lies in a protected folder of Windows where the device program would not see the
// files luxsend prepared (folder_view.h): it was not run. Shown with a warning icon.
std::string ReceiveFolderViewDiffersMessage(const Path& hostFolder);
std::string SendFolderViewDiffersMessage(const Path& hostFolder);

}  // namespace lux
