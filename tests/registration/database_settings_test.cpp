/*
 * Tests the reading of the database settings file dz_config.ini and the connection string built
 * from it. GetSettingField splits a line into numbered fields. DecodeSettingValue turns groups of
 * three digits, minus an offset, into bytes, and ScrambleOffsetSetting takes that offset from an
 * environment text or falls back to the built-in one. ReadDatabaseSettings applies each known key
 * of the file in order over defaults that depend on whether the host program file is present.
 * BuildConnectionString turns the result into a provider text and, for the file-based kind, the
 * path of the first database file found.
 */
#include "database_settings.h"
#include "path_text.h"
#include "scramble_offset.h"
#include "support/test_files.h"
#include "text_fields.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace lux {
namespace {

// The platform's preferred path separator as a one-character string, so expected paths are built
// the same way the code under test builds them on each platform.
const std::string kSep(1, static_cast<char>(std::filesystem::path::preferred_separator));

// Fields are numbered from 1. A field number of zero, a negative one, or one past the last
// separator gives an empty string, and an empty field before or after a separator stays empty
// rather than being skipped.
TEST(GetSettingField, FieldPastTheLastSeparatorIsEmpty) {
    const struct {
        const char* text;
        std::int16_t field;
        const char* expected;
    } cases[] = {
        {"tipo_banco:access", 1, "tipo_banco"}, {"tipo_banco:access", 2, "access"},
        {"servidor", 1, "servidor"},            {"servidor", 2, ""},
        {"a:b", 3, ""},                         {"a:b:c", 2, "b"},
        {"a:b:c", 3, "c"},                      {"a:b:c", 4, ""},
        {"a:b", 0, ""},                         {"a:b", -1, ""},
        {":x", 1, ""},                          {"x:", 2, ""},
        {"", 1, ""},                            {"base1;base2", 1, "base1"},
    };
    for (const auto& c : cases) {
        // The separator is chosen per case: a semicolon for the database-list text, a colon
        // otherwise, so field 1 of "base1;base2" is "base1".
        const char separator = std::string_view(c.text).find(';') != std::string_view::npos ? ';' : ':';
        EXPECT_EQ(GetSettingField(c.text, c.field, separator), c.expected) << c.text << " field " << c.field;
    }
}

// Each group of three digits is read as a number minus the offset. With offset 100, 172 gives 72
// and 205 gives 105, which the cases expect as "Hi"; with offset -10, 062 plus 10 gives 72 as
// well. A trailing incomplete group is dropped, so "072x" still gives "H". A group that is not a
// whole number, or whose result falls outside 0 to 255, empties the whole result.
TEST(DecodeSettingValue, TakesTheOffsetOffEachGroupOfThree) {
    const struct {
        const char* text;
        std::int16_t offset;
        std::optional<std::string> expected;
    } cases[] = {
        {"072105", 0, "Hi"},
        {"172205", 100, "Hi"},
        {"062095", -10, "Hi"},
        {"1722051", 100, "Hi"},  // a seventh digit is ignored
        {"17220512", 100, "Hi"},
        {"", 100, ""},
        {"1", 100, ""},
        {"17", 100, ""},
        {" 72", 0, "H"},       // a group reads as a whole number: spaces around digits
        {"000", 0, std::string(1, '\0')},
        {"355", 100, std::string(1, '\xff')},
        {"1a2", 0, std::nullopt},  // not a number: the run ends
        {"-12", 0, std::nullopt},
        {"256", 0, std::nullopt},  // outside the 8-bit code page
        {"099", 100, std::nullopt},
        {"999", -32768, std::nullopt},
        {"072x", 0, "H"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeSettingValue(c.text, c.offset), c.expected) << '"' << c.text << "\" offset " << c.offset;
    }
}

// A null, empty or blank environment text falls back to the built-in offset. Any other text must
// be a whole decimal number in the signed 16-bit range, with optional surrounding spaces and at
// most one sign directly before the digits; otherwise no offset is returned at all.
TEST(ScrambleOffsetSetting, EnvironmentOverridesTheBuiltInOffset) {
    EXPECT_EQ(ScrambleOffsetSetting(nullptr), BuiltInScrambleOffset());
    EXPECT_EQ(ScrambleOffsetSetting(""), BuiltInScrambleOffset());
    EXPECT_EQ(ScrambleOffsetSetting("  "), BuiltInScrambleOffset());
    const std::pair<const char*, std::optional<std::int16_t>> cases[] = {
        {"250", 250},       {" 17 ", 17},        {"-7", -7},          {"+7", 7},
        {"32767", 32767},   {"-32768", -32768},  {"32768", std::nullopt}, {"-32769", std::nullopt},
        {"abc", std::nullopt}, {"1.5", std::nullopt}, {"- 7", std::nullopt}, {"-", std::nullopt},
        {"0x10", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ScrambleOffsetSetting(text), expected) << text;
}

// A settings file's lines, and the settings that result from them with offset 100.
struct SettingsCase {
    std::string lines;
    DatabaseSettings expected;
};

// Builds expected settings with the given kind and texts. DeadConnection and DateFormat stay at
// their defaults unless set afterwards, as they are for stored below.
DatabaseSettings With(DatabaseKind kind, std::string server = "", std::string names = "", std::string extras = "") {
    DatabaseSettings settings;
    settings.Kind = kind;
    settings.Server = std::move(server);
    settings.DatabaseNames = std::move(names);
    settings.ConnectionExtras = std::move(extras);
    return settings;
}

// Compares field by field, so a failure names the field and echoes the settings lines that
// produced it.
void ExpectSameSettings(const DatabaseSettings& actual, const DatabaseSettings& expected, const std::string& lines) {
    EXPECT_EQ(actual.Kind, expected.Kind) << lines;
    EXPECT_EQ(actual.Server, expected.Server) << lines;
    EXPECT_EQ(actual.DatabaseNames, expected.DatabaseNames) << lines;
    EXPECT_EQ(actual.ConnectionExtras, expected.ConnectionExtras) << lines;
    EXPECT_EQ(actual.DeadConnection, expected.DeadConnection) << lines;
    EXPECT_EQ(actual.DateFormat, expected.DateFormat) << lines;
}

// Keys are trimmed of spaces and matched in any case, and later entries overwrite earlier ones. An
// unknown kind name such as "sqlserver", or one with doubled inner spaces, leaves the kind as it
// was. Plain server values are lowered and cut at a second colon, so "host:1521/base" gives
// "host". A key with no colon sets its field to empty.
TEST(ReadDatabaseSettings, AppliesEachEntryInFileOrder) {
    using K = DatabaseKind;
    // The expected result of the bare carriage-return case. conexao_morto and formato_data keep
    // their case as written, unlike the plain server value.
    DatabaseSettings stored = With(K::Access);
    stored.DeadConnection = "Sim";
    stored.DateFormat = "dd/MM/yyyy";
    const SettingsCase cases[] = {
        {"tipo_banco: SQL Server\r\nservidor: SRV01\\INST\r\nnomes_bancos: base1;base2\r\nconexao: Connect Timeout=30\r\n",
         With(K::SqlServer, "srv01\\inst", "base1;base2", "Connect Timeout=30")},
        {"TIPO_BANCO : Oracle \r\n", With(K::Oracle)},
        {"tipo_banco: sqlserver\r\n", With(K::Access)},
        {"tipo_banco: oracle\r\ntipo_banco: sql  server\r\n", With(K::Oracle)},
        {"tipo_banco: oracle\r\ntipo_banco: access\r\n", With(K::Access)},
        {"# servidor: x\r\n", With(K::Access)},
        {" # servidor: x\r\n", With(K::Access)},
        {"servidor: host:1521/base\r\n", With(K::Access, "host")},
        {"servidor: x\r\nservidor\r\n", With(K::Access, "")},
        {"\tservidor: x\r\n", With(K::Access)},  // only spaces are trimmed from the key
        {"  Servidor  :  Banco01  \n", With(K::Access, "banco01")},
        {"conexao_morto: Sim\rformato_data: dd/MM/yyyy\r", stored},
        // "-x" values are descrambled, kept in their case, and share the field with the plain key
        {"servidor-x: 172205\r\n", With(K::Access, "Hi")},
        {"servidor-x: 172205\r\nservidor: ABC\r\n", With(K::Access, "abc")},
        {"servidor: ABC\r\nservidor-x: 172205\r\n", With(K::Access, "Hi")},
        {"conexao: a=1\r\nconexao-x:  1722051  \r\n", With(K::Access, "", "", "Hi")},
        {"outra: 1\r\n\r\nnomes_bancos: folha\r\n", With(K::Access, "", "folha")},
    };
    // One folder serves every case because each write replaces the file. Offset 100 makes "172205"
    // read as "Hi" and "1722051" drop its seventh digit in the -x cases.
    test::TempFolder folder;
    for (const auto& c : cases) {
        test::WriteBytes(folder / "dz_config.ini", c.lines);
        const std::optional<DatabaseSettings> settings = ReadDatabaseSettings(folder.path(), 100);
        ASSERT_TRUE(settings) << c.lines;
        ExpectSameSettings(*settings, c.expected, c.lines);
    }
}

// An uppercased name with surrounding spaces, after another kind's entry, must still select the
// kind. Every kind's name must be unique and already lower case, and every kind must give a
// non-empty connection text of its own, so adding a kind without its own connection form fails
// here.
TEST(ReadDatabaseSettings, EveryKindIsReadByItsNameInAnyCaseAndBuildsItsOwnConnection) {
    // The host writes "tipo_banco" as a person typed it: capitals and spaces around it.
    std::set<std::string> names;
    std::set<std::string> connections;
    for (const DatabaseKind kind : DatabaseKinds()) {
        const std::string name(DatabaseKindName(kind));
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "two kinds of one name";
        EXPECT_EQ(name, LowerAscii(name)) << "the setting's value is compared in lower case";
        std::string typed = name;
        for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Another kind first: the later entry wins.
        const std::string other(DatabaseKindName(kind == DatabaseKinds().front() ? DatabaseKinds().back()
                                                                                 : DatabaseKinds().front()));
        test::TempFolder folder;
        test::WriteBytes(folder / "dz_config.ini", "tipo_banco: " + other + "\r\ntipo_banco:  " + typed +
                                                       " \r\nservidor: srv\r\nconexao: Timeout=5\r\n");
        const std::optional<DatabaseSettings> settings = ReadDatabaseSettings(folder.path(), 0);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->Kind, kind);
        const ConnectionString connection = BuildConnectionString(*settings, folder.path());
        EXPECT_FALSE(connection.settingsText.empty());
        EXPECT_TRUE(connections.insert(connection.settingsText).second) << "the same connection as another kind";
    }
}

// Without a settings file the catalog list is empty, unless the host program file exists, in which
// case it defaults to "quadrivel". An explicit empty nomes_bancos entry then brings it back to
// empty.
TEST(ReadDatabaseSettings, HostProgramGivesTheDefaultCatalogUnlessTheFileNamesOne) {
    test::TempFolder folder;
    ASSERT_EQ(ReadDatabaseSettings(folder.path(), 0)->DatabaseNames, "");
    test::WriteBytes(folder / "velorin.exe", "");
    ASSERT_EQ(ReadDatabaseSettings(folder.path(), 0)->DatabaseNames, "quadrivel");
    test::WriteBytes(folder / "dz_config.ini", "nomes_bancos:\r\n");
    ASSERT_EQ(ReadDatabaseSettings(folder.path(), 0)->DatabaseNames, "");
}

// With offset 100, "17a" is not a number, and "099" and "999" fall outside a byte. Each makes the
// whole read fail, even after a valid kind line.
TEST(ReadDatabaseSettings, AValueThatCannotBeDescrambledEndsTheRead) {
    test::TempFolder folder;
    for (const char* lines : {"servidor-x: 17a\r\n", "conexao-x: 099\r\n", "tipo_banco: oracle\r\nservidor-x: 999\r\n"}) {
        test::WriteBytes(folder / "dz_config.ini", lines);
        EXPECT_FALSE(ReadDatabaseSettings(folder.path(), 100)) << lines;
    }
}

// A missing file gives defaults, as the catalog test shows, but a folder in the file's place
// cannot be read and must end the read with no settings.
TEST(ReadDatabaseSettings, ASettingsFileThatCannotBeReadEndsTheRead) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "dz_config.ini");
    EXPECT_FALSE(ReadDatabaseSettings(folder.path(), 0));
}

