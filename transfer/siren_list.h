// The siren list conversion: sir_sai.txt into the clock's LuxOrbita_sir.txt.
#pragma once

#include "exchange_files.h"
#include "path.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace lux {

inline constexpr ExchangeFilePair kSirenPair{"sir_sai.txt", "LuxOrbita_sir.txt"};

// The most the seven day lines may hold together (a real list holds a few hundred bytes):
// a sir_sai.txt that gives more cannot be read, and nothing is replaced.
inline constexpr std::size_t kMaxSirenEntryBytes = 1024 * 1024;

// The clock's entries for a run of siren times: each group of five characters (HH:MM) gives
// its first two and its last two characters and "05". A shorter last group still gives its
// first two and last two characters (which overlap) and "05".
std::string ConvertSirenTimes(std::string_view times);

// Reads sir_sai.txt in `appDirectory` and writes LuxOrbita_sir.txt beside it: always seven
// day lines, day 7 first ("00"), then days 1 to 6 ("02" to "12"), each with the entries of
// its siren times. A missing sir_sai.txt writes nothing.
ConversionResult ConvertSirenList(const Path& appDirectory);

}  // namespace lux
