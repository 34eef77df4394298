/*
 * Tests the registration run against a scripted database that records every operation.
 * StartRegistration reads dz_config.ini, opens the connection, checks for the configs table,
 * writes the equipment flag and then calls the model registration, which turns text mode off and
 * inserts or updates the device model row. The tests compare the database's ordered log and
 * executed statements with the exact texts the host expects, and check both the messages shown and
 * the journal's registration-step events. A failure before the model registration ends the run
 * with no message and no close. Each failing model step is shown as "Erro: " plus its description
 * while the run goes on, and neither events nor shown messages may carry a password or a scrambled
 * value.
 */
#include "registration_run.h"
#include "path_text.h"
#include "recording_database.h"
#include "support/recording_events.h"
#include "support/recording_messages.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

// The texts exactly as the host expects them.
const std::string kFlagQuery = "select valor from configs where nome = 'Equipamento_LuxOrbita'";
// Run when the flag query returns no row. kFlagUpdate is run instead when a row exists but its
// value is not exactly True.
const std::string kFlagInsert = "insert into configs(nome, valor) values('Equipamento_LuxOrbita', 'True')";
const std::string kFlagUpdate = "update configs set valor = 'True' where nome = 'Equipamento_LuxOrbita'";
// Executed first in every model registration. Its failure is shown but does not stop the insert
// that follows.
const std::string kTextMode = "UPDATE CONFIGS SET VALOR = 'False' WHERE NOME = 'Com_Texto'";
const std::string kModelQuery =
    "SELECT ID FROM EQUIPAMENTOS_MODELOS WHERE MARCA = 'LuxOrbita' AND MODELO = 'LuxOrbita'";
// The first row, the highest id because of the descending order, is the base for a new model's id.
const std::string kIdsQuery = "SELECT ID FROM EQUIPAMENTOS_MODELOS ORDER BY ID DESC";

// The model insert with the given id text; only the id changes from one run to another.
std::string Insert(const std::string& id) {
    return "INSERT INTO equipamentos_modelos (id, marca, modelo, prg_configuracao, prg_env_dados, prg_rec_dados, "
           "prg_nome_janela_rec_dados, buscar_diretorio_sistema, rec_nome_arquivo, rec_cracha_ini, rec_cracha_tam, "
           "rec_data_ini, rec_data_tam, rec_hora_ini, rec_hora_tam, rec_equip_ini, rec_equip_tam, rec_sentido_ini, "
           "rec_sentido_tam, rec_funcao_ini, rec_funcao_tam, formato_data) VALUES (" +
           id +
           ", 'LuxOrbita', 'LuxOrbita', 'LuxOrbita\\luxport.exe /N', 'LuxOrbita\\luxsend.exe /N', "
           "'LuxOrbita\\luxsend.exe /N R', 'luxsend', 1, 'LuxOrbita\\bat_sai.txt', 1, 4, 6, 8, 15, 4, 0, 0, 0, 0, 0, "
           "0, 'ddmmaaaa')";
}

// Run instead of the insert when the model query returns a row. It sets the same columns as the
// insert and matches the row by brand and model rather than by id.
const std::string kModelUpdate =
    "UPDATE equipamentos_modelos SET prg_configuracao = 'LuxOrbita\\luxport.exe /N', prg_env_dados = "
    "'LuxOrbita\\luxsend.exe /N', prg_rec_dados = 'LuxOrbita\\luxsend.exe /N R',prg_nome_janela_rec_dados = "
    "'luxsend', buscar_diretorio_sistema = 1, rec_nome_arquivo = 'LuxOrbita\\bat_sai.txt', rec_cracha_ini = 1, "
    "rec_cracha_tam = 4, rec_data_ini = 6, rec_data_tam = 8, rec_hora_ini = 15, rec_hora_tam = 4, rec_equip_ini = "
    "0, rec_equip_tam = 0, rec_sentido_ini = 0, rec_sentido_tam = 0, rec_funcao_ini = 0, rec_funcao_tam = 0, "
    "formato_data = 'ddmmaaaa' WHERE marca = 'LuxOrbita' AND modelo = 'LuxOrbita'";

