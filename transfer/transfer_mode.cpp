#include "transfer_mode.h"

#include "text_fields.h"

namespace lux {

bool IsReceiveMode(std::string_view argumentText) {
    const std::string token = GetField(argumentText, 2, ' ');
    const std::size_t first = token.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const std::size_t last = token.find_last_not_of(' ');
    return last == first && (token[first] == 'r' || token[first] == 'R');
}

}  // namespace lux
