// The ADO stand-in's registration for this user, taken away after the end-to-end tests even
// when a test that had made it was ended before its own clean-up.
#pragma once

namespace lux::testrun {

// Removes ADODB.Connection and ADODB.Recordset from this user's classes, with their class
// ids, where they name a DLL called ado_standin.dll, and nothing else. True when one was.
bool RemoveLeftStandinRegistration();

}  // namespace lux::testrun
