// The fixture the test writes for the ADO stand-in: the tables the schema lists, the rows
// each query answers with, and the failures to raise. The stand-in has no SQL: a query is
// answered only when the fixture holds its text exactly, and statements are recorded, not
// applied.
//
// The fixture is UTF-8 text, one entry a line, fields separated by tabs:
//   table         <name>                                listed by OpenSchema(adSchemaTables)
//   open-fails    <description>                         Connection.Open raises it
//   open-echoes   <description>                         Connection.Open raises it followed by
//                                                       " [<the connection string>]", as a provider
//                                                       that quotes what it was given
//   query         <text>  <column>...                   a query's answer; its rows follow
//   row           <value>...                            one row of the query above
//   query-fails   <text>  <description>                 Recordset.Open of <text> raises it
//   execute-fails <text>  <description>                 Connection.Execute of <text> raises it
// A value is BSTR:<text>, I4:<n>, I2:<n>, DECIMAL:<n> (a whole number, as an Oracle NUMBER
// comes) or NULL.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ado_standin {

struct FixtureValue {
    VARTYPE type = VT_NULL;
    std::wstring text;  // the text of a BSTR, the digits of a number
};

struct QueryAnswer {
    std::vector<std::wstring> columns;
    std::vector<std::vector<FixtureValue>> rows;
    std::optional<std::wstring> failure;
};

struct Fixture {
    std::vector<std::wstring> tables;
    std::optional<std::wstring> openFailure;
    bool openEchoes = false;  // the failure quotes the connection string
    std::map<std::wstring, QueryAnswer> queries;
    std::map<std::wstring, std::wstring> executeFailures;
};

// The folder of the fixture and of the call log: the environment variable ADO_STANDIN_FOLDER.
std::wstring StandinFolder();

// The fixture in StandinFolder(), read once per process; nothing when there is none.
const Fixture* TheFixture();

// The value as a VARIANT (the caller clears it).
VARIANT ToVariant(const FixtureValue& value);

}  // namespace ado_standin
