// Writing the call log: each line appended and the file closed again, so a run that ends
// half-way leaves every call it made.
#include "call_log.h"

#include "dispatch_object.h"
#include "standin_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace ado_standin {

namespace {

// The first call only measures the UTF-8 length and the second fills the string. An empty string
// returns early, so zero is never passed as the length.
std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    std::string text(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
    return text;
}

// Each character below 0x20 becomes a caret and two hex digits (a tab becomes ^09, CR ^0D), so a
// call always stays on one tab-separated line. The 4-character buffer holds the three characters
// and the terminator.
std::wstring Escaped(const wchar_t* text, std::size_t length) {
    std::wstring out;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < 0x20) {
            wchar_t code[4];
            std::swprintf(code, 4, L"^%02X", static_cast<unsigned>(text[i]));
            out += code;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::wstring Rendered(const VARIANT& v) {
    if (v.vt & VT_BYREF) {
        if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) return L"BYREF " + Rendered(*v.pvarVal);
        return L"BYREF VT" + std::to_wstring(v.vt & ~VT_BYREF);
    }
    switch (v.vt) {
    // The length comes from SysStringLen, so embedded null characters are kept, and a null BSTR
    // renders as BSTR: with nothing after it.
    case VT_BSTR: return L"BSTR:" + Escaped(v.bstrVal ? v.bstrVal : L"", SysStringLen(v.bstrVal));
    case VT_I4: return L"I4:" + std::to_wstring(v.lVal);
    case VT_I2: return L"I2:" + std::to_wstring(v.iVal);
    case VT_BOOL: return L"BOOL:" + std::to_wstring(v.boolVal);
    case VT_EMPTY: return L"EMPTY";
    case VT_NULL: return L"NULL";
    case VT_ERROR: {
        // An optional argument the caller left out arrives as this error code and is logged as
        // missing.
        if (v.scode == DISP_E_PARAMNOTFOUND) return L"missing";
        wchar_t code[16];
        std::swprintf(code, 16, L"ERROR:%08lX", static_cast<unsigned long>(v.scode));
        return code;
    }
    case VT_DISPATCH: {
        const DispatchObject* ours = StandinObject(v.pdispVal);
        return ours ? std::wstring(L"DISPATCH:") + ours->ClassName() : L"DISPATCH";
    }
    default: return L"VT" + std::to_wstring(v.vt);
    }
}

}  // namespace

// Nothing is logged when StandinFolder gives an empty folder.
void RecordCall(const std::wstring& call, const DISPPARAMS& parameters, HRESULT outcome,
                const std::wstring& description) {
    const std::wstring folder = StandinFolder();
    if (folder.empty()) return;
    std::wstring line = call;
    // DISPPARAMS holds arguments last-first, so walking the array from its end writes them in the
    // order they were passed.
    for (UINT i = parameters.cArgs; i-- > 0;) line += L"\t" + Rendered(parameters.rgvarg[i]);
    if (SUCCEEDED(outcome)) {
        line += L"\t=> ok";
    } else {
        wchar_t code[16];
        std::swprintf(code, 16, L"%08lX", static_cast<unsigned long>(outcome));
        line += L"\t=> fail:" + std::wstring(code) + L" " + Escaped(description.data(), description.size());
    }
    // The file is opened in append mode for each call and closed when out leaves scope.
    std::ofstream out(std::filesystem::path(folder + L"\\calls.txt"), std::ios::binary | std::ios::app);
    out << Utf8(line) << "\r\n";
}

}  // namespace ado_standin
