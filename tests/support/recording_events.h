// A RunEvents that remembers every event in order.
#pragma once

#include "run_events.h"

#include <string>
#include <utility>
#include <vector>

namespace lux::test {

class RecordingEvents : public RunEvents {
public:
    void Record(RunEvent event, std::string_view detail) override { events.emplace_back(event, std::string(detail)); }

    // The details of every event of one kind, in order.
    std::vector<std::string> Details(RunEvent event) const {
        std::vector<std::string> details;
        for (const auto& [kind, detail] : events) {
            if (kind == event) details.push_back(detail);
        }
        return details;
    }

    // True when any detail holds `text`: a run's events must never mention a secret (a
    // password, a decoded "-x" value, a connection string), whatever failed.
    bool Mentions(std::string_view text) const {
        for (const auto& [kind, detail] : events) {
            if (detail.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::pair<RunEvent, std::string>> events;
};

}  // namespace lux::test
