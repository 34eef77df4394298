// A DatabaseConnection that records every operation in order and answers from a script:
// the tables it lists, the rows each query returns, and the operations that fail.
#pragma once

#include "database_connection.h"
#include "path_text.h"

#include <map>
#include <string>
#include <vector>

namespace lux::test {

// The answer to one query: the rows of a single column and, for each recordset operation, a
// failure description. An empty description lets that operation succeed.
struct ScriptedQuery {
    std::vector<ColumnValue> rows = {};  // one column, whatever its name
    std::string column = {};             // the column's name; any case matches
    // Descriptions of the operations that fail on this recordset (empty: it works).
    std::string openFails = {};
    std::string isEmptyFails = {};
    std::string readFails = {};
    std::string closeFails = {};
};

// Every call appends a line to log before deciding its answer, so a failed operation is still the
// last entry. The tests read it with log.back() to see where a run stopped.
class RecordingDatabase final : public DatabaseConnection {
public:
    std::vector<std::string> log;
    std::string openFails;
    bool openEchoes = false;
    // The default schema holds both tables the registration looks for, so a run reaches the flag
    // query unless a test replaces this list.
    std::vector<ColumnValue> tables = {ColumnValue{"equipamentos_modelos"}, ColumnValue{"configs"}};
    std::string tablesFail;
    // Keys must match the query text exactly; a query missing from the map fails with a fixed
    // description.
    std::map<std::string, ScriptedQuery> queries;          // query text -> its answer
    std::map<std::string, std::string> failingStatements;  // statement text -> description

    DatabaseStatus Open(const ConnectionString& connectionString) override {
        // The provider text and the database file's path are logged joined, which is the form the
        // tests expect for the opened connection.
        log.push_back("open " + connectionString.settingsText + PathText(connectionString.databaseFile));
        if (!openFails.empty()) {
            // A provider that quotes the connection string it was given.
            if (openEchoes) return DatabaseFailure{openFails + " [" + connectionString.settingsText + "]"};
            return DatabaseFailure{openFails};
        }
        return Succeeded();
    }
    DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenTables() override {
        log.push_back("tables");
        if (!tablesFail.empty()) return DatabaseFailure{tablesFail};
        // The table list is answered as one column named TABLE_NAME. Readers may ask for it in any
        // case, as the registration's "read table_name" entries show.
        return std::unique_ptr<DatabaseRecordset>(new Recordset(*this, {tables, "TABLE_NAME"}));
    }
    DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenQuery(const std::string& query) override {
        log.push_back("query " + query);
        const auto found = queries.find(query);
        if (found == queries.end()) return DatabaseFailure{"no answer scripted for this query"};
        if (!found->second.openFails.empty()) return DatabaseFailure{found->second.openFails};
        // The recordset takes its script by value, so later changes to queries do not reach a
        // recordset already opened.
        return std::unique_ptr<DatabaseRecordset>(new Recordset(*this, found->second));
    }
    DatabaseStatus Execute(const std::string& statement) override {
        log.push_back("execute " + statement);
        const auto found = failingStatements.find(statement);
        if (found != failingStatements.end()) return DatabaseFailure{found->second};
        return Succeeded();
    }
    DatabaseStatus Close() override {
        log.push_back("close");
        return Succeeded();
    }

    // The statements executed, in order.
    std::vector<std::string> Executed() const {
        std::vector<std::string> statements;
        for (const std::string& entry : log) {
            // Keeps only entries that begin with "execute " and strips that eight-character
            // prefix.
            if (entry.rfind("execute ", 0) == 0) statements.push_back(entry.substr(8));
        }
        return statements;
    }

private:
    class Recordset final : public DatabaseRecordset {
    public:
        Recordset(RecordingDatabase& owner, ScriptedQuery script) : owner_(owner), script_(std::move(script)) {}

        // AtEnd and MoveNext never fail and are not logged. Reading after MoveNext has passed the
        // last row fails with "no such item".
        DatabaseResult<bool> AtEnd() override { return row_ >= script_.rows.size(); }
        DatabaseResult<bool> IsEmpty() override {
            if (!script_.isEmptyFails.empty()) return DatabaseFailure{script_.isEmptyFails};
            return script_.rows.empty();
        }
        // Logs the column name as the caller gave it, before any scripted read failure or name
        // check, so a failing read still leaves its entry.
        DatabaseResult<ColumnValue> Read(std::string_view column) override {
            owner_.log.push_back("read " + std::string(column));
            if (!script_.readFails.empty()) return DatabaseFailure{script_.readFails};
            if (!SameName(column, script_.column) || row_ >= script_.rows.size()) return DatabaseFailure{"no such item"};
            return script_.rows[row_];
        }
        DatabaseStatus MoveNext() override {
            ++row_;
            return Succeeded();
        }
        DatabaseStatus Close() override {
            owner_.log.push_back("close recordset");
            if (!script_.closeFails.empty()) return DatabaseFailure{script_.closeFails};
            return Succeeded();
        }

    private:
        // Names of different length never match. Otherwise each byte pair is compared with bit
        // 0x20 set, which folds ASCII capitals to lower case, so "VALOR" matches "valor".
        static bool SameName(std::string_view a, std::string_view b) {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
            }
            return true;
        }

        // Reads and closes append to the owning database's log, so recordset operations and
        // connection operations share one ordered list.
        RecordingDatabase& owner_;
        ScriptedQuery script_;
        std::size_t row_ = 0;
    };
};

}  // namespace lux::test
