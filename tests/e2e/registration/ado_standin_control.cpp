// AdoStandinFolder and the stand-in's registration, over the registry API and the files.
#include "ado_standin_control.h"

#include "wide_text.h"

#include <windows.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace lux::e2e {

namespace {

constexpr const wchar_t* kFolderVariable = L"ADO_STANDIN_FOLDER";

// The stand-in's class ids (tools/ado_standin/standin_module.cpp).
constexpr const wchar_t* kConnectionClass = L"{43e7f672-2764-407d-b571-65e711d42334}";
constexpr const wchar_t* kRecordsetClass = L"{12073392-abe8-4bb1-bebf-9dc3313d64b9}";

// The user's own classes: what COM looks up first for this user, and what never touches
// the machine's registration of the real ADO, not even when the tests run as an
// administrator on a real Windows.
constexpr const wchar_t* kUserClasses = L"Software\\Classes\\";

// Wine's COM looks classes up in the machine's classes only, never in the user's: under
// Wine the stand-in goes there as well, into the build folder's own prefix, which has no
// ADO of a machine to replace (only Wine's own msado15, which the tests never use, and whose
// ProgIDs the removal takes away with the stand-in's).
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::vector<HKEY> ClassRoots() {
    std::vector<HKEY> roots = {HKEY_CURRENT_USER};
    if (UnderWine()) roots.push_back(HKEY_LOCAL_MACHINE);
    return roots;
}

bool SetValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, (kUserClasses + key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG set = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return set == ERROR_SUCCESS;
}

bool RegisterClass(HKEY root, const wchar_t* programId, const wchar_t* classId, const std::filesystem::path& dll) {
    const std::wstring server = std::wstring(L"CLSID\\") + classId + L"\\InprocServer32";
    return SetValue(root, server, nullptr, dll.wstring()) && SetValue(root, server, L"ThreadingModel", L"Apartment") &&
           SetValue(root, std::wstring(programId) + L"\\CLSID", nullptr, classId);
}

std::string ToCodePage(const std::wstring& text, UINT codePage) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(separator, start)) != std::wstring::npos; start = found + separator.size()) {
        parts.push_back(text.substr(start, found - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

bool RemoveKey(HKEY root, const std::wstring& key) {
    const LONG removed = RegDeleteTreeW(root, (kUserClasses + key).c_str());
    return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}

bool RegisterAdoStandin(const std::filesystem::path& dll) {
    for (HKEY root : ClassRoots()) {
        if (!RegisterClass(root, L"ADODB.Connection", kConnectionClass, dll) ||
            !RegisterClass(root, L"ADODB.Recordset", kRecordsetClass, dll)) {
            return false;
        }
    }
    return true;
}

bool UnregisterAdoStandin() {
    bool removed = true;
    for (const std::wstring& key : {std::wstring(L"ADODB.Connection"), std::wstring(L"ADODB.Recordset"),
                                   std::wstring(L"CLSID\\") + kConnectionClass, std::wstring(L"CLSID\\") + kRecordsetClass}) {
        for (HKEY root : ClassRoots()) removed = RemoveKey(root, key) && removed;
    }
    return removed;
}

AdoStandinFolder::AdoStandinFolder() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() / ("lux-ado-" + std::to_string(stamp));
    std::filesystem::create_directories(path_);
    SetEnvironmentVariableW(kFolderVariable, path_.wstring().c_str());
}

AdoStandinFolder::~AdoStandinFolder() {
    SetEnvironmentVariableW(kFolderVariable, nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void AdoStandinFolder::WriteFixture(const std::vector<std::wstring>& lines) const {
    std::ofstream out(path_ / "fixture.txt", std::ios::binary | std::ios::trunc);
    for (const std::wstring& line : lines) out << ToCodePage(line, CP_UTF8) << "\r\n";
}

std::vector<AdoStandinFolder::Call> AdoStandinFolder::Calls() const {
    std::ifstream in(path_ / "calls.txt", std::ios::binary);
    const std::wstring text = WideText(std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<Call> calls;
    for (const std::wstring& line : Split(text, L"\r\n")) {
        if (line.empty()) continue;
        std::vector<std::wstring> fields = Split(line, L"\t");
        Call call;
        call.member = fields.front();
        if (fields.size() > 1 && fields.back().rfind(L"=> ", 0) == 0) {
            call.outcome = fields.back().substr(3);
            fields.pop_back();
        }
        call.arguments.assign(fields.begin() + 1, fields.end());
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<std::wstring> AdoStandinFolder::ExecutedStatements() const {
    std::vector<std::wstring> statements;
    for (const Call& call : Calls()) {
        if (call.member == L"Connection.Execute" && !call.arguments.empty() && call.arguments[0].rfind(L"BSTR:", 0) == 0) {
            statements.push_back(call.arguments[0].substr(5));
        }
    }
    return statements;
}

std::string CodePageBytes(const std::wstring& text) { return ToCodePage(text, CP_ACP); }

}  // namespace lux::e2e
