#include "line_io.h"

#include <algorithm>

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
    if (in_.bad()) failed_ = true;
    return end_ > 0;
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
        const char* lineEnd = std::find_if(begin, stop, [](char c) { return c == '\r' || c == '\n'; });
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

LineWriter::LineWriter(const std::filesystem::path& file)
    : out_(file, std::ios::binary | std::ios::out | std::ios::trunc) {}

void LineWriter::Write(std::string_view line) {
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.write("\r\n", 2);
}

bool LineWriter::Close() {
    if (!out_.is_open()) return false;
    out_.flush();
    const bool written = out_.good();
    out_.close();
    return written && !out_.fail();
}

bool WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    LineWriter writer(file);
    if (!writer.IsOpen()) return false;
    for (const std::string& line : lines) writer.Write(line);
    return writer.Close();
}

}  // namespace lux
