// Reading the stand-in's fixture file.
#include "standin_fixture.h"

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ado_standin {

namespace {

std::wstring FromUtf8(const std::string& text) {
    // Empty input returns at once, since MultiByteToWideChar fails on a zero length. Otherwise the
    // first call measures and the second converts into a buffer of exactly that size.
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::vector<std::wstring> SplitTabs(const std::wstring& line) {
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find(L'\t', start);
        // Every tab starts a new field, so empty fields survive: a, tab, tab, b gives a, an empty
        // field and b, and an empty line gives one empty field.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::wstring::npos) return fields;
        start = tab + 1;
    }
}

FixtureValue ParseValue(const std::wstring& field) {
    // Only the first colon splits, so BSTR:a:b keeps the text a:b. NULL or any unknown tag becomes
    // VT_NULL, and a bare BSTR gives an empty text.
    const std::size_t colon = field.find(L':');
    const std::wstring tag = field.substr(0, colon);
    const std::wstring text = colon == std::wstring::npos ? L"" : field.substr(colon + 1);
    if (tag == L"BSTR") return {VT_BSTR, text};
    if (tag == L"I4") return {VT_I4, text};
    if (tag == L"I2") return {VT_I2, text};
    if (tag == L"DECIMAL") return {VT_DECIMAL, text};
    return {VT_NULL, L""};
}

Fixture ParseFixture(const std::wstring& content) {
    Fixture fixture;
    QueryAnswer* current = nullptr;
    std::wistringstream lines(content);
    for (std::wstring line; std::getline(lines, line);) {
        // Strips the CR of a CRLF line end so that it does not end up in the line's last field.
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        const std::vector<std::wstring> f = SplitTabs(line);
        // SplitTabs always returns at least one field, so f[0] exists even for an empty line.
        const std::wstring& kind = f[0];
        if (kind == L"table" && f.size() >= 2) {
            fixture.tables.push_back(f[1]);
        } else if ((kind == L"open-fails" || kind == L"open-echoes") && f.size() >= 2) {
            fixture.openFailure = f[1];
            // When both kinds appear, the later line wins, including whether the connection string
            // is echoed.
            fixture.openEchoes = kind == L"open-echoes";
        } else if (kind == L"query" && f.size() >= 2) {
            // current points into the std::map, whose elements stay in place as entries are added.
            // Repeating a query line resets its columns but appends to the rows already there.
            current = &fixture.queries[f[1]];
            current->columns.assign(f.begin() + 2, f.end());
        } else if (kind == L"row" && current) {
            std::vector<FixtureValue>& row = current->rows.emplace_back();
            for (std::size_t i = 1; i < f.size(); ++i) row.push_back(ParseValue(f[i]));
        } else if (kind == L"query-fails" && f.size() >= 3) {
            // This can create an entry with no columns or rows, holding only the failure.
            fixture.queries[f[1]].failure = f[2];
        } else if (kind == L"execute-fails" && f.size() >= 3) {
            fixture.executeFailures[f[1]] = f[2];
        }
    }
    return fixture;
}

}  // namespace

std::wstring StandinFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"ADO_STANDIN_FOLDER", folder, MAX_PATH);
    // GetEnvironmentVariableW returns 0 when the variable is unset and the needed size when the
    // buffer is too small, so both cases give an empty folder.
    return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

const Fixture* TheFixture() {
    // Read once, when the static is initialised. A missing folder or file gives nullptr for the
    // rest of the process, and later edits to the file are not seen.
    static const std::optional<Fixture> fixture = []() -> std::optional<Fixture> {
        const std::wstring folder = StandinFolder();
        if (folder.empty()) return std::nullopt;
        std::ifstream in(std::filesystem::path(folder + L"\\fixture.txt"), std::ios::binary);
        if (!in) return std::nullopt;
        return ParseFixture(FromUtf8(std::string(std::istreambuf_iterator<char>(in), {})));
    }();
    return fixture ? &*fixture : nullptr;
}

VARIANT ToVariant(const FixtureValue& value) {
    VARIANT v;
    VariantInit(&v);
    switch (value.type) {
    case VT_BSTR:
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(value.text.data(), static_cast<UINT>(value.text.size()));
        break;
    case VT_I4:
        v.vt = VT_I4;
        // wcstol gives 0 for text that does not start with a number.
        v.lVal = static_cast<LONG>(std::wcstol(value.text.c_str(), nullptr, 10));
        break;
    case VT_I2:
        v.vt = VT_I2;
        v.iVal = static_cast<SHORT>(std::wcstol(value.text.c_str(), nullptr, 10));
        break;
    case VT_DECIMAL: {
        // A whole number with scale 0: DECIMAL:-42 gives sign DECIMAL_NEG, Lo64 42 and Hi32 zero.
        const long long number = std::wcstoll(value.text.c_str(), nullptr, 10);
        DECIMAL d{};
        d.sign = number < 0 ? DECIMAL_NEG : 0;
        d.Lo64 = static_cast<ULONGLONG>(number < 0 ? -number : number);
        v.decVal = d;  // sets vt's storage too: DECIMAL overlays the whole VARIANT
        v.vt = VT_DECIMAL;
        break;
    }
    default:
        v.vt = VT_NULL;
        break;
    }
    return v;
}

}  // namespace ado_standin
