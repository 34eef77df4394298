#include "../file_replacement.h"

#include <cstdio>

namespace lux {

bool MoveFileOver(const std::filesystem::path& source, const std::filesystem::path& target) {
    return std::rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace lux