// The default kind is read with offset 0 from a folder holding only the listed files. The cases
// rank kemb.dat first, then halvent.dat, then halvent.mdb, and name kemb.mdb when none of these
// exists, even when kemb.mdb itself is absent.
TEST(BuildConnectionString, AccessTakesTheFirstDatabaseFileFound) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"velorin.exe", "kemb.mdb"}, "kemb.mdb"},
        {{"kemb.dat", "halvent.mdb"}, "kemb.dat"},
        {{"halvent.dat", "halvent.mdb"}, "halvent.dat"},
        {{"halvent.mdb", "kemb.mdb"}, "halvent.mdb"},
        {{"kemb.dat", "halvent.dat", "halvent.mdb"}, "kemb.dat"},
        {{}, "kemb.mdb"},
    };
    for (const auto& [files, dataSource] : cases) {
        test::TempFolder folder;
        for (const std::string& file : files) test::WriteBytes(folder / file, "");
        const DatabaseSettings settings = *ReadDatabaseSettings(folder.path(), 0);
        const ConnectionString connection = BuildConnectionString(settings, folder.path());
        // The provider text stops at "Data Source=", and the file path is kept apart in
        // databaseFile as the folder joined with the chosen name.
        EXPECT_EQ(connection.settingsText, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") << dataSource;
        EXPECT_EQ(PathText(connection.databaseFile), PathText(folder.path()) + kSep + dataSource) << dataSource;
    }
}

