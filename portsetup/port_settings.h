// What luxport's "Enviar" does with the text of txtPORTA: check it and store it as the
// clock's station settings file.
#pragma once

#include "operator_messages.h"
#include "run_events.h"
#include "station_context.h"

#include <string>
#include <string_view>

namespace lux {

inline constexpr std::string_view kPortMessage = "Preencha corretamente a porta";

// The port as txtPORTA shows it: decimal digits, no zeros or spaces in front.
std::string PortText(const StationContext& context);

// A port text may be stored when, trimmed, it is not empty and it reads as a number.
bool IsValidPortText(std::string_view text);

enum class PortSaveResult {
    Saved,     // the settings file holds the new port; the window closes
    Rejected,  // the text is not a port: the operator corrects it
    Failed,    // the file could not be written; the old one is untouched
};

// Stores "Porta:" + the text exactly as typed as the one line of the station settings file,
// replacing the file whole. The file is written beside and renamed over the old one, so a
// failure never leaves a half-written or empty settings file. Tells the operator when the
// text is not a port or the file cannot be written; reports the stored port as PortStored.
PortSaveResult SavePortSettings(const StationContext& context, std::string_view portText, OperatorMessages& messages,
                                RunEvents& events);

}  // namespace lux
