/*
 * Provides the database connection on SQLite, with descriptions in Portuguese. Open accepts only a
 * connection string whose Provider is Microsoft.Jet.OLEDB.4.0 and opens its databaseFile
 * read-write. Queries and the table list come back as SqliteRecordset objects. Each one wraps a
 * prepared statement that has already been stepped onto its first row, so AtEnd, IsEmpty and Read
 * are answered from the current row, and MoveNext steps again. Execute runs a statement to its end
 * and throws away any rows it returns.
 */
#include "sqlite_database.h"

#include "text_fields.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace lux {

namespace {

constexpr const char* kClosedDescription = "A operação não é permitida com o objeto fechado.";

bool EqualIgnoringCase(std::string_view a, std::string_view b) { return LowerAscii(a) == LowerAscii(b); }

// The value of `key` in a connection string of "key=value" pairs cut at ";".
std::optional<std::string> ConnectionProperty(std::string_view connectionString, std::string_view key) {
    // Pairs without '=' are skipped; when a key appears twice the last one wins, so
    // "Provider=A;provider=B" gives "B".
    std::optional<std::string> found;
    while (!connectionString.empty()) {
        // find returns npos for the last pair, which min turns into the text's end; the
        // remove_prefix below then empties the text and ends the loop.
        const std::size_t end = std::min(connectionString.find(';'), connectionString.size());
        const std::string_view pair = connectionString.substr(0, end);
        connectionString.remove_prefix(std::min(end + 1, connectionString.size()));
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        if (EqualIgnoringCase(TrimSpacesAndTabs(pair.substr(0, equals)), key)) {
            found = std::string(TrimSpacesAndTabs(pair.substr(equals + 1)));
        }
    }
    return found;
}

// A null handle means sqlite3_open_v2 could not even allocate one, so there is no error message to
// read from it.
DatabaseFailure Failure(sqlite3* db) { return DatabaseFailure{db ? sqlite3_errmsg(db) : "out of memory"}; }

class SqliteRecordset final : public DatabaseRecordset {
public:
    SqliteRecordset(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    ~SqliteRecordset() override { sqlite3_finalize(statement_); }
    SqliteRecordset(const SqliteRecordset&) = delete;
    SqliteRecordset& operator=(const SqliteRecordset&) = delete;

    // Moves onto the first row, as an open recordset stands there.
    DatabaseStatus Start() {
        // Remembers whether the very first step already reached the end, which is how IsEmpty
        // answers later on.
        DatabaseStatus stepped = Step();
        if (stepped) empty_ = atEnd_;
        return stepped;
    }

    DatabaseResult<bool> AtEnd() override {
        if (!statement_) return DatabaseFailure{kClosedDescription};
        return atEnd_;
    }
    DatabaseResult<bool> IsEmpty() override {
        if (!statement_) return DatabaseFailure{kClosedDescription};
        return empty_;
    }
    DatabaseResult<ColumnValue> Read(std::string_view column) override {
        if (!statement_) return DatabaseFailure{kClosedDescription};
        if (atEnd_) return DatabaseFailure{"Não há registro atual: o fim dos registros foi alcançado."};
        const int count = sqlite3_column_count(statement_);
        for (int i = 0; i < count; ++i) {
            if (!EqualIgnoringCase(sqlite3_column_name(statement_, i), column)) continue;
            // A NULL column comes back as a default ColumnValue; any other type is read as its
            // text.
            if (sqlite3_column_type(statement_, i) == SQLITE_NULL) return ColumnValue{};
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, i));
            if (!text) return Failure(db_);
            // The byte count is read after the text conversion, so it is the length of the UTF-8
            // text just returned.
            return ColumnValue{std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, i)))};
        }
        return DatabaseFailure{"A coluna " + std::string(column) + " não faz parte do resultado da consulta."};
    }
    DatabaseStatus MoveNext() override {
        if (!statement_) return DatabaseFailure{kClosedDescription};
        if (atEnd_) return DatabaseFailure{"Não há registro atual: o fim dos registros foi alcançado."};
        return Step();
    }
    DatabaseStatus Close() override {
        if (!statement_) return DatabaseFailure{kClosedDescription};
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        return Succeeded();
    }

