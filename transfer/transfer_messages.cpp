#include "transfer_messages.h"

#include "path_text.h"

namespace lux {

namespace {
constexpr const char* kNothingSent = " Nenhum dado foi enviado ao relógio.";
constexpr const char* kNothingCollected = " As marcações do relógio não foram coletadas.";
}  // namespace

std::string SendReadFailedMessage(const std::filesystem::path& file) {
    return "Não foi possível ler o arquivo " + PathText(file) + "." + kNothingSent;
}

std::string SendWriteFailedMessage(const std::filesystem::path& file) {
    return "Não foi possível gravar o arquivo " + PathText(file) + "." + kNothingSent;
}

std::string SendReplaceFailedMessage(const std::filesystem::path& hostFile) {
    return "Não foi possível substituir o arquivo " + PathText(hostFile) + " pelo arquivo convertido." + kNothingSent;
}

std::string ReceiveWriteFailedMessage(const std::filesystem::path& file) {
    return "Não foi possível gravar o arquivo " + PathText(file) + "." + kNothingCollected;
}

std::string ReceiveDeleteFailedMessage(const std::filesystem::path& punchFile) {
    return "Não foi possível apagar o arquivo " + PathText(punchFile) + ", e o sistema leria de novo as marcações antigas." +
           kNothingCollected;
}

}  // namespace lux
