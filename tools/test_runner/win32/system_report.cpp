// The version from ntdll (GetVersionEx answers what the manifest claims, not what runs),
// the release names from the registry, the rest from this process's token.
#include "system_report.h"

#include <windows.h>

#include <cstring>

namespace lux::testrun {

namespace {

std::wstring RegistryText(HKEY key, const wchar_t* name) {
    wchar_t value[256];
    DWORD size = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) return {};
    // A DWORD value, such as UBR, comes back in decimal. Types other than DWORD and REG_SZ give an
    // empty string.
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, value, sizeof number);
        return std::to_wstring(number);
    }
    if (type != REG_SZ) return {};
    // `size` is in bytes, so 10 bytes put the terminator at index 5.
    value[size / sizeof(wchar_t)] = L'\0';
    return value;
}

// If RtlGetVersion cannot be found, the version fields stay zero and the line reads "Windows:
// 0.0.0". KEY_WOW64_64KEY makes a 32-bit build read the 64-bit registry view rather than the
// redirected one.
std::wstring WindowsLine() {
    using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    const auto getVersion =
        reinterpret_cast<RtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    if (getVersion) getVersion(&version);
    std::wstring line = L"Windows: " + std::to_wstring(version.dwMajorVersion) + L"." +
                        std::to_wstring(version.dwMinorVersion) + L"." + std::to_wstring(version.dwBuildNumber);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
        const std::wstring revision = RegistryText(key, L"UBR");
        // With a UBR the build gains a fourth part, as in 10.0.22631.<UBR>.
        if (!revision.empty()) line += L"." + revision;
        std::wstring release = RegistryText(key, L"DisplayVersion");
        // DisplayVersion is preferred, and ReleaseId is read only when it is absent.
        if (release.empty()) release = RegistryText(key, L"ReleaseId");
        const std::wstring product = RegistryText(key, L"ProductName");
        const std::wstring servicePack = RegistryText(key, L"CSDVersion");
        // The product name is added even when empty, so the parentheses always appear once the key
        // opened.
        line += L" (" + product;
        if (!release.empty()) line += L", " + release;
        if (!servicePack.empty()) line += L", " + servicePack;
        // Windows 11 still names itself Windows 10 in ProductName; its builds start at 22000.
        if (version.dwMajorVersion == 10 && version.dwBuildNumber >= 22000) line += L"; compilação de Windows 11";
        line += L")";
        RegCloseKey(key);
    }
    BOOL wow64 = FALSE;
    // If this call fails, `wow64` keeps FALSE and the line gets no WOW64 note.
    IsWow64Process(GetCurrentProcess(), &wow64);
    line += wow64 ? L", 64 bits (este programa de 32 bits roda no WOW64)" : L"";
    return line;
}

std::wstring YesNo(bool value) { return value ? L"sim" : L"não"; }

// Only for information classes of fixed size: the variable itself is the whole buffer, and a
// failed call leaves it as the caller set it.
template <typename T>
bool TokenValue(HANDLE token, TOKEN_INFORMATION_CLASS kind, T& value) {
    DWORD size = 0;
    return GetTokenInformation(token, kind, &value, sizeof value, &size) != FALSE;
}

// Whether the token lists the Administrators group, and whether it is enabled (with UAC an
// administrator's filtered token lists it for denying only).
std::wstring AdministratorLine(HANDLE token) {
    // The Administrators SID is built locally so it can be compared with each group in the token.
    BYTE sidBuffer[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sidBuffer;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sidBuffer, &sidSize)) return L"Administrador: ?";
    DWORD size = 0;
    // The first call with no buffer only learns the size. If it leaves `size` at 0, the answer
    // stays "?".
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::wstring answer = L"?";
    if (size > 0) {
        std::vector<BYTE> buffer(size);
        if (GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) {
            const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
            // Once the groups are read, the answer is "não" unless the SID appears. If it appears
            // more than once, the last entry decides.
            answer = L"não";
            for (DWORD i = 0; i < groups->GroupCount; ++i) {
                if (!EqualSid(groups->Groups[i].Sid, sidBuffer)) continue;
                answer = (groups->Groups[i].Attributes & SE_GROUP_ENABLED)
                             ? L"sim (o grupo Administradores está ativo)"
                             : L"sim, com o grupo Administradores filtrado pelo UAC (só para negar)";
            }
        }
    }
    return L"Administrador: " + answer;
}

std::wstring IntegrityLine(HANDLE token) {
    DWORD size = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (size == 0) return L"Integridade: ?";
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) return L"Integridade: ?";
    PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    // The level is the last sub-authority of the label SID. The thresholds run from high to low,
    // so a level between the medium and high RIDs reads as "média".
    const DWORD level = *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1);
    const wchar_t* name = level >= SECURITY_MANDATORY_SYSTEM_RID   ? L"sistema"
                          : level >= SECURITY_MANDATORY_HIGH_RID   ? L"alta"
                          : level >= SECURITY_MANDATORY_MEDIUM_RID ? L"média"
                          : level >= SECURITY_MANDATORY_LOW_RID    ? L"baixa"
                                                                   : L"não confiável";
    return std::wstring(L"Integridade: ") + name;
}

}  // namespace

// The Windows line comes first, then a Wine line when ntdll exports wine_get_version. Then come
// the token lines, or a single error line with GetLastError's code when the token cannot be
// opened.
std::vector<std::wstring> SystemReport() {
    std::vector<std::wstring> lines = {WindowsLine()};
    using WineGetVersion = const char*(__cdecl*)();
    if (const auto wine = reinterpret_cast<WineGetVersion>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")))) {
        const std::string version = wine();
        // Each byte of Wine's version string becomes one wide character.
        lines.push_back(L"Wine: " + std::wstring(version.begin(), version.end()) + L" (não é um Windows)");
    }
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        lines.push_back(L"Processo: o token não pôde ser lido (erro " + std::to_wstring(GetLastError()) + L")");
        return lines;
    }
    lines.push_back(AdministratorLine(token));
    TOKEN_ELEVATION elevation{};
    lines.push_back(L"Elevado: " + (TokenValue(token, TokenElevation, elevation) ? YesNo(elevation.TokenIsElevated != 0) : L"?"));
    TOKEN_ELEVATION_TYPE type{};
    if (TokenValue(token, TokenElevationType, type)) {
        // The elevation type is added to the end of the "Elevado" line just pushed, not as a line
        // of its own.
        lines.back() += type == TokenElevationTypeFull      ? L" (token completo de um administrador com UAC)"
                        : type == TokenElevationTypeLimited ? L" (token limitado de um administrador com UAC)"
                                                            : L" (sem UAC dividindo o token)";
    }
    DWORD virtualized = 0;
    lines.push_back(L"Virtualizado: " + (TokenValue(token, TokenVirtualizationEnabled, virtualized) ? YesNo(virtualized != 0) : L"?"));
    lines.push_back(IntegrityLine(token));
    CloseHandle(token);
    return lines;
}

}  // namespace lux::testrun
