// Typical host files and their converted forms, shared by the conversion tests.
#pragma once

#include "employee_list.h"
#include "schedule_tables.h"
#include "send_preparation.h"
#include "siren_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace lux::test {

// The seven lines of the clock's default table 24, each ended by CR LF.
inline const std::string kDefaultScheduleLines =
    "24100:0199999999999999999999999999999923:5999999999999999999999\r\n"
    "24200:0199999999999999999999999999999923:5999999999999999999999\r\n"
    "24300:0199999999999999999999999999999923:5999999999999999999999\r\n"
    "24400:0199999999999999999999999999999923:5999999999999999999999\r\n"
    "24500:0199999999999999999999999999999923:5999999999999999999999\r\n"
    "24600:0199999999999999999999999999999923:5999999999999999999999\r\n"
    "24700:0199999999999999999999999999999923:5999999999999999999999\r\n";

// Schedule tables 5, 12 and 5 again, with an empty line in between.
inline const std::string kHostScheduleFile =
    "05107:30     12:00\r\n"
    "05207:30     12:00\r\n"
    "\r\n"
    "12108:00     18:00\r\n"
    "05307:30     12:00\r\n";
inline const std::string kConvertedScheduleFile = kDefaultScheduleLines +
    "01107:309999912:00\r\n"
    "01207:309999912:00\r\n"
    "02108:009999918:00\r\n"
    "03307:309999912:00\r\n";

inline const std::string kHostEmployeeFile =
    "ABCDEFGHIJ0000012345005\r\n"
    "ABCDEFGHIJ0000012346012\r\n"
    "ABCDEFGHIJ0000012347999\r\n"
    "ABCDEFGHIJ0000012348998\r\n"
    "ABCDEFGHIJ0000012349007\r\n"
    "ABCDEFGHIJ000001235005 XYZ\r\n";
inline const std::string kConvertedEmployeeFile =
    "0000012345001\r\n"
    "0000012346002\r\n"
    "0000012347024\r\n"
    "0000012348255\r\n"
    "0000012349024\r\n"
    "0000012350001\r\n";

inline const std::string kHostSirenFile = "108:0012:00\r\n713:00\r\n117:30\r\n908:00\r\n";
inline const std::string kConvertedSirenFile =
    "00130005\r\n02080005120005173005\r\n04\r\n06\r\n08\r\n10\r\n12\r\n";

// An exchange file with a host file of its own and its converted form, as send mode
// converts it when the host has exported every sample together (the employee list numbers
// the tables of kHostScheduleFile). A new exchange file brings its sample here; the tests
// that go through every exchange file take the files from ExchangeConversions() and their
// bytes from this table.
struct ExchangeFileSample {
    ExchangeFilePair files;
    const std::string& host;
    const std::string& converted;
};

inline const ExchangeFileSample kExchangeFileSamples[] = {
    {kSchedulePair, kHostScheduleFile, kConvertedScheduleFile},
    {kEmployeePair, kHostEmployeeFile, kConvertedEmployeeFile},
    {kSirenPair, kHostSirenFile, kConvertedSirenFile},
};

// The sample of each exchange file, in the order of ExchangeConversions(). An exchange file
// without a sample fails the test that asks, rather than leave that file untested.
inline std::vector<ExchangeFileSample> ExchangeSamples() {
    std::vector<ExchangeFileSample> samples;
    for (const ExchangeConversion& conversion : ExchangeConversions()) {
        const auto found = std::find_if(std::begin(kExchangeFileSamples), std::end(kExchangeFileSamples),
                                        [&](const ExchangeFileSample& sample) {
                                            return sample.files.hostFileName == conversion.files.hostFileName &&
                                                   sample.files.convertedFileName == conversion.files.convertedFileName;
                                        });
        if (found == std::end(kExchangeFileSamples)) {
            ADD_FAILURE() << "no sample of " << conversion.files.hostFileName << " in kExchangeFileSamples";
            continue;
        }
        samples.push_back(*found);
    }
    return samples;
}

// Lines joined with CR LF after each.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace lux::test
