/*
 * Registers the LuxOrbita clock in the host database. StartRegistration wraps the run's events and
 * operator messages in a SecretScrubber, then OpenHostDatabase checks the VirtualStore copies,
 * reads the settings and opens the connection. HasConfigsTable, SetDeviceFlag and
 * RegisterDeviceModel follow in that order on the open connection, which is closed last. Failures
 * up to the flag end the run with only a journal line, while each failure inside
 * RegisterDeviceModel is shown to the operator and the remaining steps still run.
 */
#include "registration_run.h"

#include "database_settings.h"
#include "path_text.h"
#include "secret_text.h"
#include "text_fields.h"

#include <charconv>
#include <optional>
#include <string>

namespace lux {

namespace {

// The flag lives as a row of configs; only the first row the query returns is looked at.
constexpr const char* kFlagQuery = R"(select valor from configs where nome = 'Equipamento_LuxOrbita')";
constexpr const char* kFlagInsert = R"(insert into configs(nome, valor) values('Equipamento_LuxOrbita', 'True'))";
constexpr const char* kFlagUpdate = R"(update configs set valor = 'True' where nome = 'Equipamento_LuxOrbita')";

// Run on its own before the model steps; it succeeds or fails without affecting them.
constexpr const char* kTextModeUpdate = R"(UPDATE CONFIGS SET VALOR = 'False' WHERE NOME = 'Com_Texto')";
constexpr const char* kModelQuery =
    R"(SELECT ID FROM EQUIPAMENTOS_MODELOS WHERE MARCA = 'LuxOrbita' AND MODELO = 'LuxOrbita')";
constexpr const char* kHighestIdQuery = R"(SELECT ID FROM EQUIPAMENTOS_MODELOS ORDER BY ID DESC)";

// The id of the model when equipamentos_modelos has no row at all.
constexpr std::int16_t kFirstModelId = 101;

// Only the id varies; every other value matches what kModelUpdate sets, so an inserted and an
// updated model end up alike. The raw strings keep each backslash as one character of the stored
// path.
std::string ModelInsertStatement(std::int16_t id) {
    return std::string(
               R"(INSERT INTO equipamentos_modelos (id, marca, modelo, prg_configuracao, prg_env_dados, prg_rec_dados, prg_nome_janela_rec_dados, )"
               R"(buscar_diretorio_sistema, rec_nome_arquivo, rec_cracha_ini, rec_cracha_tam, rec_data_ini, rec_data_tam, )"
               R"(rec_hora_ini, rec_hora_tam, rec_equip_ini, rec_equip_tam, rec_sentido_ini, rec_sentido_tam, rec_funcao_ini, )"
               R"(rec_funcao_tam, formato_data) VALUES ()") +
           std::to_string(id) +
           R"(, 'LuxOrbita', 'LuxOrbita', 'LuxOrbita\luxport.exe /N', )"
           R"('LuxOrbita\luxsend.exe /N', 'LuxOrbita\luxsend.exe /N R', 'luxsend', 1, 'LuxOrbita\bat_sai.txt', )"
           R"(1, 4, 6, 8, 15, 4, 0, 0, 0, 0, 0, 0, 'ddmmaaaa'))";
}

// Changes only rows already marked as the LuxOrbita model; their id is left as it is.
constexpr const char* kModelUpdate =
    R"(UPDATE equipamentos_modelos SET prg_configuracao = 'LuxOrbita\luxport.exe /N', prg_env_dados = 'LuxOrbita\luxsend.exe /N', )"
    R"(prg_rec_dados = 'LuxOrbita\luxsend.exe /N R',prg_nome_janela_rec_dados = 'luxsend', )"
    R"(buscar_diretorio_sistema = 1, rec_nome_arquivo = 'LuxOrbita\bat_sai.txt', rec_cracha_ini = 1, rec_cracha_tam = 4, )"
    R"(rec_data_ini = 6, rec_data_tam = 8, rec_hora_ini = 15, rec_hora_tam = 4, rec_equip_ini = 0, rec_equip_tam = 0, )"
    R"(rec_sentido_ini = 0, rec_sentido_tam = 0, rec_funcao_ini = 0, rec_funcao_tam = 0, formato_data = 'ddmmaaaa' )"
    R"(WHERE marca = 'LuxOrbita' AND modelo = 'LuxOrbita')";

constexpr const char* kNullIdDescription =
    "o maior id da tabela equipamentos_modelos está vazio (nulo); o modelo LuxOrbita não foi cadastrado.";
constexpr const char* kNotNumericIdDescription =
    "o maior id da tabela equipamentos_modelos não é um número inteiro; o modelo LuxOrbita não foi cadastrado.";
constexpr const char* kIdOverflowDescription =
    "o próximo id da tabela equipamentos_modelos (o maior id mais 1) não cabe no intervalo de -32768 a 32767; "
    "o modelo LuxOrbita não foi cadastrado.";

// The id that follows the highest one read, or why there is none.
DatabaseResult<std::int16_t> FollowingId(const ColumnValue& highest) {
    // Null, text that is not an optional minus followed by digits, and a result outside 16 bits
    // each get their own description. Examples: "41" gives 42, "-5" gives -4, "32766" gives 32767,
    // "32767" overflows, and "+5", " 5" and "" are not numbers.
    if (!highest) return DatabaseFailure{kNullIdDescription};
    std::string_view text = *highest;
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return DatabaseFailure{kNotNumericIdDescription};
    }
    std::int64_t value = 0;
    // After the digit check from_chars can only fail by range, and a value that fits 64 bits is
    // then held to -32769 to 32766 so that adding 1 stays within int16_t.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range || value < -32769 || value > 32766) {
        return DatabaseFailure{kIdOverflowDescription};
    }
    if (error != std::errc{} || end != text.data() + text.size()) return DatabaseFailure{kNotNumericIdDescription};
    return static_cast<std::int16_t>(value + 1);
}

