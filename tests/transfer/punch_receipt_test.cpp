/*
 * Checks how punch lines from bat_sai.txt are read and what text a receipt of that file produces.
 * ReadPunchLine turns one line into a LocalTime or nothing. ReadPunchReceipt reads a whole file
 * against a given "now", and ReceiptSummary and ReceiptWarnings then render that receipt as
 * Portuguese text. The same kNow goes to both the reading and the warnings, so the future-date
 * check and the date the warning prints agree.
 */
#include "punch_receipt.h"
#include "line_io.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lux {
namespace {

// The reference clock is 02/03/2026 07:05:09. Its seconds matter for the one-day bound, while the
// warning text shows only 07:05.
constexpr LocalTime kNow{2026, 3, 2, 7, 5, 9};

// Seconds are always 0 because a line carries only hours and minutes. The date must exist on the
// calendar, so 29/02 passes in 2024 and fails in 2026, and day 00, month 13, hour 24 and minute 60
// are all rejected.
TEST(ReadPunchLine, ReadsTheColumnsTheHostReads) {
    const struct {
        std::string line;
        std::optional<LocalTime> punch;
    } cases[] = {
        {"0001 02032026 0705", LocalTime{2026, 3, 2, 7, 5, 0}},
        {"  12 29022024 2359 E 07 extra", LocalTime{2024, 2, 29, 23, 59, 0}},  // past column 18: not read
        {"0001x01012000x0000", LocalTime{2000, 1, 1, 0, 0, 0}},                // columns 5 and 14: not read
        {"0001 02032026 070", std::nullopt},                                   // 17 columns
        {"", std::nullopt},
        {"ab12 02032026 0705", std::nullopt},
        {"     02032026 0705", std::nullopt},  // a blank badge
        {"0001 29022026 0705", std::nullopt},  // no 29/02 in 2026
        {"0001 00032026 0705", std::nullopt},
        {"0001 02132026 0705", std::nullopt},
        {"0001 0203202 0705", std::nullopt},
        {"0001 02032026 2400", std::nullopt},
        {"0001 02032026 0760", std::nullopt},
        {"0001 02032026 07:5", std::nullopt},
        {"0001 2026-03-02 07:05", std::nullopt},
    };
    for (const auto& [line, punch] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ReadPunchLine(line), punch);
    }
}

// The range runs from the earliest to the latest punch, not from the first line to the last: the
// first case spans 28/02 to 02/03. Line numbers count every line, blank ones too, so a blank
// second line is the first misfit. A single hit reads "linha N" instead of "a primeira na linha
// N", and warnings come in the order format, future, before 2000.
TEST(PunchReceipt, CountsThePunchesAndWarnsAboutWhatTheHostWouldMisread) {
    using Texts = std::vector<std::string>;
    const struct {
        std::string name;
        std::optional<std::string> bytes;  // nothing: no bat_sai.txt
        std::string summary;
        Texts warnings;
    } cases[] = {
        {"clean, out of order, every line end",
         std::string("0001 02032026 0705\r\n0002 01032026 1800\n0003 28022026 0758\r0004 01032026 0000"),
         "bat_sai.txt: 4 marcações, de 28/02/2026 07:58 a 02/03/2026 07:05", {}},
        {"one punch", std::string("0001 02032026 0705\r\n"),
         "bat_sai.txt: 1 marcação, de 02/03/2026 07:05 a 02/03/2026 07:05", {}},
        {"missing", std::nullopt, "bat_sai.txt não existe", {"bat_sai.txt não existe: nenhuma marcação foi coletada"}},
        {"empty", std::string(), "bat_sai.txt: 0 marcações",
         {"bat_sai.txt está vazio: nenhuma marcação foi coletada"}},
        {"lines that do not fit",
         std::string("0001 02032026 0705\r\n\r\n0002 31022026 0705\r\nLuxorbita 2.1\r\n0003 01032026 0900\r\n"),
         "bat_sai.txt: 2 marcações, de 01/03/2026 09:00 a 02/03/2026 07:05",
         {"3 linhas fora do formato lido pelo sistema (crachá nas colunas 1-4, data ddmmaaaa 6-13, hora 15-18): a "
          "primeira na linha 2"}},
        {"nothing fits", std::string("ERRO COM1\r\n"), "bat_sai.txt: 0 marcações",
         {"1 linha fora do formato lido pelo sistema (crachá nas colunas 1-4, data ddmmaaaa 6-13, hora 15-18): "
          "linha 1"}},
        // A day ahead is the bound: 03/03 07:05 is not yet in the future of 02/03 07:05:09.
        {"dates ahead of the PC",
         std::string("0001 03032026 0705\r\n0002 03032026 0706\r\n0003 01012027 0800\r\n"),
         "bat_sai.txt: 3 marcações, de 03/03/2026 07:05 a 01/01/2027 08:00",
         {"2 marcações com data mais de um dia à frente deste computador (02/03/2026 07:05): a primeira na linha 2"}},
        {"a clock that lost its date",
         std::string("0001 01012000 0000\r\n0002 31121999 2359\r\n0003 01011980 0800\r\n"),
         "bat_sai.txt: 3 marcações, de 01/01/1980 08:00 a 01/01/2000 00:00",
         {"2 marcações com data anterior a 2000: a primeira na linha 2"}},
        {"every warning at once",
         std::string("0001 05012099 0800\r\nx\r\n0002 05011999 0800\r\n"),
         "bat_sai.txt: 2 marcações, de 05/01/1999 08:00 a 05/01/2099 08:00",
         {"1 linha fora do formato lido pelo sistema (crachá nas colunas 1-4, data ddmmaaaa 6-13, hora 15-18): "
          "linha 2",
          "1 marcação com data mais de um dia à frente deste computador (02/03/2026 07:05): linha 1",
          "1 marcação com data anterior a 2000: linha 3"}},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One folder serves all cases, so the previous file is removed first; otherwise the
        // "missing" case would read the bytes left by the case before it.
        std::filesystem::remove(folder / "bat_sai.txt");
        if (c.bytes) test::WriteBytes(folder / "bat_sai.txt", *c.bytes);
        const PunchReceipt receipt = ReadPunchReceipt(folder / "bat_sai.txt", kNow);
        EXPECT_EQ(ReceiptSummary(receipt), c.summary);
        EXPECT_EQ(ReceiptWarnings(receipt, kNow), c.warnings);
    }
}

// A line of kMaxLineBytes + 1 bytes stops the reading. The punch before it still counts, the
// summary names the last line read, and the long line is reported as a read stop rather than as a
// line out of format.
TEST(PunchReceipt, TellsWhereAFileStoppedBeingReadable) {
    test::TempFolder folder;
    test::WriteBytes(folder / "bat_sai.txt", "0001 02032026 0705\r\n" + std::string(kMaxLineBytes + 1, '9') + "\r\n");
    const PunchReceipt receipt = ReadPunchReceipt(folder / "bat_sai.txt", kNow);
    EXPECT_EQ(ReceiptSummary(receipt), "bat_sai.txt (lido até a linha 1): 1 marcação, de 02/03/2026 07:05 a 02/03/2026 07:05");
    EXPECT_EQ(ReceiptWarnings(receipt, kNow),
              std::vector<std::string>{"bat_sai.txt não pôde ser lido depois da linha 1 (erro de leitura ou linha longa demais)"});
}

}  // namespace
}  // namespace lux