// The root's text already ends in a separator. The expected file text is that root text followed
// by one more separator and the default file name, so the join neither drops the root's separator
// nor strips it.
TEST(BuildConnectionString, ADriveRootKeepsItsSeparator) {
    const std::filesystem::path root = std::filesystem::temp_directory_path().root_path();
    ASSERT_EQ(PathText(root).back(), kSep.back());
    DatabaseSettings settings;
    EXPECT_EQ(PathText(BuildConnectionString(settings, root).databaseFile), PathText(root) + kSep + "kemb.mdb");
}

// The server kinds take the first name of nomes_bancos as Initial Catalog, or the host default
// when none is given. They lower the server into Data Source and append conexao after a semicolon
// that stays even when conexao is empty. databaseFile stays empty even though a database file
// exists in the folder.
TEST(BuildConnectionString, ServerFormsEndInTheExtrasBehindASemicolon) {
    const std::pair<std::string, std::string> cases[] = {
        {"tipo_banco: SQL Server\r\nservidor: SRV01\\INST\r\nnomes_bancos: base1;base2\r\nconexao: Connect Timeout=30\r\n",
         "Provider=SQLOLEDB.1;Initial Catalog=base1;Data Source=srv01\\inst;Connect Timeout=30"},
        {"tipo_banco: SQL Server\r\nservidor: SRV01\\INST\r\nnomes_bancos: base1;base2\r\n",
         "Provider=SQLOLEDB.1;Initial Catalog=base1;Data Source=srv01\\inst;"},
        {"tipo_banco: sql server\r\nservidor: srv\r\n", "Provider=SQLOLEDB.1;Initial Catalog=quadrivel;Data Source=srv;"},
        {"tipo_banco: oracle\r\nservidor: ORA1\r\nnomes_bancos: b\r\nconexao: User ID=ponto;Password=x\r\n",
         "Provider=OraOLEDB.Oracle.1;Persist Security Info=True;Data Source=ora1;User ID=ponto;Password=x"},
        {"tipo_banco: oracle\r\n", "Provider=OraOLEDB.Oracle.1;Persist Security Info=True;Data Source=;"},
        // Code-page bytes (\xC7 is Ç, \xE3 is ã in Windows-1252) reach the string as the file holds them.
        {"tipo_banco: sql server\r\nservidor: SERVI\xC7O\r\nnomes_bancos: Gest\xE3o\r\nconexao: Password=p\xE9\r\n",
         "Provider=SQLOLEDB.1;Initial Catalog=Gest\xE3o;Data Source=servi\xC7o;Password=p\xE9"},
    };
    for (const auto& [lines, expected] : cases) {
        test::TempFolder folder;
        test::WriteBytes(folder / "velorin.exe", "");
        test::WriteBytes(folder / "kemb.dat", "");  // not used by the server forms
        test::WriteBytes(folder / "dz_config.ini", lines);
        // In the code-page case only ASCII letters are lowered: byte \xC7 stays as it is while the
        // server's capitals fall, and the catalog and extras keep their case.
        const ConnectionString connection = BuildConnectionString(*ReadDatabaseSettings(folder.path(), 0), folder.path());
        EXPECT_EQ(connection.settingsText, expected) << lines;
        EXPECT_TRUE(connection.databaseFile.empty()) << lines;
    }
}

}  // namespace
}  // namespace lux
