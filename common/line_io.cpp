#include "line_io.h"

#include "file_replacement.h"

#include <algorithm>
#include <cstring>

namespace lux {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}

LineReader::LineReader(const std::filesystem::path& file) : in_(file, std::ios::binary) {
    if (in_.is_open()) buffer_.resize(kChunk);
}

bool LineReader::Fill() {
    if (!in_.is_open() || in_.eof()) return false;
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    end_ = static_cast<std::size_t>(in_.gcount());
    pos_ = 0;
    nextCr_ = nextLf_ = kUnknown;
    if (in_.bad()) failed_ = true;
    return end_ > 0;
}

std::size_t LineReader::FindInBuffer(char c, std::size_t& cached) {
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
        if (pos_ == end_ && !Fill()) return started && !failed_;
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
            return true;
        }
        pos_ = end_;
    }
}

LineWriter::LineWriter(const std::filesystem::path& file, FileCreation creation) {
    if (creation == FileCreation::Replace) {
        out_.open(file, std::ios::binary | std::ios::out | std::ios::trunc);
    } else if (CreateOwnFile(file)) {
        out_.open(file, std::ios::binary | std::ios::in | std::ios::out);  // empty, ours
    }
    if (out_.is_open()) pending_.reserve(kChunk + 256);
}

LineWriter::~LineWriter() {
    if (out_.is_open()) WritePending();
}

void LineWriter::WritePending() {
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
}

void LineWriter::Write(std::string_view line) {
    if (!out_.is_open()) return;
    if (line.size() >= kChunk) {
        WritePending();
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        line = {};
    }
    pending_.append(line);
    pending_.append("\r\n", 2);
    if (pending_.size() >= kChunk) WritePending();
}

bool LineWriter::Close() {
    if (!out_.is_open()) return false;
    WritePending();
    out_.flush();
    const bool written = out_.good();
    out_.close();
    return written && !out_.fail();
}

}  // namespace lux