// A host whose flag is missing and whose model table holds the given ids, highest first.
test::RecordingDatabase Host(std::vector<ColumnValue> ids, std::vector<ColumnValue> modelRows = {}) {
    test::RecordingDatabase db;
    // An empty answer means no flag row, so the default run inserts the flag.
    db.queries[kFlagQuery] = {{}, "valor"};
    // No model rows by default, so the run takes the insert path.
    db.queries[kModelQuery] = {std::move(modelRows), "ID"};
    db.queries[kIdsQuery] = {std::move(ids), "ID"};
    return db;
}

// Without a settings file the default kind opens kemb.mdb in the test folder. The two table-name
// reads match the default two-table schema, and with no ids the new model gets id 101.
TEST(StartRegistration, NewModelRunsEveryStatementInOrder) {
    test::TempFolder folder;
    test::RecordingDatabase db = Host({});
    test::RecordingMessages messages;
    test::RecordingEvents events;
    EXPECT_TRUE(StartRegistration(folder.path(), 0, db, messages, events));

    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    // Each recordset is closed only after the statement that depends on it. The flag insert runs
    // before the flag recordset closes, and the model insert before the ids recordset closes. The
    // model recordset closes before the ids query.
    const std::vector<std::string> expected = {
        "open Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + PathText(folder.path()) + sep + "kemb.mdb",
        "tables",
        "read table_name",
        "read table_name",
        "close recordset",
        "query " + kFlagQuery,
        "execute " + kFlagInsert,
        "close recordset",
        "execute " + kTextMode,
        "query " + kModelQuery,
        "close recordset",
        "query " + kIdsQuery,
        "execute " + Insert("101"),
        "close recordset",
        "close",
    };
    EXPECT_EQ(db.log, expected);
    EXPECT_TRUE(messages.errors.empty());
}

