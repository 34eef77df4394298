// The actions of the send window frmENVIA: each is a link that runs the device program with
// its own switch. The window builds its links from this table, and its tests, the demo and
// the guide take the actions from here: a new action is one row here and its click handler
// in the window.
#pragma once

#include "twips_rect.h"

#include <cstddef>
#include <string_view>

namespace lux {

struct SendAction {
    std::string_view control;       // the link's name in the window's design
    std::string_view caption;       // UTF-8
    TwipsRect place;                // of the design: the label then sizes itself to its caption
    std::string_view deviceSwitch;  // the device program's switch
    int enableOrder;                // SetLinksEnabled sets the links in this order, 1 first
};

// From top to bottom, 360 twips apart.
inline constexpr SendAction kSendActions[] = {
    {"lblDATA", "Atualizar data e hora", {360, 840, 1455, 195}, "/d", 2},
    {"lbFUNC", "Enviar cadastro de funcionários", {360, 1200, 2235, 195}, "/f", 1},
    {"lblHOR", "Enviar tabelas de horários", {360, 1560, 1830, 195}, "/h", 3},
    {"lblSIR", "Enviar lista de acionamentos", {360, 1920, 2025, 195}, "/s", 4},
};
inline constexpr std::size_t kSendActionCount = std::size(kSendActions);

// The window's client area: as wide as the design, and 420 twips below the last link's
// design height.
inline constexpr float kSendWindowClientWidth = 3030;
inline constexpr float kSendWindowClientHeight =
    kSendActions[kSendActionCount - 1].place.top + kSendActions[kSendActionCount - 1].place.height + 420;

// The heading above the links.
inline constexpr std::string_view kSendHeadingCaption = "O que você deseja enviar";
inline constexpr TwipsRect kSendHeadingPlace{360, 360, 2130, 195};

}  // namespace lux
