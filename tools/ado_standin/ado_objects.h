// The stand-in's ADO objects: Connection (Open, OpenSchema, Execute, Close) and Recordset
// (Open, BOF, EOF, Fields, MoveNext, Close), with Fields.Item and Field.Value, each member
// taking the parameters of ADO's published interface. A recordset is forward-only and reads
// the rows the fixture gives for its query.
#pragma once

#include <windows.h>
#include <oleauto.h>

namespace ado_standin {

// A new object with one reference, for the class factory.
IDispatch* NewConnection();
IDispatch* NewRecordset();

}  // namespace ado_standin
