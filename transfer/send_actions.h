// The actions of the send window frmENVIA: each is a link that runs the device program with
// its own switch. The window builds its links, its height and their control ids from this
// table, and its tests and the demo take the actions from here: a new action is one row
// here, its click handler in the window and its text in the guide.
#pragma once

#include "twips_rect.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace lux {

struct SendAction {
    std::string_view control;       // the link's name in the window's design
    std::string_view caption;       // UTF-8
    TwipsRect place;                // of the design: the label then sizes itself to its caption
    std::string_view deviceSwitch;  // the device program's switch
    int enableOrder;                // SetLinksEnabled sets the links in this order, 1 first
};

// The heading above the links.
inline constexpr std::string_view kSendHeadingCaption = "O que você deseja enviar";
inline constexpr TwipsRect kSendHeadingPlace{360, 360, 2130, 195};

// From top to bottom, 360 twips apart.
inline constexpr SendAction kSendActions[] = {
    {"lblDATA", "Atualizar data e hora", {360, 840, 1455, 195}, "/d", 2},
    {"lbFUNC", "Enviar cadastro de funcionários", {360, 1200, 2235, 195}, "/f", 1},
    {"lblHOR", "Enviar tabelas de horários", {360, 1560, 1830, 195}, "/h", 3},
    {"lblSIR", "Enviar lista de acionamentos", {360, 1920, 2025, 195}, "/s", 4},
};
inline constexpr std::size_t kSendActionCount = std::size(kSendActions);

// The window's client area: as wide as the design, and 420 twips below the lowest design
// height of the heading and the links, so a new row makes the window taller.
inline constexpr float kSendWindowClientWidth = 3030;
constexpr float SendWindowClientHeight(std::span<const SendAction> actions) {
    float bottom = kSendHeadingPlace.top + kSendHeadingPlace.height;
    for (const SendAction& action : actions) bottom = std::max(bottom, action.place.top + action.place.height);
    return bottom + 420;
}
inline constexpr float kSendWindowClientHeight = SendWindowClientHeight(kSendActions);

}  // namespace lux
