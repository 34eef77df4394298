/*
 * Drives ADO late-bound: every call goes through Invoke, which looks a member up by name, reverses
 * the arguments into DISPPARAMS and turns a failure into the provider's or the system's
 * description. Dispatch and Variant own COM references and BSTRs, while Long, Missing and Object
 * build argument VARIANTs that own nothing. AdoConnection keeps its Connection object across Open
 * and Close and hands queries and schema lists out as AdoRecordset wrappers, which read one column
 * at a time as text. Without a connection object, calls fail with the closed-object description.
 */
#include "ado_connection.h"

#include "wide_text.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace lux {

namespace {

// ADO's enumeration values, passed as VT_I4 numbers because late binding has no type library to
// name them.
constexpr long kSchemaTables = 20;         // adSchemaTables
constexpr long kOpenForwardOnly = 0;       // adOpenForwardOnly
constexpr long kLockReadOnly = 1;          // adLockReadOnly
constexpr long kOptionsUnspecified = -1;   // adConnectUnspecified, adCmdUnspecified

// Returned when a call has no object to go to, in place of a COM error.
constexpr const char* kClosedDescription = "A operação não é permitida com o objeto fechado.";

// An owned IDispatch pointer.
class Dispatch {
public:
    Dispatch() = default;
    explicit Dispatch(IDispatch* object) : object_(object) {}
    Dispatch(Dispatch&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    // Swapping hands the old pointer to `other`, whose destructor releases it.
    Dispatch& operator=(Dispatch&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Dispatch() {
        if (object_) object_->Release();
    }
    IDispatch* get() const { return object_; }
    // The caller takes over the reference and must Release it.
    IDispatch* release() { return std::exchange(object_, nullptr); }

private:
    IDispatch* object_ = nullptr;
};

// A VARIANT cleared when it goes.
struct Variant {
    VARIANT value;
    Variant() { VariantInit(&value); }
    ~Variant() { VariantClear(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    // A BSTR of UTF-16 text.
    static void Wide(Variant& v, std::wstring_view wide) {
        // The BSTR belongs to this Variant and is freed by VariantClear when it goes.
        v.value.vt = VT_BSTR;
        v.value.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    // A BSTR of one of our own texts (statements, queries, column names): UTF-8.
    static void Text(Variant& v, std::string_view utf8) { Wide(v, WideText(utf8)); }
};

// Holds no resource, so the copy Invoke makes of it needs no clearing.
VARIANT Long(long number) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = number;
    return v;
}

// An optional argument left out.
VARIANT Missing() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    // A VT_ERROR of DISP_E_PARAMNOTFOUND is how IDispatch marks an optional argument as left out.
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

VARIANT Object(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;  // borrowed: the callee adds its own reference if it keeps it
    return v;
}

std::string SystemDescription(HRESULT code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When FormatMessageW knows no message it returns 0 and leaves text null, which gives an empty
    // string here.
    std::wstring description(text ? text : L"", length);
    LocalFree(text);
    // System messages end in a line break; it is trimmed together with trailing spaces.
    while (!description.empty() && (description.back() == L'\r' || description.back() == L'\n' || description.back() == L' ')) {
        description.pop_back();
    }
    if (description.empty()) {
        wchar_t number[32];
        // An unknown code falls back to its hexadecimal form: DISP_E_TYPEMISMATCH, for instance,
        // becomes "Erro 0x80020005".
        wsprintfW(number, L"Erro 0x%08lX", static_cast<unsigned long>(code));
        description = number;
    }
    return Utf8Text(description);
}

// The description ADO filled in for a failed call: the provider's own text when it gave one.
std::string ExceptionDescription(EXCEPINFO& exception) {
    // Some providers fill the EXCEPINFO only on request, so the callback runs before any field is
    // read.
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    std::string description;
    if (exception.bstrDescription) description = Utf8Text({exception.bstrDescription, SysStringLen(exception.bstrDescription)});
    // A zero scode still gets a description, that of E_FAIL.
    if (description.empty()) description = SystemDescription(exception.scode ? exception.scode : E_FAIL);
    // Invoke received these three BSTRs in the EXCEPINFO, so they are freed here on every path.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return description;
}

// Calls member `name` of `object` with `arguments` in their written order.
DatabaseStatus Invoke(IDispatch* object, const wchar_t* name, WORD kind, std::initializer_list<VARIANT> arguments,
                      VARIANT* result) {
    if (!object) return DatabaseFailure{kClosedDescription};
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT code = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(code)) return DatabaseFailure{SystemDescription(code)};

    // The VARIANTs are copied bit for bit, and their BSTRs stay owned by the caller's Variant
    // objects, which outlive this call; Open(a, b, c, d) goes out as d, c, b, a.
    std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
    std::reverse(reversed.begin(), reversed.end());  // IDispatch takes the last argument first
    // No named arguments: every argument is positional.
    DISPPARAMS parameters{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO exception{};
    UINT wrongArgument = 0;
    code = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters, result, &exception, &wrongArgument);
    // Only DISP_E_EXCEPTION comes with an EXCEPINFO holding the provider's text; other failures
    // have just their HRESULT.
    if (code == DISP_E_EXCEPTION) return DatabaseFailure{ExceptionDescription(exception)};
    if (FAILED(code)) return DatabaseFailure{SystemDescription(code)};
    return Succeeded();
}

DatabaseStatus Call(IDispatch* object, const wchar_t* name, std::initializer_list<VARIANT> arguments = {}) {
    Variant ignored;  // a recordset returned by Execute, for instance: released unread
    return Invoke(object, name, DISPATCH_METHOD, arguments, &ignored.value);
}

DatabaseResult<Dispatch> GetMember(IDispatch* object, const wchar_t* name, std::initializer_list<VARIANT> arguments = {}) {
    Variant result;
    // Both flags let one helper read object properties such as Fields and call object-returning
    // methods such as OpenSchema.
    DatabaseStatus done = Invoke(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments, &result.value);
    if (!done) return DatabaseFailure{done.Error()};
    // A non-object or null result is reported as a type mismatch.
    if (result.value.vt != VT_DISPATCH || !result.value.pdispVal) return DatabaseFailure{SystemDescription(DISP_E_TYPEMISMATCH)};
    Dispatch owned(result.value.pdispVal);
    // With vt set to VT_EMPTY, VariantClear no longer releases the pointer that `owned` now holds.
    result.value.vt = VT_EMPTY;  // the reference now belongs to `owned`
    return owned;
}

DatabaseResult<bool> GetFlag(IDispatch* object, const wchar_t* name) {
    Variant result;
    DatabaseStatus done = Invoke(object, name, DISPATCH_PROPERTYGET, {}, &result.value);
    if (!done) return DatabaseFailure{done.Error()};
    Variant flag;
    // Converting to VT_BOOL accepts any type that converts, so a numeric flag reads as well.
    const HRESULT code = VariantChangeType(&flag.value, &result.value, 0, VT_BOOL);
    if (FAILED(code)) return DatabaseFailure{SystemDescription(code)};
    return flag.value.boolVal != VARIANT_FALSE;
}

DatabaseResult<Dispatch> CreateObject(const wchar_t* programId) {
    CLSID id;
    HRESULT code = CLSIDFromProgID(programId, &id);
    if (FAILED(code)) return DatabaseFailure{SystemDescription(code)};
    IDispatch* object = nullptr;
    // Only an in-process server is accepted, after the ProgID is resolved to its CLSID.
    code = CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object));
    if (FAILED(code)) return DatabaseFailure{SystemDescription(code)};
    return Dispatch(object);
}

class AdoRecordset final : public DatabaseRecordset {
public:
    explicit AdoRecordset(Dispatch recordset) : recordset_(std::move(recordset)) {}