// Steps 6 to 8 on the recordset of the ids, highest first: 101 for an empty table.
DatabaseResult<std::int16_t> NewModelId(DatabaseRecordset& ids) {
    // With the query ordered by id descending, the first row holds the highest id, so only that
    // row is read.
    DatabaseResult<bool> empty = ids.IsEmpty();
    if (!empty) return DatabaseFailure{empty.Error()};
    if (empty.Value()) return kFirstModelId;
    DatabaseResult<ColumnValue> highest = ids.Read("id");
    if (!highest) return DatabaseFailure{highest.Error()};
    return FollowingId(highest.Value());
}

// The flag Equipamento_LuxOrbita made 'True': inserted when missing, updated when it holds
// anything else (null included), left alone when it is 'True'.
DatabaseStatus SetDeviceFlag(DatabaseConnection& connection) {
    DatabaseResult<std::unique_ptr<DatabaseRecordset>> opened = connection.OpenQuery(kFlagQuery);
    if (!opened) return DatabaseFailure{opened.Error()};
    DatabaseRecordset& flag = *opened.Value();

    DatabaseResult<bool> atEnd = flag.AtEnd();
    if (!atEnd) return DatabaseFailure{atEnd.Error()};
    // At end on the fresh recordset means no row: the flag is missing and is inserted.
    if (atEnd.Value()) {
        if (DatabaseStatus done = connection.Execute(kFlagInsert); !done) return done;
    } else {
        DatabaseResult<ColumnValue> value = flag.Read("valor");
        if (!value) return DatabaseFailure{value.Error()};
        // The comparison is exact: null, "true" or "False" all lead to the update.
        if (value.Value() != "True") {
            if (DatabaseStatus done = connection.Execute(kFlagUpdate); !done) return done;
        }
    }
    // The recordset is closed only on this path; on an earlier return it is just destroyed with
    // its unique_ptr.
    return flag.Close();
}

}  // namespace

DatabaseResult<bool> HasConfigsTable(DatabaseConnection& connection) {
    DatabaseResult<std::unique_ptr<DatabaseRecordset>> opened = connection.OpenTables();
    if (!opened) return DatabaseFailure{opened.Error()};
    DatabaseRecordset& tables = *opened.Value();

    bool found = false;
    for (;;) {
        DatabaseResult<bool> atEnd = tables.AtEnd();
        if (!atEnd) return DatabaseFailure{atEnd.Error()};
        if (atEnd.Value()) break;
        DatabaseResult<ColumnValue> name = tables.Read("table_name");
        if (!name) return DatabaseFailure{name.Error()};
        // The match ignores ASCII case and passes over null names; the loop stops at the first
        // match, so later tables are not read.
        if (name.Value() && LowerAscii(*name.Value()) == "configs") {
            found = true;
            break;
        }
        if (DatabaseStatus moved = tables.MoveNext(); !moved) return DatabaseFailure{moved.Error()};
    }
    if (DatabaseStatus closed = tables.Close(); !closed) return DatabaseFailure{closed.Error()};
    return found;
}

