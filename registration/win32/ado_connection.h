// The host database through ActiveX Data Objects: "ADODB.Connection" and "ADODB.Recordset"
// called late-bound through IDispatch, with the arguments the host's providers (Jet 4.0,
// SQL Server, Oracle) are used with. The connection string reaches the provider with the
// settings text read in the Windows ANSI code page. Failures carry the description ADO and
// the provider give. COM must be initialised on the calling thread.
#pragma once

#include "database_connection.h"

struct IDispatch;

namespace lux {

class AdoConnection final : public DatabaseConnection {
public:
    AdoConnection() = default;
    ~AdoConnection() override;
    AdoConnection(const AdoConnection&) = delete;
    AdoConnection& operator=(const AdoConnection&) = delete;

    // Connection.Open(connectionString, "", "", adConnectUnspecified)
    DatabaseStatus Open(const ConnectionString& connectionString) override;
    // Connection.OpenSchema(adSchemaTables)
    DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenTables() override;
    // Recordset.Open(query, connection, adOpenForwardOnly, adLockReadOnly, -1)
    DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenQuery(const std::string& query) override;
    // Connection.Execute(statement, , -1); the recordset it returns is released unread
    DatabaseStatus Execute(const std::string& statement) override;
    DatabaseStatus Close() override;
    // The settings text as the provider gets it (through the ANSI code page) and its
    // descriptions come back (UTF-16, made UTF-8).
    std::string ProviderText(std::string_view settingsText) const override;

private:
    IDispatch* connection_ = nullptr;
};

}  // namespace lux
