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

    std::vector<std::pair<RunEvent, std::string>> events;
};

}  // namespace lux::test
