// The receipt of a collection: what the host is about to read from bat_sai.txt, told in the
// columns it reads (badge 1 to 4, date ddmmaaaa 6 to 13, time hhmm 15 to 18; columns 5 and
// 14 and anything after 18 are not read). The journal's line for the collection gives its
// summary; each warning becomes a warning of the journal, never a message: a scheduled
// collection must not stop on a message box.
#pragma once

#include "local_time.h"
#include "path.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lux {

// The date and time of a punch line in the host's layout (seconds 0), or nothing when the
// line does not fit it: shorter than 18 columns, a badge that is not a number, a date that
// is not eight digits of a real day, a time that is not four digits of a real time.
std::optional<LocalTime> ReadPunchLine(std::string_view line);

// How many lines had something, and the number (from 1) of the first of them.
struct LineTally {
    std::uint64_t count = 0;
    std::uint64_t firstLine = 0;

    void Add(std::uint64_t line) {
        if (count++ == 0) firstLine = line;
    }
};

struct PunchReceipt {
    enum class File { Missing, Unreadable, Read };

    File file = File::Missing;
    std::uint64_t lines = 0;
    std::uint64_t punches = 0;  // lines that fit the layout, all of which the host imports
    std::optional<LocalTime> earliest;
    std::optional<LocalTime> latest;
    LineTally misfits;    // lines that do not fit the layout
    LineTally future;     // punches more than a day ahead of the PC's clock
    LineTally before2000;
};

// Reads `punchFile` line by line (memory stays flat); `now` is the PC's clock.
PunchReceipt ReadPunchReceipt(const Path& punchFile, const LocalTime& now);

// "bat_sai.txt: 152 marcações, de 24/02/2026 07:58 a 01/03/2026 10:14".
std::string ReceiptSummary(const PunchReceipt& receipt);

// One text per thing a support person should look at; none for a clean file.
std::vector<std::string> ReceiptWarnings(const PunchReceipt& receipt, const LocalTime& now);

}  // namespace lux
