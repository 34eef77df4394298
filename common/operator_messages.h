// How the programs' cores tell the operator something: a message box on Windows,
// a recording fake in tests. Texts are UTF-8.
#pragma once

#include <string_view>

namespace lux {

class OperatorMessages {
public:
    virtual ~OperatorMessages() = default;
    // A failure: stop icon, one OK button, the program's name as caption.
    virtual void ShowError(std::string_view text) = 0;
    // Something the operator must correct: warning icon, one OK button.
    virtual void ShowWarning(std::string_view text) = 0;
};

}  // namespace lux
