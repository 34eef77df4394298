/*
 * Reads bat_sai.txt line by line into a PunchReceipt, then turns the receipt into a journal
 * summary and warnings. ReadPunchReceipt runs each line through ReadPunchLine and tallies the
 * lines that do not fit, the earliest and latest punches, and punches more than a day ahead of now
 * or before 2000. ReceiptSummary and ReceiptWarnings only read the filled receipt: the now given
 * to ReceiptWarnings only appears in its text, while the future tally was fixed by the now given
 * to ReadPunchReceipt.
 */
#include "punch_receipt.h"

#include "exchange_files.h"
#include "line_io.h"
#include "numbers.h"

#include <algorithm>

namespace lux {

namespace {

constexpr std::int64_t kMinutesOfADay = 24 * 60;

// The columns the host reads, counted from 0.
constexpr std::size_t kBadgeAt = 0, kBadgeWidth = 4;
constexpr std::size_t kDateAt = 5, kDateWidth = 8;
constexpr std::size_t kTimeAt = 14, kTimeWidth = 4;
// 18 columns in all; columns 4 and 13 sit between the fields and are never checked.
constexpr std::size_t kLayoutWidth = kTimeAt + kTimeWidth;

// The value of `width` decimal digits at `at`, or -1 when any of them is not a digit.
int Digits(std::string_view line, std::size_t at, std::size_t width) {
    int value = 0;
    // Callers check the line's length first, so the substring is always whole, and at most four
    // digits keep the value within an int.
    for (const char c : line.substr(at, width)) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string Counted(std::uint64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string FirstOf(const LineTally& tally) {
    return tally.count == 1 ? "linha " + std::to_string(tally.firstLine)
                            : "a primeira na linha " + std::to_string(tally.firstLine);
}

}  // namespace

std::optional<LocalTime> ReadPunchLine(std::string_view line) {
    if (line.size() < kLayoutWidth || !ReadWholeNumber(line.substr(kBadgeAt, kBadgeWidth))) return std::nullopt;
    const int day = Digits(line, kDateAt, 2);
    const int month = Digits(line, kDateAt + 2, 2);
    // For example, "0123 02032026 0705" gives day 2, month 3, year 2026, hour 7 and minute 5.
    const int year = Digits(line, kDateAt + 4, kDateWidth - 4);
    const int hour = Digits(line, kTimeAt, 2);
    const int minute = Digits(line, kTimeAt + 2, 2);
    // A non-digit yields -1, which the hour and minute ranges reject; the day, month and year are
    // left to IsCalendarDay.
    if (!IsCalendarDay(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return LocalTime{year, month, day, hour, minute, 0};
}

PunchReceipt ReadPunchReceipt(const Path& punchFile, const LocalTime& now) {
    PunchReceipt receipt;
    LineReader reader(punchFile);
    // A file that cannot be opened keeps the Missing default, with every count at zero.
    if (!reader.IsOpen()) return receipt;

    // Only punches strictly more than a day ahead count: with now at 01/03 10:00, a punch at 02/03
    // 10:00 is not future and one at 02/03 10:01 is.
    const std::int64_t futureAfter = MinutesSinceEpoch(now) + kMinutesOfADay;
    std::string line;
    while (reader.Next(line)) {
        // Lines are numbered from 1 before parsing, so every tally holds 1-based line numbers.
        const std::uint64_t number = ++receipt.lines;
        const std::optional<LocalTime> punch = ReadPunchLine(line);
        if (!punch) {
            receipt.misfits.Add(number);
            continue;
        }
        ++receipt.punches;
        receipt.earliest = receipt.earliest ? std::min(*receipt.earliest, *punch) : *punch;
        receipt.latest = receipt.latest ? std::max(*receipt.latest, *punch) : *punch;
        if (MinutesSinceEpoch(*punch) > futureAfter) receipt.future.Add(number);
        // A punch before 2000 still counts among the punches and in the earliest-to-latest range.
        if (punch->year < 2000) receipt.before2000.Add(number);
    }
    // After a read failure, lines holds how many lines were read before it.
    receipt.file = reader.Failed() ? PunchReceipt::File::Unreadable : PunchReceipt::File::Read;
    return receipt;
}

std::string ReceiptSummary(const PunchReceipt& receipt) {
    std::string summary(kPunchFileName);
    switch (receipt.file) {
        case PunchReceipt::File::Missing: return summary + " não existe";
        case PunchReceipt::File::Unreadable: summary += " (lido até a linha " + std::to_string(receipt.lines) + ")"; break;
        case PunchReceipt::File::Read: break;
    }
    summary += ": " + Counted(receipt.punches, "marcação", "marcações");
    // With no punch both stay empty, and the range is left out.
    if (receipt.earliest && receipt.latest) {
        summary += ", de " + FormatDayAndMinute(*receipt.earliest) + " a " + FormatDayAndMinute(*receipt.latest);
    }
    return summary;
}

std::vector<std::string> ReceiptWarnings(const PunchReceipt& receipt, const LocalTime& now) {
    const std::string file(kPunchFileName);
    std::vector<std::string> warnings;
    switch (receipt.file) {
        case PunchReceipt::File::Missing:
            warnings.push_back(file + " não existe: nenhuma marcação foi coletada");
            return warnings;
        case PunchReceipt::File::Unreadable:
            warnings.push_back(file + " não pôde ser lido depois da linha " + std::to_string(receipt.lines) +
                               " (erro de leitura ou linha longa demais)");
            break;
        case PunchReceipt::File::Read:
            // A file that has only misfit lines is not empty here; it gets the misfit warning
            // instead.
            if (receipt.lines == 0) warnings.push_back(file + " está vazio: nenhuma marcação foi coletada");
            break;
    }
    // The text counts columns from 1 and the constants from 0: kBadgeAt 0 with width 4 is columns
    // 1-4.
    if (receipt.misfits.count > 0) {
        warnings.push_back(Counted(receipt.misfits.count, "linha", "linhas") +
                           " fora do formato lido pelo sistema (crachá nas colunas 1-4, data ddmmaaaa 6-13, hora "
                           "15-18): " + FirstOf(receipt.misfits));
    }
    if (receipt.future.count > 0) {
        warnings.push_back(Counted(receipt.future.count, "marcação", "marcações") +
                           " com data mais de um dia à frente deste computador (" + FormatDayAndMinute(now) +
                           "): " + FirstOf(receipt.future));
    }
    if (receipt.before2000.count > 0) {
        warnings.push_back(Counted(receipt.before2000.count, "marcação", "marcações") + " com data anterior a 2000: " +
                           FirstOf(receipt.before2000));
    }
    return warnings;
}

}  // namespace lux
