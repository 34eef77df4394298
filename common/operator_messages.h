// How the programs' cores tell the operator something: a message box on Windows,
// a recording fake in tests. Texts are UTF-8.
#pragma once

#include <string_view>

namespace lux {

// Every program works in its executable's folder; when Windows cannot tell that folder, the
// program refuses to start rather than use the current drive's root.
inline constexpr std::string_view kProgramFolderUnknownMessage =
    "Não foi possível localizar a pasta do programa. Nenhum arquivo foi lido ou gravado.";

class OperatorMessages {
public:
    virtual ~OperatorMessages() = default;
    // A failure: stop icon, one OK button, the program's name as caption.
    virtual void ShowError(std::string_view text) = 0;
    // Something the operator must correct: warning icon, one OK button.
    virtual void ShowWarning(std::string_view text) = 0;
    // A question before something that may be a mistake: warning icon, Yes and No buttons,
    // No the default (Enter answers No). True for Yes.
    virtual bool Ask(std::string_view question) = 0;
};

}  // namespace lux
