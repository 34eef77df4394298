// The SQLite stand-in for the host database on machines without the OLE DB providers.
//
// A Jet connection string ("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>") opens
// its database file as an SQLite database; the file must already exist, as Jet refuses a missing
// database, so it is opened read-write and never created. The SQL Server and Oracle
// providers report that they are not installed, quoting the connection string they were
// given as some providers do, password included (luxsetup scrubs it). Errors carry SQLite's
// own description.
#pragma once

#include "database_connection.h"

struct sqlite3;

namespace lux {

class SqliteConnection final : public DatabaseConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    DatabaseStatus Open(const ConnectionString& connectionString) override;
    DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenTables() override;
    DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenQuery(const std::string& query) override;
    DatabaseStatus Execute(const std::string& statement) override;
    DatabaseStatus Close() override;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace lux