    DatabaseResult<bool> AtEnd() override { return GetFlag(recordset_.get(), L"EOF"); }

    DatabaseResult<bool> IsEmpty() override {
        DatabaseResult<bool> atStart = GetFlag(recordset_.get(), L"BOF");
        if (!atStart) return atStart;
        DatabaseResult<bool> atEnd = GetFlag(recordset_.get(), L"EOF");
        if (!atEnd) return atEnd;
        // ADO sets BOF and EOF together only on a recordset with no rows; either one alone just
        // marks a position.
        return atStart.Value() && atEnd.Value();
    }

    // Fields(column).Value, as text; numbers and dates in the invariant form.
    DatabaseResult<ColumnValue> Read(std::string_view column) override {
        // Fields is fetched anew on each read, so nothing is kept between rows.
        DatabaseResult<Dispatch> fields = GetMember(recordset_.get(), L"Fields");
        if (!fields) return DatabaseFailure{fields.Error()};
        Variant name;
        Variant::Text(name, column);
        // The column is looked up by name; a missing column fails with the provider's description.
        DatabaseResult<Dispatch> field = GetMember(fields.Value().get(), L"Item", {name.value});
        if (!field) return DatabaseFailure{field.Error()};
        Variant value;
        DatabaseStatus done = Invoke(field.Value().get(), L"Value", DISPATCH_PROPERTYGET, {}, &value.value);
        if (!done) return DatabaseFailure{done.Error()};
        // A database NULL or an empty value gives a default ColumnValue without any conversion.
        if (value.value.vt == VT_NULL || value.value.vt == VT_EMPTY) return ColumnValue{};
        Variant text;
        // LOCALE_INVARIANT keeps a decimal point and a fixed date form whatever the machine's
        // regional settings, and VARIANT_ALPHABOOL turns booleans into "True" or "False" rather
        // than "-1" or "0".
        const HRESULT code = VariantChangeTypeEx(&text.value, &value.value, LOCALE_INVARIANT, VARIANT_ALPHABOOL, VT_BSTR);
        if (FAILED(code)) return DatabaseFailure{SystemDescription(code)};
        return ColumnValue{Utf8Text({text.value.bstrVal, SysStringLen(text.value.bstrVal)})};
    }

