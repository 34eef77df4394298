// A file's or folder's path, held in the platform's own form (UTF-16 on Windows, bytes on
// POSIX) and handed to the platform's file functions as it is. The programs only join a
// folder and a file name, take a file's folder and compare paths, which is all this does:
// std::filesystem::path would bring the standard library's whole locale machinery into each
// program (some 900 KB with mingw-w64) for conversions they never make.
#pragma once

#include "path_char.h"

#include <concepts>
#include <string>
#include <string_view>

namespace lux {

class Path {
public:
    using string_type = std::basic_string<PathChar>;

    Path() = default;
    explicit Path(string_type text) : text_(std::move(text)) {}
    // From anything that holds the same native text, std::filesystem::path among them.
    template <class Other>
        requires requires(const Other& other) {
            { other.native() } -> std::convertible_to<const string_type&>;
        } && (!std::same_as<Other, Path>)
    Path(const Other& other) : text_(other.native()) {}

    const string_type& native() const { return text_; }
    const PathChar* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }

    // This folder and the file `name` (plain ASCII, as every name the programs use) with
    // one separator between them, however the folder ends.
    Path operator/(std::string_view name) const;
    // The same path with `suffix` (plain ASCII) added to its last part: "x.ini" + ".tmp".
    Path WithSuffix(std::string_view suffix) const;
    // The folder part: everything before the last separator ("" when there is none; a
    // drive root such as C:\ or / keeps its separator).
    Path Folder() const;

    friend bool operator==(const Path&, const Path&) = default;

private:
    string_type text_;
};

}  // namespace lux