private:
    DatabaseStatus Step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) {
            atEnd_ = false;
            return Succeeded();
        }
        // Any result other than a row marks the end, so after a failed step MoveNext refuses to go
        // on.
        atEnd_ = true;
        if (result == SQLITE_DONE) return Succeeded();
        return Failure(db_);
    }

    sqlite3* db_;
    sqlite3_stmt* statement_;
    // Both flags start true, so a recordset that has not been started looks empty and at its end.
    bool atEnd_ = true;
    bool empty_ = true;
};

DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenRecordset(sqlite3* db, const std::string& query) {
    if (!db) return DatabaseFailure{kClosedDescription};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), static_cast<int>(query.size()), &statement, nullptr) != SQLITE_OK) {
        return Failure(db);
    }
    // A query that prepares without error but holds only spaces or comments yields no statement.
    if (!statement) return DatabaseFailure{"A consulta está vazia."};
    auto recordset = std::make_unique<SqliteRecordset>(db, statement);
    // On failure the recordset is destroyed here, which finalizes its statement.
    if (DatabaseStatus started = recordset->Start(); !started) return DatabaseFailure{started.Error()};
    return std::unique_ptr<DatabaseRecordset>(std::move(recordset));
}

}  // namespace

SqliteConnection::~SqliteConnection() {
    if (db_) sqlite3_close_v2(db_);
}

DatabaseStatus SqliteConnection::Open(const ConnectionString& connectionString) {
    if (db_) return DatabaseFailure{"A operação não é permitida com o objeto aberto."};
    const std::optional<std::string> provider = ConnectionProperty(connectionString.settingsText, "Provider");
    if (!provider) return DatabaseFailure{"A cadeia de conexão não informa o provedor."};
    // Any other provider is refused with the whole settings text quoted, which may include the
    // password; the scrubbing is there for texts like this one.
    if (!EqualIgnoringCase(*provider, "Microsoft.Jet.OLEDB.4.0")) {
        // As some providers answer: the connection string they were given, quoted whole.
        return DatabaseFailure{"O provedor " + *provider + " não está instalado nesta máquina. [" +
                               connectionString.settingsText + "]"};
    }
    const std::string& file = connectionString.databaseFile.native();
    if (file.empty()) return DatabaseFailure{"A cadeia de conexão não informa o arquivo do banco de dados."};

    sqlite3* db = nullptr;
    // Read-write, never created: a missing database file is an error, as with Jet.
    const int result = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (result != SQLITE_OK) {
        DatabaseFailure failure = Failure(db);
        // SQLite may return a handle even when opening fails; it is closed here and not kept in
        // db_.
        sqlite3_close_v2(db);
        return failure;
    }
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    return Succeeded();
}

DatabaseResult<std::unique_ptr<DatabaseRecordset>> SqliteConnection::OpenTables() {
    // Lists tables and views under the column name table_name, sorted, for the check that looks
    // for configs.
    return OpenRecordset(db_,
                         "SELECT name AS table_name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name");
}

DatabaseResult<std::unique_ptr<DatabaseRecordset>> SqliteConnection::OpenQuery(const std::string& query) {
    return OpenRecordset(db_, query);
}

DatabaseStatus SqliteConnection::Execute(const std::string& statement) {
    if (!db_) return DatabaseFailure{kClosedDescription};
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db_, statement.c_str(), static_cast<int>(statement.size()), &prepared, nullptr) != SQLITE_OK) {
        return Failure(db_);
    }
    int result = SQLITE_DONE;
    // Steps through and discards any rows; an empty statement leaves the result at SQLITE_DONE and
    // counts as success.
    while (prepared && (result = sqlite3_step(prepared)) == SQLITE_ROW) {
    }
    // The description belongs to the failed step; read it before finalize resets it.
    std::optional<DatabaseFailure> failure;
    if (result != SQLITE_DONE) failure = Failure(db_);
    sqlite3_finalize(prepared);
    if (failure) return *failure;
    return Succeeded();
}

DatabaseStatus SqliteConnection::Close() {
    if (!db_) return DatabaseFailure{kClosedDescription};
    // After this db_ is null, so any further call reports that the object is closed and the
    // destructor does nothing.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return Succeeded();
}

}  // namespace lux
