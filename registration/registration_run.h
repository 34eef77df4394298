// The registration run of luxsetup: the flag Equipamento_LuxOrbita in configs, Com_Texto,
// and the LuxOrbita row of equipamentos_modelos with the command lines of luxport and
// luxsend, the window the host waits for, and the layout of the punch file bat_sai.txt.
//
// Every statement is a fixed text: nothing from outside reaches the SQL.
#pragma once

#include "database_connection.h"
#include "operator_messages.h"
#include "path.h"
#include "run_events.h"

#include <cstdint>

namespace lux {

// The whole run against the host in `directory`: database settings, connection, flag,
// model row, close. The first failure outside RegisterDeviceModel ends the run without a
// message and without another statement. True when the run reached its end (for the
// program's exit code only; the operator is not told).
// Each step's outcome, and the reason behind a silent end, goes to `events`, and every text
// of the run to `events` and `messages` scrubbed of the secrets of the settings and of every
// password attribute (secret_text.h): the database's descriptions may quote them.
bool StartRegistration(const Path& directory, std::int16_t scrambleOffset,
                       DatabaseConnection& connection, OperatorMessages& messages, RunEvents& events);

// Whether the database lists a table whose name, lower-cased, is "configs".
DatabaseResult<bool> HasConfigsTable(DatabaseConnection& connection);

// Sets Com_Texto to 'False' and inserts or updates the LuxOrbita model row. Each failed
// step shows "Erro: " + the description and the run goes on with the next step; a row is
// only inserted when the model is known to be missing and its new id is known and fits
// 16 bits, so a failure never duplicates the model or writes a made-up id.
void RegisterDeviceModel(DatabaseConnection& connection, OperatorMessages& messages, RunEvents& events);

}  // namespace lux
