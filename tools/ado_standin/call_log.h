// The stand-in's record of every call, for the test to read: calls.txt in the stand-in's
// folder, UTF-8, one call a line, fields separated by tabs:
//   <Class>.<Member>  <argument>...  => <outcome>
// The arguments in the order of ADO's parameters, each as it came: BSTR:<text>, I4:<n>,
// I2:<n>, BOOL:<n>, missing (VT_ERROR with DISP_E_PARAMNOTFOUND), ERROR:<hex>, EMPTY, NULL,
// DISPATCH:<Class> for one of the stand-in's objects, DISPATCH for another, VT<n> else;
// by reference: BYREF followed by the value. A control character in a text is written ^XX.
// The outcome is ok, or fail:<HRESULT in hex> (80020009 for a raised error) and the
// description raised.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace ado_standin {

void RecordCall(const std::wstring& call, const DISPPARAMS& parameters, HRESULT outcome,
                const std::wstring& description);

}  // namespace ado_standin
