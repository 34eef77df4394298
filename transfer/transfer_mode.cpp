/*
 * Decides from luxsend's argument text whether it runs in receive mode.
 */
#include "transfer_mode.h"

#include "text_fields.h"

namespace lux {

bool IsReceiveMode(std::string_view argumentText) {
    return LowerAscii(TrimSpaces(GetField(argumentText, 2, ' '))) == "r";
}

}  // namespace lux
