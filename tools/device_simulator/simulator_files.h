// The device simulator's own files, beside its executable (copied into a test's host
// folder as Luxorbita.exe): the settings a test writes before it starts the transfer
// program, and the log to which the simulator appends one record per start.
//
// Settings file, one "key=value" per line, every key optional:
//   behaviour=window | no-window | exit   window (the default): a top-level window titled
//                                         "Luxorbita" for window_seconds; no-window: the
//                                         same time without any window; exit: ends at once
//   window_seconds=<seconds>              how long it works, 2 by default, fractions allowed
//   window_delay_seconds=<seconds>        window: how long it starts before its window
//                                         shows (a slow start), 0 by default
//   punches=new | append                  new (the default): /b makes bat_sai.txt anew
//                                         with the punches of kPunchLines; append: /b adds
//                                         punch_count numbered punches to it, one by one
//   punch_count=<n>                       append: how many punches, 3 by default
//   punch_interval_ms=<ms>                append: the pause before each punch after the
//                                         first, 0 by default
//
// For /b it writes bat_sai.txt as it works: the first punch at its start, the next when its
// window shows, the rest when the work is done, just before the window goes. Appended
// punches are "0001 01022027 0800 d<pid>.<tick>-<n>" (n from 1), each added by opening the
// file for appending with full sharing, one write, and closing it.
//
// Log records, each a line "[start]", "[closing]", "[gone]" or "[end]" followed by "key=value" lines,
// the first of them pid=<its process id>; every record is appended in one write:
//   [start]    tick=<GetTickCount64 at start>  command_line=<as received>  switch=<last token>
//              show=<STARTUPINFO wShowWindow, or "none" without STARTF_USESHOWWINDOW>
//              config.ini=<its bytes, CR as \r, LF as \n, backslash as \\> or config.ini absent
//              bat_sai.txt=present | absent   (whether an old punch file lay beside it)
//   [closing]  tick=<GetTickCount64>: the work is done and the window is about to go (a
//              lower bound of the moment it has gone); window behaviour only
//   [gone]     tick=<GetTickCount64>: the window has been destroyed (an upper bound)
//   [end]      tick=<GetTickCount64>: the program is about to return; with punches=append
//              also appended=<punches added> and stamp=<"d<pid>.<tick>-", their prefix>
#pragma once

namespace lux::simulator {

inline constexpr char kSettingsFileName[] = "simulator-settings.txt";
inline constexpr char kLogFileName[] = "simulator-log.txt";
inline constexpr char kPunchFileName[] = "bat_sai.txt";
// What /b writes: badge in columns 1-4, date ddmmaaaa in 6-13, time hhmm in 15-18.
inline constexpr const char* kPunchLines[] = {"0001 01022027 0800\r\n", "0002 01022027 0805\r\n",
                                              "1234 28022027 1759\r\n"};
inline constexpr char kPunches[] = "0001 01022027 0800\r\n0002 01022027 0805\r\n1234 28022027 1759\r\n";

}  // namespace lux::simulator
