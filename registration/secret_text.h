// The clear texts of the host's "-x" values and the connection string built from them carry
// the database's password: luxsetup keeps them only until the database is open, and then
// overwrites them before their memory is given back.
#pragma once

#include "database_connection.h"
#include "database_settings.h"

#include <string>

namespace lux {

// Overwrites every byte the text holds (its whole capacity) with zeros and empties it. The
// writes go through a volatile pointer, so the compiler cannot drop them as dead stores.
void WipeSecret(std::string& text);

void WipeSecrets(DatabaseSettings& settings);
void WipeSecrets(ConnectionString& connectionString);

}  // namespace lux
