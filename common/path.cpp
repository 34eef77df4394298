#include "path.h"

namespace lux {

namespace {

bool IsSeparator(PathChar c) { return c == kPathSeparator || c == PathChar('/'); }

}  // namespace

Path Path::operator/(std::string_view name) const {
    string_type text = text_;
    text.reserve(text.size() + 1 + name.size());
    if (!text.empty() && !IsSeparator(text.back())) text += kPathSeparator;
    text.append(name.begin(), name.end());  // ASCII: one character for each byte
    return Path(std::move(text));
}

Path Path::WithSuffix(std::string_view suffix) const {
    string_type text = text_;
    text.append(suffix.begin(), suffix.end());
    return Path(std::move(text));
}

Path Path::Folder() const {
    std::size_t end = text_.size();
    while (end > 0 && !IsSeparator(text_[end - 1])) --end;
    if (end == 0) return {};
    const std::size_t separator = end - 1;
    // A root keeps its separator: "/" on POSIX, "C:\" on Windows.
    const bool root = separator == 0 || (separator == 2 && text_[1] == PathChar(':'));
    return Path(text_.substr(0, root ? end : separator));
}

}  // namespace lux