TEST(StartRegistration, RegisteredModelIsUpdatedAndItsRecordsetClosedAfterwards) {
    test::TempFolder folder;
    // A model row holding an id marks the model as registered, so the update replaces the insert.
    // The flag reads True in a differently cased column name, so no flag statement runs.
    test::RecordingDatabase db = Host({ColumnValue{"120"}}, {ColumnValue{"7"}});
    db.queries[kFlagQuery] = {{ColumnValue{"True"}}, "VALOR"};
    test::RecordingMessages messages;
    test::RecordingEvents events;
    EXPECT_TRUE(StartRegistration(folder.path(), 0, db, messages, events));

    // Only the last five entries are compared, which places the model recordset's close after the
    // update and before the connection's close.
    const std::vector<std::string> tail(db.log.end() - 5, db.log.end());
    const std::vector<std::string> expected = {"execute " + kTextMode, "query " + kModelQuery, "execute " + kModelUpdate,
                                               "close recordset", "close"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(db.Executed(), (std::vector<std::string>{kTextMode, kModelUpdate}));
    EXPECT_TRUE(messages.errors.empty());
}

// The flag value must equal "True" exactly. Another case, a trailing space, False or null each
// cause the update, and no row at all causes the insert.
TEST(StartRegistration, FlagIsWrittenOnlyWhenItIsNotExactlyTrue) {
    const std::pair<std::vector<ColumnValue>, std::vector<std::string>> cases[] = {
        {{}, {kFlagInsert}},
        {{ColumnValue{"True"}}, {}},
        {{ColumnValue{"true"}}, {kFlagUpdate}},
        {{ColumnValue{"False"}}, {kFlagUpdate}},
        {{ColumnValue{}}, {kFlagUpdate}},  // null
        {{ColumnValue{"True "}}, {kFlagUpdate}},
    };
    for (const auto& [flagRows, flagStatements] : cases) {
        test::TempFolder folder;
        test::RecordingDatabase db = Host({});
        db.queries[kFlagQuery] = {flagRows, "valor"};
        test::RecordingMessages messages;
        test::RecordingEvents events;
        EXPECT_TRUE(StartRegistration(folder.path(), 0, db, messages, events));
        std::vector<std::string> expected = flagStatements;
        expected.push_back(kTextMode);
        expected.push_back(Insert("101"));
        // Labels each case by its flag value, with value_or giving "null" for the null value.
        EXPECT_EQ(db.Executed(), expected) << (flagRows.empty() ? "no row" : flagRows[0].value_or("null"));
    }
}

// Only a whole table name in any case counts: a longer name, a leading space or a shorter name do
// not. A null entry is passed over, and the table recordset is closed whatever the answer.
TEST(HasConfigsTable, AnyCaseOfTheNameCounts) {
    const std::pair<std::vector<ColumnValue>, bool> cases[] = {
        {{ColumnValue{"CONFIGS"}}, true},
        {{ColumnValue{"MSysObjects"}, ColumnValue{}, ColumnValue{"Configs"}}, true},
        {{ColumnValue{"configs_old"}, ColumnValue{" configs"}, ColumnValue{"config"}}, false},
        {{}, false},
    };
    for (const auto& [tables, expected] : cases) {
        test::RecordingDatabase db;
        db.tables = tables;
        DatabaseResult<bool> found = HasConfigsTable(db);
        ASSERT_TRUE(found);
        EXPECT_EQ(found.Value(), expected);
        EXPECT_EQ(db.log.back(), "close recordset");
    }
}

// A schema without configs skips both the flag and the model registration, yet the run still
// succeeds and the connection is closed.
TEST(StartRegistration, WithoutConfigsTableNothingIsWrittenAndNothingShown) {
    test::TempFolder folder;
    test::RecordingDatabase db = Host({});
    db.tables = {ColumnValue{"equipamentos_modelos"}, ColumnValue{"funcionarios"}};
    test::RecordingMessages messages;
    test::RecordingEvents events;
    EXPECT_TRUE(StartRegistration(folder.path(), 0, db, messages, events));
    EXPECT_TRUE(db.Executed().empty());
    EXPECT_EQ(db.log.back(), "close");
    EXPECT_TRUE(messages.errors.empty());
}

// The first failure outside the model registration ends the run: no message, no further
// operation, not even the close.
TEST(StartRegistration, FirstFailureBeforeTheModelEndsTheRunSilently) {
    const struct {
        const char* name;
        void (*breakIt)(test::RecordingDatabase&);
        std::string lastOperation;
    } cases[] = {
        {"open", [](test::RecordingDatabase& db) { db.openFails = "Provider cannot be found."; }, "open"},
        {"schema", [](test::RecordingDatabase& db) { db.tablesFail = "schema"; }, "tables"},
        {"flag query", [](test::RecordingDatabase& db) { db.queries[kFlagQuery].openFails = "x"; }, "query " + kFlagQuery},
        {"flag read",
         [](test::RecordingDatabase& db) { db.queries[kFlagQuery] = {{ColumnValue{"False"}}, "valor", "", "", "x"}; },
         "read valor"},
        {"flag insert", [](test::RecordingDatabase& db) { db.failingStatements[kFlagInsert] = "locked"; },
         "execute " + kFlagInsert},
        {"flag close", [](test::RecordingDatabase& db) { db.queries[kFlagQuery].closeFails = "x"; }, "close recordset"},
    };
    for (const auto& c : cases) {
        test::TempFolder folder;
        test::RecordingDatabase db = Host({});
        c.breakIt(db);
        test::RecordingMessages messages;
        test::RecordingEvents events;
        EXPECT_FALSE(StartRegistration(folder.path(), 0, db, messages, events)) << c.name;
        // Only the start of the last entry is compared, because the open entry carries the
        // connection text after "open".
        EXPECT_EQ(db.log.back().substr(0, c.lastOperation.size()), c.lastOperation) << c.name;
        EXPECT_TRUE(messages.errors.empty()) << c.name;
        // The only statement that may have run is the flag insert, and only in the case where that
        // insert is the step that fails.
        for (const std::string& statement : db.Executed()) EXPECT_EQ(statement, kFlagInsert) << c.name;
    }
}

// A value as dz_config.ini holds it scrambled ("-x"), at offset 0: each character's code in
// three digits.
std::string Scrambled(std::string_view clear) {
    std::string text;
    for (const char c : clear) {
        const std::string code = std::to_string(static_cast<unsigned char>(c));
        // Zero-pads each byte's decimal code to three digits, so 'H' becomes "072", which
        // DecodeSettingValue at offset 0 turns back into 'H'.
        text += std::string(3 - code.size(), '0') + code;
    }
    return text;
}

// Every end of the run leaves its reason among the events, and no secret of the settings
// ever reaches them, whatever failed.
TEST(StartRegistration, EveryEndLeavesItsReasonAndNeverASecret) {
    const std::string plainPassword = "Segredo-Claro-123";
    const std::string scrambledPassword = "Oculta-Decifrada-456";
    const std::string settings = "tipo_banco: sql server\r\nservidor-x: " + Scrambled("srv01") +
                                 "\r\nconexao: User ID=sa;Password=" + plainPassword + "\r\n";
    const std::string scrambledSettings = "tipo_banco: oracle\r\nservidor: ora\r\nconexao-x: " +
                                          Scrambled("User ID=x;Password=" + scrambledPassword) + "\r\n";
    const struct {
        const char* name;
        std::string settings;
        void (*breakIt)(test::RecordingDatabase&);
        std::string reason;  // a piece of the last registration step
    } cases[] = {
        {"a -x value that cannot be read, line 4", settings + "conexao-x: 12a\r\n", [](test::RecordingDatabase&) {},
         "dz_config.ini, linha 4: valor cifrado (-x) inválido: registro encerrado"},
        {"connection refused", settings, [](test::RecordingDatabase& db) { db.openFails = "Login failed for user 'sa'."; },
         "banco sql server: a conexão não pôde ser aberta: Login failed for user 'sa'."},
        {"connection refused, scrambled password", scrambledSettings,
         [](test::RecordingDatabase& db) { db.openFails = "ORA-01017"; }, "banco oracle: a conexão não pôde ser aberta: ORA-01017"},
        {"no table list", settings, [](test::RecordingDatabase& db) { db.tablesFail = "schema"; },
         "a lista de tabelas não pôde ser lida: schema: registro encerrado"},
        {"flag refused", settings, [](test::RecordingDatabase& db) { db.failingStatements[kFlagInsert] = "locked"; },
         "Equipamento_LuxOrbita não pôde ser gravado em configs: locked: registro encerrado"},
        {"no configs table", settings, [](test::RecordingDatabase& db) { db.tables = {"outra"}; },
         "registro concluído"},
        {"registered", scrambledSettings, [](test::RecordingDatabase&) {}, "registro concluído"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::WriteBytes(folder / "dz_config.ini", c.settings);
        test::RecordingDatabase db = Host({});
        c.breakIt(db);
        test::RecordingMessages messages;
        test::RecordingEvents events;
        // Shown messages go through ReportedMessages, so anything the operator is shown is checked
        // against the events as well.
        ReportedMessages reported(messages, events);
        (void)StartRegistration(folder.path(), 0, db, reported, events);
        const std::vector<std::string> steps = events.Details(RunEvent::RegistrationStep);
        ASSERT_FALSE(steps.empty());
        EXPECT_NE(steps.back().find(c.reason), std::string::npos) << steps.back();
        // Without an echoing provider no part of the connection properties may reach the events.
        // That includes the "Password=" key and the descrambled server name, whatever step failed.
        for (const std::string& secret : {plainPassword, scrambledPassword, std::string("Password="), std::string("srv01")}) {
            EXPECT_FALSE(events.Mentions(secret)) << secret;
        }
    }
}

// A provider whose descriptions quote the connection string, password and all, when the
// connection fails and in the "Erro: " of a model step: the journal and the operator get the
// description with every secret as "***", for a clear password and a scrambled one.
TEST(StartRegistration, AProvidersEchoOfTheConnectionStringReachesNoOneWithItsSecrets) {
    const std::string clearPassword = "Segredo-Claro-123";
    const std::string scrambledPassword = "Oculta-Decifrada-456";
    const std::string scrambledExtras = "User ID=ponto;Pwd='" + scrambledPassword + "'";
    const struct {
        const char* name;
        std::string settings;
        std::string echoed;  // the failed connection's description as journaled
        std::string error;   // the model step's message
    } cases[] = {
        // The clear password's value runs to the end of the text, which has no ';' after it.
        {"a clear password", "tipo_banco: sql server\r\nservidor: srv\r\nconexao: User ID=sa;Password=" + clearPassword,
         "[Provider=SQLOLEDB.1;Initial Catalog=;Data Source=srv;User ID=sa;Password=***",
         "Erro: Permissão negada [Password=***;Pwd=***;User ID=ponto;Pwd=***]"},
        // The scrambled values go whole: the server, and the properties with their password.
        {"a scrambled password", "tipo_banco: oracle\r\nservidor-x: " + Scrambled("ora-srv") +
                                     "\r\nconexao-x: " + Scrambled(scrambledExtras),
         "[Provider=OraOLEDB.Oracle.1;Persist Security Info=True;Data Source=***;***]",
         "Erro: Permissão negada [Password=***;Pwd=***;***]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs twice. Once the open fails and echoes the connection text; once the
        // connection opens and the text-mode statement fails with a description that quotes the
        // passwords.
        for (const bool connectionFails : {true, false}) {
            test::TempFolder folder;
            test::WriteBytes(folder / "dz_config.ini", c.settings + "\r\n");
            test::RecordingDatabase db = Host({});
            const std::string provider = "Invalid connection string attribute";
            if (connectionFails) {
                db.openFails = provider;
                db.openEchoes = true;
            } else {
                db.failingStatements[kTextMode] =
                    "Permissão negada [Password=" + clearPassword + ";Pwd=" + scrambledPassword + ";" + scrambledExtras + "]";
            }
            test::RecordingMessages messages;
            test::RecordingEvents events;
            ReportedMessages reported(messages, events);
            (void)StartRegistration(folder.path(), 0, db, reported, events);
            if (connectionFails) {
                const std::vector<std::string> steps = events.Details(RunEvent::RegistrationStep);
                ASSERT_FALSE(steps.empty());
                // The journaled reason is the provider's description, a space, then the echo with
                // secrets masked. In the clear case the password's value is masked to the end of
                // the text; in the scrambled case the server and the extras are each masked whole.
                EXPECT_NE(steps.back().find("a conexão não pôde ser aberta: " + provider + " " + c.echoed),
                          std::string::npos) << steps.back();
            } else {
                // In the clear case only password values are masked, so the extras keep "User
                // ID=ponto". In the scrambled case the descrambled extras are a known value and
                // are replaced whole.
                EXPECT_EQ(messages.errors, std::vector<std::string>{c.error});
                EXPECT_TRUE(events.Mentions(c.error));
            }
            for (const std::string& secret : {clearPassword, scrambledPassword, std::string("ora-srv")}) {
                EXPECT_FALSE(events.Mentions(secret)) << secret;
                for (const std::string& shown : messages.errors) EXPECT_EQ(shown.find(secret), std::string::npos);
            }
        }
    }
}

// A bad -x value stops the run before any database call, with nothing logged and no message shown.
TEST(StartRegistration, SettingsThatCannotBeReadEndTheRunBeforeTheConnection) {
    test::TempFolder folder;
    test::WriteBytes(folder / "dz_config.ini", "tipo_banco: sql server\r\nservidor-x: 1x2\r\n");
    test::RecordingDatabase db;
    test::RecordingMessages messages;
    test::RecordingEvents events;
    EXPECT_FALSE(StartRegistration(folder.path(), 0, db, messages, events));
    EXPECT_TRUE(db.log.empty());
    EXPECT_TRUE(messages.errors.empty());
}

// Each failing step of the model registration shows "Erro: " + its description and the
// run goes on; a row is inserted only when the model is known to be missing and its new
// id is known and fits.
TEST(RegisterDeviceModel, EachFailureIsShownAndNeverLeadsToAGuessedRow) {
    // A failing close of the model recordset still leads to the insert, because the model was
    // already found missing. Any failure before the highest id is known prevents the insert.
    // Messages appear in the order the steps run.
    const struct {
        const char* name;
        void (*breakIt)(test::RecordingDatabase&);
        std::vector<std::string> messages;
        std::vector<std::string> executed;
    } cases[] = {
        {"Com_Texto rejected", [](test::RecordingDatabase& db) { db.failingStatements[kTextMode] = "d1"; },
         {"Erro: d1"}, {kTextMode, Insert("101")}},
        {"model query rejected", [](test::RecordingDatabase& db) { db.queries[kModelQuery].openFails = "d2"; },
         {"Erro: d2"}, {kTextMode}},
        {"model test fails", [](test::RecordingDatabase& db) { db.queries[kModelQuery].isEmptyFails = "d3"; },
         {"Erro: d3"}, {kTextMode}},
        {"model recordset will not close", [](test::RecordingDatabase& db) { db.queries[kModelQuery].closeFails = "d4"; },
         {"Erro: d4"}, {kTextMode, Insert("101")}},
        {"ids query rejected", [](test::RecordingDatabase& db) { db.queries[kIdsQuery].openFails = "d5"; },
         {"Erro: d5"}, {kTextMode}},
        {"ids test fails", [](test::RecordingDatabase& db) { db.queries[kIdsQuery].isEmptyFails = "d6"; },
         {"Erro: d6"}, {kTextMode}},
        {"id read fails",
         [](test::RecordingDatabase& db) { db.queries[kIdsQuery] = {{ColumnValue{"5"}}, "id", "", "", "d8"}; },
         {"Erro: d8"}, {kTextMode}},
        {"insert rejected", [](test::RecordingDatabase& db) { db.failingStatements[Insert("101")] = "d11"; },
         {"Erro: d11"}, {kTextMode, Insert("101")}},
        {"ids recordset will not close", [](test::RecordingDatabase& db) { db.queries[kIdsQuery].closeFails = "d12"; },
         {"Erro: d12"}, {kTextMode, Insert("101")}},
        {"update rejected",
         [](test::RecordingDatabase& db) {
             // A model row sends the run down the update path, so its failure is shown and no
             // insert follows.
             db.queries[kModelQuery].rows = {ColumnValue{"7"}};
             db.failingStatements[kModelUpdate] = "d11";
         },
         {"Erro: d11"}, {kTextMode, kModelUpdate}},
        {"everything rejected",
         [](test::RecordingDatabase& db) {
             db.failingStatements[kTextMode] = "d1";
             db.queries[kModelQuery].closeFails = "d4";
             db.failingStatements[Insert("101")] = "d11";
             db.queries[kIdsQuery].closeFails = "d12";
         },
         {"Erro: d1", "Erro: d4", "Erro: d11", "Erro: d12"}, {kTextMode, Insert("101")}},
    };
    for (const auto& c : cases) {
        test::RecordingDatabase db = Host({});
        c.breakIt(db);
        test::RecordingMessages messages;
        test::RecordingEvents events;
        // Called directly with no flag step, so the executed list starts with the text-mode
        // statement.
        RegisterDeviceModel(db, messages, events);
        EXPECT_EQ(messages.errors, c.messages) << c.name;
        EXPECT_EQ(db.Executed(), c.executed) << c.name;
    }
}

// The new id is the highest plus one and must fit a signed 16-bit value: "-32769" still gives
// -32768, while "32767" and "-32770" are refused. The highest must be a plain whole number with no
// spaces, decimals or empty text, and a null highest has its own message.
TEST(RegisterDeviceModel, NewIdFollowsTheHighestOrIsRefused) {
    const std::string overflow =
        "Erro: o próximo id da tabela equipamentos_modelos (o maior id mais 1) não cabe no intervalo de -32768 a "
        "32767; o modelo LuxOrbita não foi cadastrado.";
    const std::string notNumber =
        "Erro: o maior id da tabela equipamentos_modelos não é um número inteiro; o modelo LuxOrbita não foi cadastrado.";
    const std::string null =
        "Erro: o maior id da tabela equipamentos_modelos está vazio (nulo); o modelo LuxOrbita não foi cadastrado.";
    const std::pair<ColumnValue, std::string> cases[] = {
        {ColumnValue{"57"}, "58"},       {ColumnValue{"0"}, "1"},          {ColumnValue{"32766"}, "32767"},
        {ColumnValue{"-5"}, "-4"},       {ColumnValue{"-32769"}, "-32768"}, {ColumnValue{"32767"}, overflow},
        {ColumnValue{"99999999999999999999"}, overflow}, {ColumnValue{"-32770"}, overflow},
        {ColumnValue{}, null},           {ColumnValue{"abc"}, notNumber},  {ColumnValue{"57.5"}, notNumber},
        {ColumnValue{""}, notNumber},    {ColumnValue{" 57"}, notNumber},  {ColumnValue{"-"}, notNumber},
    };
    for (const auto& [highest, outcome] : cases) {
        // The highest id comes first, as the query sorts in descending order; the second row "3"
        // must play no part.
        test::RecordingDatabase db = Host({highest, ColumnValue{"3"}});
        test::RecordingMessages messages;
        test::RecordingEvents events;
        RegisterDeviceModel(db, messages, events);
        const std::string label = highest.value_or("null");
        if (outcome.rfind("Erro: ", 0) == 0) {
            EXPECT_EQ(messages.errors, std::vector<std::string>{outcome}) << label;
            EXPECT_EQ(db.Executed(), std::vector<std::string>{kTextMode}) << label;
        } else {
            EXPECT_TRUE(messages.errors.empty()) << label;
            EXPECT_EQ(db.Executed(), (std::vector<std::string>{kTextMode, Insert(outcome)})) << label;
        }
        // The ids recordset is closed last, whether the row was inserted or refused.
        EXPECT_EQ(db.log.back(), "close recordset") << label;
    }
}

}  // namespace
}  // namespace lux
