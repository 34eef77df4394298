#include "run_journal.h"

#include "file_system.h"
#include "journal_file.h"
#include "numbers.h"

#include <algorithm>

namespace lux {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kLineBreak = " / ";

constexpr std::string_view kLineEnd = "\r\n";

bool IsContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// The length of the well-formed UTF-8 sequence at text[at], or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF are not).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) return 0;
    }
    return length;
}

// Characters that a reader may take for a line end (U+0085 and the other C1 controls,
// U+2028, U+2029) or that turn the text's order around on the screen (the bidirectional
// embeddings, overrides and isolates U+202A to U+202E and U+2066 to U+2069): with them, a
// detail could show as a line of its own that no program wrote.
bool ForgesALine(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;  // U+0080 to U+009F
    if (sequence.size() != 3 || byte(0) != 0xE2) return false;
    if (byte(1) == 0x80) return byte(2) >= 0xA8 && byte(2) <= 0xAE;  // U+2028 to U+202E
    return byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;    // U+2066 to U+2069
}

}  // namespace

std::string_view JournalEventName(RunEvent event) {
    switch (event) {
        case RunEvent::Started: return "início";
        case RunEvent::FileConverted: return "conversão";
        case RunEvent::ActionClicked: return "ação";
        case RunEvent::DeviceStarted: return "Luxorbita iniciado";
        case RunEvent::DeviceRunEnded: return "Luxorbita terminou";
        case RunEvent::MessageShown: return "mensagem";
        case RunEvent::PortStored: return "porta gravada";
        case RunEvent::RegistrationStep: return "registro";
        case RunEvent::Collected: return "coleta";
        case RunEvent::FolderLock: return "trava";
        case RunEvent::Warning: return "aviso";
        case RunEvent::UnexpectedFailure: return "falha inesperada";
    }
    return "evento";
}

std::string JournalDetail(std::string_view detail) {
    std::string out;
    out.reserve(std::min(detail.size(), kMaxJournalDetailBytes) + kEllipsis.size());
    std::size_t at = 0;
    while (at < detail.size() && out.size() <= kMaxJournalDetailBytes) {
        const unsigned char c = static_cast<unsigned char>(detail[at]);
        if (c == '\r' || c == '\n') {
            out += kLineBreak;
            at += (c == '\r' && at + 1 < detail.size() && detail[at + 1] == '\n') ? 2 : 1;
        } else if (c < 0x20 || c == 0x7F) {
            out += ' ';
            ++at;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++at;
        } else if (const std::size_t length = Utf8SequenceLength(detail, at); length > 0) {
            const std::string_view sequence = detail.substr(at, length);
            if (ForgesALine(sequence)) out += ' ';
            else out.append(sequence);
            at += length;
        } else {
            out += kReplacementCharacter;
            ++at;
        }
    }
    if (at < detail.size() || out.size() > kMaxJournalDetailBytes) {
        std::size_t cut = kMaxJournalDetailBytes - kEllipsis.size();
        while (cut > 0 && IsContinuation(static_cast<unsigned char>(out[cut]))) --cut;
        out.resize(cut);
        out += kEllipsis;
    }
    return out;
}

std::string JournalLine(const JournalStamp& stamp, RunEvent event, std::string_view detail) {
    std::string line = FormatSortable(stamp.time);
    line += " | ";
    line += stamp.program;
    line += " | relógio ";
    line += stamp.clockNumber ? FormatZeroPadded(*stamp.clockNumber, 2) : "--";
    line += " | pid ";
    line += std::to_string(stamp.processId);
    line += " | ";
    line += JournalEventName(event);
    line += " | ";
    line += JournalDetail(detail);
    line += kLineEnd;
    return line;
}

Path RegistrationJournalFolder(const Path& hostFolder) {
    const Path luxOrbita = hostFolder / "LuxOrbita";
    return KindOf(luxOrbita) == FileKind::Folder ? luxOrbita : hostFolder;
}

RunJournal::RunJournal(const Path& folder, std::string program, Clock clock, std::uint32_t processId)
    : file_(folder / kJournalFileName),
      oldFile_(folder / kOldJournalFileName),
      program_(std::move(program)),
      clock_(std::move(clock)),
      processId_(processId),
      folderUnknown_(folder.empty()) {}

void RunJournal::Record(RunEvent event, std::string_view detail) noexcept {
    if (folderUnknown_) return;
    try {
        const JournalStamp stamp{clock_(), program_, clockNumber_, processId_};
        Append(JournalLine(stamp, event, detail));
    } catch (...) {
        // Out of memory or a clock that failed: the line is dropped, the run goes on.
    }
}

void RunJournal::Append(std::string_view line) {
    // At most two files: the journal, and the new one after it was renamed to the older one.
    for (bool rotated = false;; rotated = true) {
        JournalFile journal(file_);
        const std::optional<std::uint64_t> size = journal.Size();
        if (!size) return;
        if (*size == 0) {
            // A new journal: the byte order mark goes with its first line, in the same write.
            journal.Append(std::string(kByteOrderMark) + std::string(line));
            lookedAtEnd_ = true;
            return;
        }
        // A power cut during an append may have left the journal's last line torn (part of
        // it, or zeros): this run's lines then begin after a line end of their own, so none
        // of them is glued to it.
        std::string bytes;
        if (!lookedAtEnd_ && journal.LastByte() != '\n') bytes = kLineEnd;
        lookedAtEnd_ = true;
        bytes += line;
        if (*size + bytes.size() <= kJournalCapBytes) {
            journal.Append(bytes);
            return;
        }
        // Full: the journal becomes the older one and a new one begins. A rename that cannot
        // be done at once (a reader holds the file without delete sharing) is not waited for:
        // the line goes to the full journal, up to the hard cap, past which it is dropped.
        if (!rotated && journal.RenameTo(kOldJournalFileName)) continue;
        if (*size + bytes.size() <= kJournalHardCapBytes) journal.Append(bytes);
        return;
    }
}

}  // namespace lux
