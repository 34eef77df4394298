// An OperatorMessages that remembers what would have been shown.
#pragma once

#include "operator_messages.h"

#include <string>
#include <vector>

namespace lux::test {

class RecordingMessages : public OperatorMessages {
public:
    void ShowError(std::string_view text) override { errors.emplace_back(text); }
    void ShowWarning(std::string_view text) override { warnings.emplace_back(text); }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

}  // namespace lux::test
