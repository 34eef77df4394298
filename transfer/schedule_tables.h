// The schedule table conversion: hor_sai.txt into the clock's LuxOrbita_hor.txt, and the
// schedule code list that tells which host schedule code got which table number.
#pragma once

#include "exchange_files.h"
#include "path.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lux {

inline constexpr ExchangeFilePair kSchedulePair{"hor_sai.txt", "LuxOrbita_hor.txt"};

// The ordered list of host schedule codes: position k (from 1) holds the code of the table
// numbered k. A code may stand at several positions. Beside the list a map keeps each
// code's first position, so a look-up does not walk the list.
class ScheduleCodeList {
public:
    // Adds `code` at the new last position.
    void Append(std::int16_t code);
    void Clear();

    std::uint64_t Count() const { return codes_.size(); }
    // The code at `position` (1 to Count()).
    std::int16_t At(std::uint64_t position) const { return codes_[position - 1]; }
    // The lowest position that holds `code`, or nothing.
    std::optional<std::uint64_t> FirstPosition(std::int16_t code) const;

private:
    std::vector<std::int16_t> codes_;
    std::unordered_map<std::int16_t, std::uint64_t> firstPositions_;
};

// Reads hor_sai.txt in `appDirectory` and writes LuxOrbita_hor.txt beside it: the seven
// default lines of table 24, then every non-empty line with its table number in front and
// each space written as "9". Fills `scheduleCodes` anew (it is emptied first). A missing
// hor_sai.txt writes nothing and leaves the list empty.
ConversionResult ConvertScheduleTables(const Path& appDirectory, ScheduleCodeList& scheduleCodes);

}  // namespace lux
