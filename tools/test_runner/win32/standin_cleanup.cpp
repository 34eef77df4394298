// Reads HKEY_CURRENT_USER\Software\Classes\<ProgID>\CLSID and the class's InprocServer32.
#include "standin_cleanup.h"

#include <windows.h>

#include <string>

namespace lux::testrun {

namespace {

// Reads the default value of `key` under HKEY_CURRENT_USER, with the size in bytes. Any failure
// gives an empty string, which callers treat as "not registered".
std::wstring DefaultValue(const std::wstring& key) {
    wchar_t value[MAX_PATH * 2];
    LONG size = sizeof value;
    if (RegQueryValueW(HKEY_CURRENT_USER, key.c_str(), value, &size) != ERROR_SUCCESS) return {};
    return value;
}

bool NamesTheStandin(const std::wstring& server) {
    const std::size_t slash = server.find_last_of(L"\\/");
    // Only the last path component is compared, and case is ignored, so ado_standin.dll in any
    // folder counts.
    const std::wstring file = server.substr(slash == std::wstring::npos ? 0 : slash + 1);
    return CompareStringOrdinal(file.c_str(), -1, L"ado_standin.dll", -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

bool RemoveLeftStandinRegistration() {
    const std::wstring classes = L"Software\\Classes\\";
    bool removed = false;
    // For each ProgID, the class id is read, then its InprocServer32. Both the CLSID tree and the
    // ProgID tree are deleted only when that server is ado_standin.dll. `removed` records the
    // match, not whether the deletions succeeded.
    for (const wchar_t* programId : {L"ADODB.Connection", L"ADODB.Recordset"}) {
        const std::wstring classId = DefaultValue(classes + programId + L"\\CLSID");
        if (classId.empty()) continue;
        const std::wstring classKey = classes + L"CLSID\\" + classId;
        if (!NamesTheStandin(DefaultValue(classKey + L"\\InprocServer32"))) continue;
        RegDeleteTreeW(HKEY_CURRENT_USER, classKey.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, (classes + programId).c_str());
        removed = true;
    }
    return removed;
}

}  // namespace lux::testrun
