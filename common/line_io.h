// Line-by-line reading and writing of the 8-bit text files the system exchanges.
//
// Contents are bytes and are never transcoded. Lines are read whether they end in CR LF,
// LF or CR; a last line without an end still counts, and a final line end adds no empty
// line. Lines are written with CR LF. Files are opened in binary mode on every platform.
// A line longer than kMaxLineBytes makes the file one that cannot be read, so memory stays
// flat whatever a file holds.
#pragma once

#include "file_system.h"
#include "path.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lux {

// Far above any line a host exports; a file with a longer line is not one of its files.
inline constexpr std::size_t kMaxLineBytes = 1024 * 1024;

class LineReader {
public:
    explicit LineReader(const Path& file);

    bool IsOpen() const { return in_.IsOpen(); }
    // Reads the next line, without its end, into `line`. False at the end of the file
    // or when reading fails or the line is longer than kMaxLineBytes (then Failed() is true).
    bool Next(std::string& line);
    bool Failed() const { return failed_; }
    // The lines Next has returned so far.
    std::uint64_t LinesRead() const { return linesRead_; }

private:
    bool Fill();
    // Position of the next `c` at or after pos_ in the buffer (end_ when there is none).
    // Each is looked for with memchr and kept until passed, so every byte is scanned once
    // whichever line ends the file uses.
    std::size_t FindInBuffer(char c, std::size_t& cached);

    InputFile in_;
    bool atEnd_ = false;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool skipLf_ = false;  // the last line ended in CR: an LF right after it belongs to it
    bool failed_ = false;
    std::uint64_t linesRead_ = 0;
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::size_t nextCr_ = kUnknown;
    std::size_t nextLf_ = kUnknown;
};

class LineWriter {
public:
    // Creates the file anew, replacing any earlier content, or as a file of its own (for a
    // file that is to be renamed over one the host relies on).
    explicit LineWriter(const Path& file, FileCreation creation = FileCreation::Replace);
    // Writes what is still pending when Close() was not called.
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    bool IsOpen() const { return out_.IsOpen(); }
    // Writes `line` followed by CR LF. Lines are gathered and reach the file in large
    // blocks, so many short lines cost few writes; a line of a block's size or more is
    // written straight through, never copied.
    void Write(std::string_view line);
    // Closes the file; true when every line reached it.
    bool Close();
    // The lines given to Write so far.
    std::uint64_t LinesWritten() const { return linesWritten_; }

private:
    void WritePending();

    OutputFile out_;
    std::string pending_;
    bool failed_ = false;  // a write did not reach the file
    std::uint64_t linesWritten_ = 0;
};

}  // namespace lux
