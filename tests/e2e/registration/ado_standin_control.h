// The end-to-end tests' side of the ADO stand-in (tools/ado_standin): putting it in the
// user's registry under ADODB.Connection and ADODB.Recordset for the tests' length, writing its fixture,
// and reading the record of the calls luxsetup.exe made to it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lux::e2e {

// Registers the stand-in DLL `dll` as ADODB.Connection and ADODB.Recordset for this user
// (HKEY_CURRENT_USER\Software\Classes, which COM reads before the machine's classes) and for
// programs of this one's bitness (the registry view this process sees). False when a key
// cannot be set.
bool RegisterAdoStandin(const std::filesystem::path& dll);
// Takes that registration away again; false when a key could not be removed.
bool UnregisterAdoStandin();

// The stand-in reads its fixture from, and writes its call log into, the folder named by
// the environment variable ADO_STANDIN_FOLDER; programs started afterwards inherit it.
class AdoStandinFolder {
public:
    AdoStandinFolder();
    ~AdoStandinFolder();
    AdoStandinFolder(const AdoStandinFolder&) = delete;
    AdoStandinFolder& operator=(const AdoStandinFolder&) = delete;

    // Writes the fixture: lines in the stand-in's format (see tools/ado_standin), UTF-8.
    void WriteFixture(const std::vector<std::wstring>& lines) const;

    struct Call {
        std::wstring member;                  // "Connection.Open"
        std::vector<std::wstring> arguments;  // "BSTR:...", "I4:-1", "missing", ...
        std::wstring outcome;                 // "ok" or "fail:<hex> <description>"
    };
    std::vector<Call> Calls() const;

    // The statement texts of the Connection.Execute calls, in order.
    std::vector<std::wstring> ExecutedStatements() const;

private:
    std::filesystem::path path_;
};

// The Windows code page's bytes of `text`, as the host writes dz_config.ini.
std::string CodePageBytes(const std::wstring& text);

}  // namespace lux::e2e
