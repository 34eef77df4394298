// The few database operations luxsetup needs, in the shape ADO offers them: a connection
// opened from a connection string, forward-only read-only recordsets, statements executed
// one by one. The ADO adapter (win32/) is what ships; the SQLite stand-in serves this
// machine and the tests. Every failure carries the database's own description.
#pragma once

#include "path.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace lux {

struct DatabaseFailure {
    std::string description;
};

// A value, or the failure that kept it from being produced. Nothing is thrown.
template <typename T>
class [[nodiscard]] DatabaseResult {
public:
    DatabaseResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    DatabaseResult(DatabaseFailure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& Value() { return std::get<0>(state_); }
    const T& Value() const { return std::get<0>(state_); }
    const std::string& Error() const { return std::get<1>(state_).description; }

private:
    std::variant<T, DatabaseFailure> state_;
};

using DatabaseStatus = DatabaseResult<std::monostate>;
inline DatabaseStatus Succeeded() { return std::monostate{}; }

// An OLE DB connection string, kept in its two kinds of text: the settings text, bytes in the
// Windows code page as dz_config.ini holds them (the "-x" values decoded into the same code
// page), and, for an Access database, the database file, a path joined behind that text in
// its own form (wide on Windows). The side that hands it to the provider turns each part
// into the provider's characters with the conversion of its kind; the two are never mixed.
struct ConnectionString {
    std::string settingsText;
    Path databaseFile;  // Access only; empty for the server forms
};

// A column's value in the current row: its text, or nothing for null.
using ColumnValue = std::optional<std::string>;

// A forward-only, read-only recordset, standing on its first row once open.
class DatabaseRecordset {
public:
    virtual ~DatabaseRecordset() = default;
    // EOF: past the last row.
    virtual DatabaseResult<bool> AtEnd() = 0;
    // BOF and EOF both: the query returned no row.
    virtual DatabaseResult<bool> IsEmpty() = 0;
    // The value of `column` (any case) in the current row.
    virtual DatabaseResult<ColumnValue> Read(std::string_view column) = 0;
    virtual DatabaseStatus MoveNext() = 0;
    virtual DatabaseStatus Close() = 0;
};

class DatabaseConnection {
public:
    virtual ~DatabaseConnection() = default;
    // Opens the connection: empty user name and password, unspecified options.
    virtual DatabaseStatus Open(const ConnectionString& connectionString) = 0;
    // The tables schema: one row per table, its name in column "table_name".
    virtual DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenTables() = 0;
    // A forward-only, read-only recordset on `query`.
    virtual DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenQuery(const std::string& query) = 0;
    // Runs `statement`, which takes effect at once (no transaction is held open).
    virtual DatabaseStatus Execute(const std::string& statement) = 0;
    virtual DatabaseStatus Close() = 0;
    // Settings text (the Windows code page) as this connection's descriptions would carry
    // it: UTF-8, the encoding of every failure's description. As it is, by default.
    virtual std::string ProviderText(std::string_view settingsText) const { return std::string(settingsText); }
};

}  // namespace lux
