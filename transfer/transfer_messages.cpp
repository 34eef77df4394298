/*
 * Builds the operator's messages for failed transfer preparation or device-program starts. Each
 * message joins an opening phrase, the file's or folder's full path text, a closing phrase and one
 * of two consequence sentences. The send variants end by saying nothing was sent to the clock, and
 * the receive variants end by saying the punches were not collected. Paired send and receive
 * functions use the same opening and closing phrases and differ only in that consequence.
 */
#include "transfer_messages.h"

#include "path_text.h"

#include <string_view>

namespace lux {

namespace {

// Each consequence begins with a space, so it follows the closing phrase's final period directly
// as a new sentence.
constexpr std::string_view kNothingSent = " Nenhum dado foi enviado ao relógio.";
constexpr std::string_view kNothingCollected = " As marcações do relógio não foram coletadas.";

// `before`, the file's full name, then `after`.
std::string NamingFile(std::string_view before, const Path& file, std::string_view after,
                       std::string_view consequence) {
    // No separator is added between the parts: each phrase carries its own spaces and punctuation,
    // as in "...arquivo " + path + "." + " Nenhum dado...".
    std::string text(before);
    text += PathText(file);
    text += after;
    text += consequence;
    return text;
}

}  // namespace

std::string SendReadFailedMessage(const Path& file) {
    return NamingFile("Não foi possível ler o arquivo ", file, ".", kNothingSent);
}

std::string SendWriteFailedMessage(const Path& file) {
    return NamingFile("Não foi possível gravar o arquivo ", file, ".", kNothingSent);
}

std::string SendReplaceFailedMessage(const Path& hostFile) {
    return NamingFile("Não foi possível substituir o arquivo ", hostFile, " pelo arquivo convertido.", kNothingSent);
}

std::string ReceiveWriteFailedMessage(const Path& file) {
    return NamingFile("Não foi possível gravar o arquivo ", file, ".", kNothingCollected);
}

std::string ReceiveDeleteFailedMessage(const Path& punchFile) {
    return NamingFile("Não foi possível apagar o arquivo ", punchFile, ", e o sistema leria de novo as marcações antigas.",
                      kNothingCollected);
}

std::string ReceiveDeviceStartFailedMessage(const Path& program) {
    return NamingFile("Não foi possível iniciar o programa ", program, ".", kNothingCollected);
}

std::string SendDeviceStartFailedMessage(const Path& program) {
    return NamingFile("Não foi possível iniciar o programa ", program, ".", kNothingSent);
}

namespace {

// Opens with a colon and ends with a period, so it sits right after the program's path in place of
// the plain ".".
constexpr std::string_view kConsentRefused = ": ele pede permissão de administrador, e a permissão foi recusada.";

}  // namespace

std::string ReceiveDeviceConsentRefusedMessage(const Path& program) {
    return NamingFile("Não foi possível iniciar o programa ", program, kConsentRefused, kNothingCollected);
}

std::string SendDeviceConsentRefusedMessage(const Path& program) {
    return NamingFile("Não foi possível iniciar o programa ", program, kConsentRefused, kNothingSent);
}

namespace {

// Shared by both folder-view messages; it follows the folder path directly, so it opens with a
// comma.
constexpr std::string_view kFolderViewDiffers =
    ", uma pasta protegida do Windows onde o programa do relógio não vê os mesmos arquivos que o sistema. "
    "Instale o sistema fora de \"Arquivos de Programas\", ou dê aos usuários permissão de gravação na pasta do "
    "sistema.";

}  // namespace

std::string ReceiveFolderViewDiffersMessage(const Path& hostFolder) {
    return NamingFile("O sistema está instalado em ", hostFolder, kFolderViewDiffers, kNothingCollected);
}

std::string SendFolderViewDiffersMessage(const Path& hostFolder) {
    return NamingFile("O sistema está instalado em ", hostFolder, kFolderViewDiffers, kNothingSent);
}

}  // namespace lux
