// The host's database settings file dz_config.ini, the descrambling of its "-x" values,
// and the OLE DB connection string luxsetup opens.
//
// luxsetup runs from the host program's folder. That folder is used as the system reports
// it, without a trailing separator (a drive root keeps its own), and every file name is
// appended with a separator of its own in front: folder + "\dz_config.ini" on Windows.
// dz_config.ini and the Access file are the ones the host uses: a virtualized host's
// VirtualStore copy when there is one (virtual_store.h).
#pragma once

#include "database_connection.h"
#include "path.h"
#include "run_events.h"
#include "virtual_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lux {

enum class DatabaseKind : std::uint8_t {
    Access = 0,     // Microsoft Jet 4.0, an Access database file beside luxsetup
    SqlServer = 1,  // SQL Server OLE DB provider
    Oracle = 2,     // Oracle OLE DB provider
};

struct DatabaseSettings {
    std::string DatabaseNames;  // catalog names separated by ";"; SQL Server uses the first
    DatabaseKind Kind = DatabaseKind::Access;
    std::string Server;            // data source of SQL Server and Oracle
    std::string ConnectionExtras;  // appended verbatim behind a ";" (the host's own settings)
    std::string DeadConnection;    // "conexao_morto": kept, not used by the registration
    std::string DateFormat;        // "formato_data": kept, not used by the registration
    // Whether Server and ConnectionExtras came from "-x" lines (their clear texts are secrets).
    bool ServerScrambled = false;
    bool ConnectionExtrasScrambled = false;
};

inline constexpr std::string_view kDatabaseSettingsFileName = "dz_config.ini";
inline constexpr std::string_view kHostProgramFileName = "velorin.exe";
inline constexpr std::string_view kDefaultCatalogName = "quadrivel";

// Field `fieldNumber` (counted from 1) of `text` cut at `separator`. A field past the last
// separator is empty (field 2 of "servidor" is ""), and so is a field number below 1.
std::string GetSettingField(std::string_view text, std::int16_t fieldNumber, char separator);

// The clear text of a "-x" value: each group of three characters is read as a whole number,
// `scrambleOffset` is taken off, and the result is one character code (0 to 255). One or two
// characters left over are ignored. Nothing when a group is not a number or its code falls
// outside 0 to 255. Clear texts are secrets: never print or log them.
std::optional<std::string> DecodeSettingValue(std::string_view text, std::int16_t scrambleOffset);

// The settings of the host in `directory`: "quadrivel" as catalog when velorin.exe lies
// there, then every entry of dz_config.ini in file order (a missing file changes nothing).
// Nothing when the file exists but cannot be read, or a "-x" value cannot be descrambled.
std::optional<DatabaseSettings> ReadDatabaseSettings(const Path& directory,
                                                     std::int16_t scrambleOffset);
// The same, telling `events` why the settings are missing or cannot be used (the file and
// the line, never a value).
std::optional<DatabaseSettings> ReadDatabaseSettings(const Path& directory, std::int16_t scrambleOffset,
                                                     RunEvents& events);

// The connection string for `settings`. For Access, the data source is the first of
// kemb.dat, halvent.dat, halvent.mdb found in `directory`, else kemb.mdb: the settings text
// ends in "Data Source=" and the file follows. The SQL Server and Oracle forms are settings
// text alone and end in ";" + ConnectionExtras, also when the extras are empty.
// The result may carry a password: never print or log it.
ConnectionString BuildConnectionString(const DatabaseSettings& settings, const Path& directory);

// The kind's "tipo_banco" value in lower case, for the journal.
std::string_view DatabaseKindName(DatabaseKind kind);

// Every kind of database luxsetup knows, in the order of their rows.
std::vector<DatabaseKind> DatabaseKinds();

// The host file `name` in `directory`: the folder's text, one separator, the name.
Path HostFilePath(const Path& directory, std::string_view name);

// True when no file the registration reads from `directory` (dz_config.ini and the Access
// files) has VirtualStore copies (virtual_store.h) that differ. Tells `events` which copy of
// each file is used and, for copies that differ, the reason with their paths.
bool HostDataCopiesAgree(const Path& directory, const VirtualStore& store, RunEvents& events);

}  // namespace lux