    DatabaseStatus MoveNext() override { return Call(recordset_.get(), L"MoveNext"); }
    DatabaseStatus Close() override { return Call(recordset_.get(), L"Close"); }

private:
    Dispatch recordset_;
};

std::unique_ptr<DatabaseRecordset> Wrap(Dispatch recordset) {
    return std::make_unique<AdoRecordset>(std::move(recordset));
}

// The provider's connection string: the settings text from the Windows code page, and the
// database file joined in its own wide form.
std::wstring ProviderConnectionString(const ConnectionString& connectionString) {
    // The two parts are joined with nothing between them.
    return WideFromCodePage(connectionString.settingsText) + connectionString.databaseFile.native();
}

}  // namespace

AdoConnection::~AdoConnection() {
    if (connection_) connection_->Release();
}

DatabaseStatus AdoConnection::Open(const ConnectionString& connectionString) {
    // The Connection object is created on the first Open only and kept through Close, so a later
    // Open reuses it.
    if (!connection_) {
        DatabaseResult<Dispatch> created = CreateObject(L"ADODB.Connection");
        if (!created) return DatabaseFailure{created.Error()};
        connection_ = created.Value().release();
    }
    // The connection string may hold the password: our copies are wiped once ADO has it.
    std::wstring wide = ProviderConnectionString(connectionString);
    Variant text, user, password;
    Variant::Wide(text, wide);
    // The BSTR now holds its own copy, so the std::wstring can be wiped straight away.
    SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
    // User and password go as empty strings, leaving the credentials to the connection string.
    Variant::Text(user, "");
    Variant::Text(password, "");
    DatabaseStatus opened = Call(connection_, L"Open", {text.value, user.value, password.value, Long(kOptionsUnspecified)});
    // The BSTR is wiped after the call whatever it returned, and the Variant then frees it.
    if (text.value.bstrVal) SecureZeroMemory(text.value.bstrVal, SysStringByteLen(text.value.bstrVal));
    return opened;
}

DatabaseResult<std::unique_ptr<DatabaseRecordset>> AdoConnection::OpenTables() {
    // Without a connection object this fails inside Invoke with the closed-object description.
    DatabaseResult<Dispatch> schema = GetMember(connection_, L"OpenSchema", {Long(kSchemaTables)});
    if (!schema) return DatabaseFailure{schema.Error()};
    return Wrap(std::move(schema.Value()));
}

DatabaseResult<std::unique_ptr<DatabaseRecordset>> AdoConnection::OpenQuery(const std::string& query) {
    // Checked before creating a Recordset object that would only be thrown away.
    if (!connection_) return DatabaseFailure{kClosedDescription};
    DatabaseResult<Dispatch> recordset = CreateObject(L"ADODB.Recordset");
    if (!recordset) return DatabaseFailure{recordset.Error()};
    Variant text;
    Variant::Text(text, query);
    // The connection goes as ActiveConnection, and the recordset opens forward-only and read-only,
    // enough to walk its rows once.
    DatabaseStatus opened = Call(recordset.Value().get(), L"Open",
                                 {text.value, Object(connection_), Long(kOpenForwardOnly), Long(kLockReadOnly),
                                  Long(kOptionsUnspecified)});
    if (!opened) return DatabaseFailure{opened.Error()};
    return Wrap(std::move(recordset.Value()));
}

DatabaseStatus AdoConnection::Execute(const std::string& statement) {
    Variant text;
    Variant::Text(text, statement);
    // Missing() fills the RecordsAffected slot, so the options value lands third.
    return Call(connection_, L"Execute", {text.value, Missing(), Long(kOptionsUnspecified)});
}

// Only the ADO connection closes; connection_ stays until the destructor releases it.
DatabaseStatus AdoConnection::Close() { return Call(connection_, L"Close"); }

std::string AdoConnection::ProviderText(std::string_view settingsText) const {
    // Uses the same code-page conversion as Open, so the result shows the text as the provider
    // gets it; the UTF-16 copy is wiped afterwards since the settings may hold the password.
    std::wstring wide = WideFromCodePage(settingsText);
    std::string text = Utf8Text(wide);
    SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
    return text;
}

}  // namespace lux