void RegisterDeviceModel(DatabaseConnection& connection, OperatorMessages& messages, RunEvents& events) {
    auto report = [&messages](const std::string& description) { messages.ShowError("Erro: " + description); };

    // A failure here is shown and the run goes on to the model.
    if (DatabaseStatus done = connection.Execute(kTextModeUpdate); !done) report(done.Error());
    else events.Record(RunEvent::RegistrationStep, "Com_Texto gravado como 'False'");

    // Whether the model is registered. When that cannot be told, no row is written: an
    // INSERT could duplicate the model.
    std::unique_ptr<DatabaseRecordset> recordset;
    // Stays empty when the query or its emptiness could not be read; then neither statement is
    // chosen.
    std::optional<bool> registered;
    if (auto opened = connection.OpenQuery(kModelQuery); !opened) {
        report(opened.Error());
    } else {
        recordset = std::move(opened.Value());
        DatabaseResult<bool> empty = recordset->IsEmpty();
        if (!empty) report(empty.Error());
        else registered = !empty.Value();
    }

    std::optional<std::string> statement;
    std::string done;
    // Update path: the model query's recordset stays open until after the statement runs.
    if (registered == true) {
        statement = kModelUpdate;
        done = "modelo LuxOrbita atualizado em equipamentos_modelos";
    } else if (registered == false) {
        // Closed before the second query so that only one recordset is held; a failed close is
        // reported and the id is still looked up.
        if (DatabaseStatus closed = recordset->Close(); !closed) report(closed.Error());
        recordset.reset();
        // The new id follows the highest one. When it cannot be read, or does not fit 16
        // bits, no row is written rather than one with a made-up id.
        if (auto opened = connection.OpenQuery(kHighestIdQuery); !opened) {
            report(opened.Error());
        } else {
            recordset = std::move(opened.Value());
            DatabaseResult<std::int16_t> id = NewModelId(*recordset);
            if (!id) {
                report(id.Error());
            } else {
                statement = ModelInsertStatement(id.Value());
                done = "modelo LuxOrbita incluído em equipamentos_modelos com id " + std::to_string(id.Value());
            }
        }
    }

    // Runs at most one statement; done is journaled only when it succeeds.
    if (statement) {
        if (DatabaseStatus executed = connection.Execute(*statement); !executed) report(executed.Error());
        else events.Record(RunEvent::RegistrationStep, done);
    }
    // Whichever recordset is still held is closed here: the model query's on the update path, the
    // id query's on the insert path.
    if (recordset) {
        if (DatabaseStatus closed = recordset->Close(); !closed) report(closed.Error());
    }
}

namespace {

// Reads the settings and opens the database. The settings' clear texts and the connection
// string are wiped as soon as the database is open (or could not be): none of them lives on
// while the registration shows its messages.
// The secrets they hold are given to `secrets` first, which the run's texts from outside go
// through from then on.
bool OpenHostDatabase(const Path& directory, std::int16_t scrambleOffset, DatabaseConnection& connection,
                      RunEvents& events, SecretScrubber& secrets) {
    // Differing copies stop the run before the settings are even read.
    if (!HostDataCopiesAgree(directory, UserVirtualStore(), events)) {
        events.Record(RunEvent::RegistrationStep, "nada foi registrado: registro encerrado");
        return false;
    }
    std::optional<DatabaseSettings> settings = ReadDatabaseSettings(directory, scrambleOffset, events);
    if (!settings) return false;
    ConnectionString connectionString = BuildConnectionString(*settings, directory);
    // Registered before any text from the connection can be produced, so even Open's failure
    // description goes out scrubbed.
    AddSecrets(secrets, *settings, connectionString, connection);
    // The journal label is built now, before the settings are wiped; it names the kind and file,
    // never the server or extras.
    std::string kind = "banco " + std::string(DatabaseKindName(settings->Kind));
    if (!connectionString.databaseFile.empty()) kind += ", arquivo " + PathText(connectionString.databaseFile);
    WipeSecrets(*settings);
    const DatabaseStatus opened = connection.Open(connectionString);
    // Wiped whether or not Open succeeded, so the string lives no longer than the call.
    WipeSecrets(connectionString);
    if (!opened) {
        events.Record(RunEvent::RegistrationStep, kind + ": a conexão não pôde ser aberta: " + opened.Error());
        return false;
    }
    events.Record(RunEvent::RegistrationStep, kind + ": conexão aberta");
    return true;
}

// The reason behind a silent end, then false.
bool Ended(RunEvents& events, const std::string& reason) {
    events.Record(RunEvent::RegistrationStep, reason + ": registro encerrado");
    return false;
}

}  // namespace

bool StartRegistration(const Path& directory, std::int16_t scrambleOffset, DatabaseConnection& connection,
                       OperatorMessages& shownMessages, RunEvents& runEvents) {
    // Every text of the run goes to the journal and to the operator scrubbed: the database's
    // descriptions may quote the connection string.
    SecretScrubber secrets;
    ScrubbedEvents events(runEvents, secrets);
    ScrubbedMessages messages(shownMessages, secrets);
    // OpenHostDatabase has already journaled why it failed.
    if (!OpenHostDatabase(directory, scrambleOffset, connection, events, secrets)) return false;

    DatabaseResult<bool> hasConfigs = HasConfigsTable(connection);
    if (!hasConfigs) return Ended(events, "a lista de tabelas não pôde ser lida: " + hasConfigs.Error());
    if (hasConfigs.Value()) {
        if (DatabaseStatus flag = SetDeviceFlag(connection); !flag) {
            return Ended(events, "Equipamento_LuxOrbita não pôde ser gravado em configs: " + flag.Error());
        }
        events.Record(RunEvent::RegistrationStep, "Equipamento_LuxOrbita = 'True' em configs");
        // Its failures do not change the result: the run still closes and reports success.
        RegisterDeviceModel(connection, messages, events);
    } else {
        events.Record(RunEvent::RegistrationStep, "o banco não tem a tabela configs: nada foi gravado");
    }
    // A failed close makes the whole run fail, even after every statement succeeded.
    if (DatabaseStatus closed = connection.Close(); !closed) {
        return Ended(events, "a conexão não pôde ser fechada: " + closed.Error());
    }
    events.Record(RunEvent::RegistrationStep, "registro concluído");
    return true;
}

}  // namespace lux
