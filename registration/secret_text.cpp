#include "secret_text.h"

namespace lux {

void WipeSecret(std::string& text) {
    text.resize(text.capacity());  // in place: the bytes past the old end count too
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
    text.clear();
}

void WipeSecrets(DatabaseSettings& settings) {
    for (std::string* text : {&settings.DatabaseNames, &settings.Server, &settings.ConnectionExtras,
                              &settings.DeadConnection, &settings.DateFormat}) {
        WipeSecret(*text);
    }
}

void WipeSecrets(ConnectionString& connectionString) { WipeSecret(connectionString.settingsText); }

}  // namespace lux
