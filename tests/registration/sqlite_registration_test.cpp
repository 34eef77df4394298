// The whole registration run against real SQLite files standing in for the host database.
#include "database_settings.h"
#include "registration_run.h"
#include "sqlite_database.h"
#include "support/recording_events.h"
#include "support/recording_messages.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace lux {
namespace {

// The CREATE TABLE statement of `table` in the host schema that the demo is built from too;
// empty when the schema lacks it (the tests then fail on the missing table).
std::string SchemaOf(std::string_view table) {
    // Reads the schema file again on each call. The trailing space in the search text keeps
    // "configs" from matching a longer name such as "configs_antigos".
    const std::string schema = test::ReadBytes(LUX_HOST_SCHEMA_FILE);
    const std::size_t start = schema.find("CREATE TABLE " + std::string(table) + " ");
    if (start == std::string::npos) return {};
    // The cut runs through the first ';' after the start, so callers can append more SQL. If no
    // ';' follows, npos + 1 wraps to 0, and the huge length makes substr take the rest of the
    // file.
    return schema.substr(start, schema.find(';', start) + 1 - start);
}

// These are namespace-scope constants built during static initialization, so the schema file is
// read before any test runs.
const std::string kModelsTable = SchemaOf("equipamentos_modelos");
// The seed rows let the tests see both effects of a run: Com_Texto goes from 'True' to 'False',
// and Outra stays as it is.
const std::string kConfigsTable = SchemaOf("configs") +
    "insert into configs values ('Com_Texto', 'True'), ('Outra', 'x');";

// These are the columns after id of the registered model, joined by "|" in the same shape Rows
// produces; each test puts the id in front. The doubled backslashes are C++ escapes, so the stored
// text has single ones.
constexpr const char* kRegisteredRow =
    "LuxOrbita|LuxOrbita|LuxOrbita\\luxport.exe /N|LuxOrbita\\luxsend.exe /N|LuxOrbita\\luxsend.exe /N R|luxsend|1|"
    "LuxOrbita\\bat_sai.txt|1|4|6|8|15|4|0|0|0|0|0|0|ddmmaaaa";

// A host folder with luxsetup's neighbours: a database file kemb.mdb built from `schema`.
class HostFolder {
public:
    // Each HostFolder owns a fresh temporary folder. sqlite3_open creates the missing kemb.mdb,
    // and one sqlite3_exec runs every statement of `schema` in turn. Failures use EXPECT, so the
    // test still goes on to its own checks.
    explicit HostFolder(const std::string& schema) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(PathString(database()).c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // sqlite3_exec fills `error` only on failure, and sqlite3_free of a null pointer does
        // nothing, so freeing it unconditionally is correct.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    std::filesystem::path database() const { return folder_ / "kemb.mdb"; }
    const std::filesystem::path& path() const { return folder_.path(); }

    // Every row of `query`, columns joined by "|", nulls as "NULL".
    std::vector<std::string> Rows(const std::string& query) const {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        // The file is opened read-only with a fresh handle for each query, so reading the result
        // back cannot change what the run wrote.
        EXPECT_EQ(sqlite3_open_v2(PathString(database()).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // A failed prepare leaves `statement` null. The loop is then skipped, and an empty vector
        // comes back next to the failed expectation.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                // SQLite renders integers as decimal text, so the row (5, 'Outro', null) becomes
                // "5|Outro|NULL".
                row += (i ? "|" : "") + std::string(text ? text : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    std::vector<std::string> Configs() const { return Rows("select nome, valor from configs order by nome"); }
    // Ordering makes the comparisons stable: configs are sorted by name and models by id, so
    // back() is the row with the highest id.
    std::vector<std::string> Models() const { return Rows("select * from equipamentos_modelos order by id"); }

    // Runs luxsetup's registration as the program does.
    bool Run(test::RecordingMessages& messages) const {
        test::RecordingEvents events;
        SqliteConnection connection;
        // Only the folder is passed, so the registration has to find kemb.mdb on its own. The
        // events are dropped, while the messages go back to the caller.
        return StartRegistration(path(), 0, connection, messages, events);
    }

private:
    static std::string PathString(const std::filesystem::path& p) { return p.string(); }
    test::TempFolder folder_;
};

TEST(SqliteRegistration, NewModelGetsTheNextIdAndTheFlagIsSet) {
    // With no models the new id is 101. With ids 12 and 57 it is 58, one above the highest.
    const std::pair<std::string, std::string> cases[] = {
        {"", "101"},
        {"insert into equipamentos_modelos (id, marca, modelo) values (12, 'A', 'B'), (57, 'C', 'D');", "58"},
    };
    for (const auto& [rows, id] : cases) {
        HostFolder host(kConfigsTable + kModelsTable + rows);
        test::RecordingMessages messages;
        EXPECT_TRUE(host.Run(messages));
        EXPECT_TRUE(messages.errors.empty());
        // The flag row is added as 'True', Com_Texto is turned to 'False', and the unrelated
        // setting is kept.
        EXPECT_EQ(host.Configs(), (std::vector<std::string>{"Com_Texto|False", "Equipamento_LuxOrbita|True", "Outra|x"}));
        EXPECT_EQ(host.Models().back(), id + "|" + kRegisteredRow);
    }
}

TEST(SqliteRegistration, ExistingModelIsUpdatedInPlaceAndASecondRunChangesNothing) {
    // Row 40 matches on brand and model, so it keeps its id and has every column rewritten,
    // including the null ones. Row 5 belongs to another model and stays as it was. The lower-case
    // 'true' flag is rewritten as 'True'.
    HostFolder host(kConfigsTable + kModelsTable +
                    "insert into configs values ('Equipamento_LuxOrbita', 'true');"
                    "insert into equipamentos_modelos (id, marca, modelo, prg_configuracao, rec_cracha_tam) values "
                    "(5, 'Outro', 'X', 'x.exe', 9), (40, 'LuxOrbita', 'LuxOrbita', 'velho.exe', 9);");
    test::RecordingMessages messages;
    ASSERT_TRUE(host.Run(messages));
    const std::vector<std::string> configs = host.Configs();
    const std::vector<std::string> models = host.Models();
    EXPECT_EQ(models, (std::vector<std::string>{"5|Outro|X|x.exe|NULL|NULL|NULL|NULL|NULL|NULL|9|NULL|NULL|NULL|NULL|"
                                                "NULL|NULL|NULL|NULL|NULL|NULL|NULL",
                                                std::string("40|") + kRegisteredRow}));
    EXPECT_EQ(configs, (std::vector<std::string>{"Com_Texto|False", "Equipamento_LuxOrbita|True", "Outra|x"}));

    // The same messages object records both runs, so the empty check below covers the second run
    // as well.
    ASSERT_TRUE(host.Run(messages));
    EXPECT_EQ(host.Configs(), configs);
    EXPECT_EQ(host.Models(), models);
    EXPECT_TRUE(messages.errors.empty());
}

TEST(SqliteRegistration, FlagStatesEndAsTrueAndComTextoIsNeverAdded) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {"Equipamento_LuxOrbita|True"}},
        {"insert into configs values ('Equipamento_LuxOrbita', 'True');", {"Equipamento_LuxOrbita|True"}},
        {"insert into configs values ('Equipamento_LuxOrbita', 'False');", {"Equipamento_LuxOrbita|True"}},
        {"insert into configs values ('Equipamento_LuxOrbita', null);", {"Equipamento_LuxOrbita|True"}},
        // the name is compared as the database compares text: 'equipamento_luxorbita' is another setting
        {"insert into configs values ('equipamento_luxorbita', 'x');",
         {"Equipamento_LuxOrbita|True", "equipamento_luxorbita|x"}},
    };
    for (const auto& [rows, expected] : cases) {
        // The bare configs schema has no seed rows, so Com_Texto never appears and the flag is the
        // only row that can result.
        HostFolder host(SchemaOf("configs") + kModelsTable + rows);
        test::RecordingMessages messages;
        EXPECT_TRUE(host.Run(messages)) << rows;
        EXPECT_EQ(host.Configs(), expected) << rows;
        EXPECT_TRUE(messages.errors.empty()) << rows;
    }
}

TEST(SqliteRegistration, TableNamesMatchInAnyCase) {
    // SQLite table names ignore case, so the lower-case queries in Rows read CONFIGS too.
    HostFolder host(std::string("create table CONFIGS (nome text, valor text);") + kModelsTable);
    test::RecordingMessages messages;
    EXPECT_TRUE(host.Run(messages));
    EXPECT_EQ(host.Configs(), std::vector<std::string>{"Equipamento_LuxOrbita|True"});
    EXPECT_EQ(host.Models().size(), 1u);
}

TEST(SqliteRegistration, WithoutConfigsNothingIsWrittenAndNothingShown) {
    // Only a table named configs counts. Comparing the file's bytes before and after shows that
    // nothing at all was written.
    HostFolder host(kModelsTable + "create table configs_antigos (nome text, valor text);");
    const std::string before = test::ReadBytes(host.database());
    test::RecordingMessages messages;
    EXPECT_TRUE(host.Run(messages));
    EXPECT_TRUE(host.Models().empty());
    EXPECT_EQ(test::ReadBytes(host.database()), before);
    EXPECT_TRUE(messages.errors.empty());
}

TEST(SqliteRegistration, UnreachableDatabaseEndsSilentlyAndCreatesNothing) {
    // No database file, and every kind of database but Access: the stand-in opens files only.
    std::vector<std::pair<std::string, std::string>> cases = {{"no database file", ""}};
    for (const DatabaseKind kind : DatabaseKinds()) {
        const std::string name(DatabaseKindName(kind));
        if (kind != DatabaseKind::Access) cases.push_back({name, "tipo_banco: " + name + "\r\nservidor: srv\r\n"});
    }
    for (const auto& [name, settings] : cases) {
        test::TempFolder folder;
        if (!settings.empty()) test::WriteBytes(folder / "dz_config.ini", settings);
        test::RecordingMessages messages;
        test::RecordingEvents events;
        SqliteConnection connection;
        EXPECT_FALSE(StartRegistration(folder.path(), 0, connection, messages, events)) << name;
        EXPECT_TRUE(messages.errors.empty()) << name;
        // This shows that a failed attempt to reach the database never leaves a new database file
        // behind.
        EXPECT_FALSE(std::filesystem::exists(folder / "kemb.mdb")) << name;
    }
}

TEST(SqliteRegistration, AProviderThatQuotesTheConnectionStringLeavesNoPasswordInTheJournal) {
    // The stand-in's SQL Server and Oracle answer with the connection string they were given.
    const std::string clear = "Segredo-Claro-123";
    const std::string scrambled = "Oculta-Decifrada-456";
    std::string digits;  // "Password=<scrambled>" as a "-x" value with the offset 0
    // Iterating a std::string skips the terminating null, so only the real characters are encoded.
    for (const unsigned char c : "User ID=ponto;Password=" + scrambled) {
        const std::string code = std::to_string(c);
        // Each byte becomes three zero-padded decimal digits: 85 gives "85", padded to "085",
        // while 101 stays "101".
        digits += std::string(3 - code.size(), '0') + code;
    }
    const struct {
        const char* name;
        std::string settings;
    } cases[] = {
        {"a clear password", "tipo_banco: sql server\r\nservidor: srv\r\nconexao: User ID=sa;PWD=" + clear + "\r\n"},
        {"a scrambled password", "tipo_banco: oracle\r\nservidor: srv\r\nconexao-x: " + digits + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::WriteBytes(folder / "dz_config.ini", c.settings);
        test::RecordingMessages messages;
        test::RecordingEvents events;
        SqliteConnection connection;
        EXPECT_FALSE(StartRegistration(folder.path(), 0, connection, messages, events));
        // This first proves that the provider's message quoting the connection string reached the
        // journal, so the absence checks below are not passing by default.
        EXPECT_TRUE(events.Mentions("não está instalado nesta máquina. [Provider=")) << "the provider quoted nothing";
        EXPECT_TRUE(events.Mentions("***"));
        EXPECT_FALSE(events.Mentions(clear));
        EXPECT_FALSE(events.Mentions(scrambled));
        // "ponto" appears only inside the scrambled value. The whole decoded value counts as one
        // secret, so even the user name is hidden.
        EXPECT_FALSE(events.Mentions("ponto"));
    }
}

TEST(SqliteRegistration, AFileThatIsNoDatabaseIsLeftAlone) {
    test::TempFolder folder;
    // A file that is not SQLite makes the run end false with no message. The byte comparison shows
    // the file was not overwritten or converted.
    test::WriteBytes(folder / "halvent.mdb", "Standard Jet DB, not SQLite");
    test::RecordingMessages messages;
    test::RecordingEvents events;
    SqliteConnection connection;
    EXPECT_FALSE(StartRegistration(folder.path(), 0, connection, messages, events));
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_EQ(test::ReadBytes(folder / "halvent.mdb"), "Standard Jet DB, not SQLite");
}

TEST(SqliteRegistration, RejectedInsertShowsOneMessageAndTheRunEnds) {
    // The NOT NULL on fabricante makes the model insert fail. Exactly one message results, made of
    // "Erro: " and SQLite's text. The configs still end as they do after a successful run.
    HostFolder host(kConfigsTable +
                    "create table equipamentos_modelos (id integer primary key, marca text, modelo text, "
                    "fabricante text not null, prg_configuracao, prg_env_dados, prg_rec_dados, "
                    "prg_nome_janela_rec_dados, buscar_diretorio_sistema, rec_nome_arquivo, rec_cracha_ini, "
                    "rec_cracha_tam, rec_data_ini, rec_data_tam, rec_hora_ini, rec_hora_tam, rec_equip_ini, "
                    "rec_equip_tam, rec_sentido_ini, rec_sentido_tam, rec_funcao_ini, rec_funcao_tam, formato_data);");
    test::RecordingMessages messages;
    EXPECT_TRUE(host.Run(messages));
    EXPECT_EQ(messages.errors,
              std::vector<std::string>{"Erro: NOT NULL constraint failed: equipamentos_modelos.fabricante"});
    EXPECT_TRUE(host.Models().empty());
    EXPECT_EQ(host.Configs(), (std::vector<std::string>{"Com_Texto|False", "Equipamento_LuxOrbita|True", "Outra|x"}));
}

TEST(SqliteRegistration, ModelTableWithoutBrandGetsNoRow) {
    HostFolder host(kConfigsTable +
                    "create table equipamentos_modelos (id integer primary key, modelo text, prg_configuracao text);"
                    "insert into equipamentos_modelos values (3, 'LuxOrbita', 'x');");
    test::RecordingMessages messages;
    EXPECT_TRUE(host.Run(messages));
    // The upper-case MARCA in SQLite's error shows how the run's SQL spells the column. The
    // existing row stays unchanged, and Com_Texto is still turned off.
    EXPECT_EQ(messages.errors, std::vector<std::string>{"Erro: no such column: MARCA"});
    EXPECT_EQ(host.Models(), std::vector<std::string>{"3|LuxOrbita|x"});
    EXPECT_EQ(host.Configs().front(), "Com_Texto|False");
}

TEST(SqliteRegistration, HighestIdAtTheLimitGetsNoRow) {
    HostFolder host(kConfigsTable + kModelsTable +
                    "insert into equipamentos_modelos (id, marca, modelo) values (32767, 'A', 'B');");
    test::RecordingMessages messages;
    EXPECT_TRUE(host.Run(messages));
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_NE(messages.errors[0].find("não cabe no intervalo de -32768 a 32767"), std::string::npos);
    EXPECT_EQ(host.Rows("select id from equipamentos_modelos"), std::vector<std::string>{"32767"});
}

}  // namespace
}  // namespace lux
