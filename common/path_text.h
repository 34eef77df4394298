// A path as UTF-8 text, for the messages that name a file.
#pragma once

#include <filesystem>
#include <string>

namespace lux {

inline std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace lux
