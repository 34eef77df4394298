// The run journal: every RunEvent of the three programs as one line of LuxOrbita\luxorbita.log,
// the file a support person reads back after "the punches of Monday never arrived".
//
//   2026-12-13 07:45:02 | luxsend | relógio 07 | pid 4321 | coleta | 152 marcações, ...
//
// The local date and time to the second, the program, the clock's number ("relógio --" before
// it is known and in luxsetup), the process id, the kind of event and its detail. The file is
// UTF-8, begun with a byte order mark, and its lines end in CR LF, so Notepad on Windows 7
// shows the accents. Each line is one append, so the lines of two programs writing at once
// never split each other (journal_file.h); a run's first line starts a line of its own even
// after a power cut that tore the journal's last line. A line that would take the file past
// kJournalCapBytes first renames it to luxorbita.log.1 (replacing the older one). When that
// rename cannot be done at once (a log viewer holds the file without delete sharing), it is
// not tried again for that line: the line goes to the full journal, and past
// kJournalHardCapBytes lines are dropped until the rename succeeds again. So the journal
// holds about 2 MiB, 5 MiB at most.
//
// The journal never changes a run: a file that cannot be opened or written (a read-only
// folder, a full disk, a file held by another program, a journal name that is a link or
// leads through one) drops the line, without a wait beyond a few tens of milliseconds and
// without an exception.
//
// It writes each detail as it comes (line ends made into " / ", control characters into
// spaces, and so the characters a reader may take for a line end or that reorder the text
// on the screen: U+0085, U+2028, U+2029, the bidirectional controls; bytes that are not
// UTF-8 into U+FFFD, anything past kMaxJournalDetailBytes cut):
// keeping secrets out (a password, a decoded "-x" value, a connection string) is the
// callers' duty. Tests check a run's events with test::RecordingEvents::Mentions.
#pragma once

#include "local_time.h"
#include "path.h"
#include "run_events.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lux {

inline constexpr std::string_view kJournalFileName = "luxorbita.log";
inline constexpr std::string_view kOldJournalFileName = "luxorbita.log.1";
inline constexpr std::uint64_t kJournalCapBytes = 1024 * 1024;
inline constexpr std::uint64_t kJournalHardCapBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxJournalDetailBytes = 4096;

// What stamps a line besides its event.
struct JournalStamp {
    LocalTime time;
    std::string_view program;                 // "luxsend", "luxport", "luxsetup"
    std::optional<std::uint8_t> clockNumber;  // the clock this run serves, when known
    std::uint32_t processId = 0;
};

// The name of each kind of event in the journal ("início", "coleta", "aviso", ...).
std::string_view JournalEventName(RunEvent event);

// The detail as the journal writes it: one line of valid UTF-8 of at most
// kMaxJournalDetailBytes (then ending in "…").
std::string JournalDetail(std::string_view detail);

// One whole line of the journal, CR LF included.
std::string JournalLine(const JournalStamp& stamp, RunEvent event, std::string_view detail);

// Where luxsetup keeps its journal: the host folder's LuxOrbita\ beside the other programs'
// lines, or the host folder itself when it has no LuxOrbita folder.
Path RegistrationJournalFolder(const Path& hostFolder);

class RunJournal final : public RunEvents {
public:
    using Clock = std::function<LocalTime()>;

    // The journal luxorbita.log in `folder`; the time of each line from `clock`. With no
    // folder (Windows could not tell the program's) every line is dropped.
    RunJournal(const Path& folder, std::string program, Clock clock = NowLocal,
               std::uint32_t processId = CurrentProcessId());

    void ServeClock(std::uint8_t number) override { clockNumber_ = number; }

    void Record(RunEvent event, std::string_view detail) noexcept override;

private:
    void Append(std::string_view line);

    Path file_;
    Path oldFile_;
    std::string program_;
    Clock clock_;
    std::uint32_t processId_;
    std::optional<std::uint8_t> clockNumber_;
    bool folderUnknown_;
    bool lookedAtEnd_ = false;  // whether this run has made sure its lines start a line
};

}  // namespace lux
