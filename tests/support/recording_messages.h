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
    // Answers every question with `answer`, No unless a test says otherwise.
    bool Ask(std::string_view question) override {
        questions.emplace_back(question);
        return answer;
    }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> questions;
    bool answer = false;
};

}  // namespace lux::test
