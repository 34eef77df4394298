/*
 * LineReader pulls 64 KiB blocks from an InputFile through Fill and cuts lines out of each block
 * with the nearer of the cached CR and LF positions. A CR that ends one block is carried in
 * skipLf_, so its LF can arrive as the first byte of the next block. LineWriter appends each line
 * and CR LF to pending_ and hands pending_ to its OutputFile once it holds a block, and again on
 * Close or destruction. Each side keeps a failed_ flag that stays set once a read or write has
 * gone wrong.
 */
#include "line_io.h"

#include "file_replacement.h"

#include <algorithm>
#include <cstring>

namespace lux {

namespace {
// Block size for reading and for the writer's gathering; the writer reserves 256 bytes more, so a
// nearly full block plus a short line fits without growing.
constexpr std::size_t kChunk = 64 * 1024;
}

LineReader::LineReader(const Path& file) : in_(file) {
    if (in_.IsOpen()) buffer_.resize(kChunk);
}

bool LineReader::Fill() {
    if (!in_.IsOpen() || atEnd_ || failed_) return false;
    const std::optional<std::size_t> read = in_.Read(buffer_.data(), buffer_.size());
    pos_ = 0;
    end_ = read.value_or(0);
    // A new block makes the cached CR and LF positions meaningless, since they point into the old
    // contents.
    nextCr_ = nextLf_ = kUnknown;
    if (!read) failed_ = true;
    // A failed read also leaves end_ at 0, so atEnd_ is set and no later Fill reads again.
    if (end_ == 0) atEnd_ = true;
    return end_ > 0;
}

std::size_t LineReader::FindInBuffer(char c, std::size_t& cached) {
    // A cached hit below pos_ has been consumed and is searched for again. In "a\r\nb\n" the first
    // search finds CR at 1 and LF at 2, and the line "a" ends at 1. skipLf_ then eats the LF at 2,
    // which leaves pos_ at 3, so the next line searches again and finds the LF at 4.
    if (cached == kUnknown || cached < pos_) {
        const void* hit = std::memchr(buffer_.data() + pos_, c, end_ - pos_);
        cached = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_.data()) : end_;
    }
    return cached;
}

bool LineReader::Next(std::string& line) {
    line.clear();
    bool started = false;
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            // A line begun in an earlier block still counts at the end of the file, unless reading
            // failed.
            if (!started || failed_) return false;
            ++linesRead_;
            return true;
        }
        if (skipLf_) {
            skipLf_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const char* begin = buffer_.data() + pos_;
        const char* stop = buffer_.data() + end_;
        const char* lineEnd = buffer_.data() + std::min(FindInBuffer('\r', nextCr_), FindInBuffer('\n', nextLf_));
        // Comparing with the room left rather than with the sum cannot overflow; line.size() never
        // exceeds kMaxLineBytes here.
        if (static_cast<std::size_t>(lineEnd - begin) > kMaxLineBytes - line.size()) {
            failed_ = true;  // not a file of the host's: nothing of it is used
            line.clear();
            return false;
        }
        line.append(begin, lineEnd);
        started = true;
        if (lineEnd != stop) {
            skipLf_ = (*lineEnd == '\r');
            pos_ = static_cast<std::size_t>(lineEnd - buffer_.data()) + 1;
            ++linesRead_;
            return true;
        }
        // This block holds no line end, so all of it joins the line and the loop reads the next
        // block.
        pos_ = end_;
    }
}

LineWriter::LineWriter(const Path& file, FileCreation creation) : out_(file, creation) {
    if (out_.IsOpen()) pending_.reserve(kChunk + 256);
}

LineWriter::~LineWriter() {
    // A failure here cannot be reported; only Close tells it.
    if (out_.IsOpen()) WritePending();
}

void LineWriter::WritePending() {
    if (!out_.Write(pending_.data(), pending_.size())) failed_ = true;
    pending_.clear();
}

void LineWriter::Write(std::string_view line) {
    if (!out_.IsOpen()) return;
    ++linesWritten_;
    // Pending lines go first to keep the order; the long line is then written as it is, and only
    // CR LF is appended after it.
    if (line.size() >= kChunk) {
        WritePending();
        if (!out_.Write(line.data(), line.size())) failed_ = true;
        line = {};
    }
    pending_.append(line);
    pending_.append("\r\n", 2);
    if (pending_.size() >= kChunk) WritePending();
}

bool LineWriter::Close() {
    if (!out_.IsOpen()) return false;
    WritePending();
    // Close is tried even after an earlier failure, so the file is always closed.
    return out_.Close() && !failed_;
}

}  // namespace lux
