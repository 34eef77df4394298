// DispatchObject: the strict IDispatch of the stand-in's objects, and ADO's error texts.
#include "dispatch_object.h"

#include "call_log.h"

namespace ado_standin {

// {5a1f53e4-d3c1-40ab-84b2-77bd4cbaa6ea}
const IID IID_StandinObject = {0x5a1f53e4, 0xd3c1, 0x40ab, {0x84, 0xb2, 0x77, 0xbd, 0x4c, 0xba, 0xa6, 0xea}};

// Every slot starts as VT_EMPTY, so the destructor's VariantClear is valid on slots Dispatch never
// fills, for example after it stops early on a type mismatch.
Arguments::Arguments(std::size_t count) : values_(count) {
    for (VARIANT& v : values_) VariantInit(&v);
}

Arguments::~Arguments() {
    for (VARIANT& v : values_) VariantClear(&v);
}

// Expects slot i to hold a BSTR, as it does after coercion for a VT_BSTR parameter. The length
// comes from SysStringLen, so embedded nulls are kept, and a null BSTR gives an empty string.
std::wstring Arguments::Text(std::size_t i) const {
    const BSTR text = values_[i].bstrVal;
    return std::wstring(text ? text : L"", SysStringLen(text));
}

// True for the marker left in a VT_VARIANT parameter whose argument was absent or passed as
// missing. Optional VT_BSTR and VT_I4 parameters receive their default instead.
bool Arguments::Missing(std::size_t i) const {
    return values_[i].vt == VT_ERROR && values_[i].scode == DISP_E_PARAMNOTFOUND;
}

// Only the pointer and a reference to the member table are kept, so both must outlive the object.
DispatchObject::DispatchObject(const wchar_t* className, const std::vector<Member>& members)
    : className_(className), members_(members) {}

HRESULT DispatchObject::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    // All three IIDs hand out the same IDispatch pointer, which lets StandinObject cast the result
    // back to DispatchObject.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_StandinObject) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DispatchObject::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG DispatchObject::Release() {
    // references_ starts at 1, so the creator owns the first reference; the object deletes itself
    // when the count reaches zero.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return DISP_E_BADINDEX; }

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    HRESULT result = S_OK;
    ids[0] = DISPID_UNKNOWN;
    // Only names[0] is matched, ignoring case; if two members share a name, the later one in the
    // table wins.
    for (const Member& member : members_) {
        if (names[0] && lstrcmpiW(names[0], member.name) == 0) ids[0] = member.id;
    }
    if (ids[0] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
    for (UINT i = 1; i < count; ++i) {  // parameter names: not taken
        ids[i] = DISPID_UNKNOWN;
        // ids[0] still holds the member's id, but the whole call reports DISP_E_UNKNOWNNAME.
        result = DISP_E_UNKNOWNNAME;
    }
    // Logged only when the member name itself is unknown, as Class.Name (name). A known member
    // that is asked for parameter names is not logged.
    if (result != S_OK && ids[0] == DISPID_UNKNOWN) {
        RecordCall(std::wstring(className_) + L"." + (names[0] ? names[0] : L"") + L" (name)", DISPPARAMS{}, result, L"");
    }
    return result;
}

HRESULT DispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                               EXCEPINFO* exception, UINT* wrongArgument) {
    if (!parameters) return E_INVALIDARG;
    for (const Member& member : members_) {
        if (member.id == id) return Dispatch(member, flags, *parameters, result, exception, wrongArgument);
    }
    // An id outside the table is logged as the class name, a dot and #id, for example
    // Connection.#7.
    RecordCall(std::wstring(className_) + L".#" + std::to_wstring(id), *parameters, DISP_E_MEMBERNOTFOUND, L"");
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT DispatchObject::Dispatch(const Member& member, WORD flags, const DISPPARAMS& parameters, VARIANT* result,
                                 EXCEPINFO* exception, UINT* wrongArgument) {
    const std::wstring call = std::wstring(className_) + L"." + member.name;
    const auto refuse = [&](HRESULT code) {
        RecordCall(call, parameters, code, L"");
        return code;
    };
    const WORD needed = member.kind == MemberKind::Method ? DISPATCH_METHOD : DISPATCH_PROPERTYGET;
    // Each flag is tested as a bit, so a flags value carrying both METHOD and PROPERTYGET passes
    // for either kind of member.
    if (!(flags & needed)) return refuse(DISP_E_MEMBERNOTFOUND);
    if (parameters.cNamedArgs != 0) return refuse(DISP_E_NONAMEDARGS);

    std::size_t required = 0;
    for (const Parameter& p : member.parameters) {
        if (!p.optional) ++required;
    }
    // Example: with parameters (BSTR required, I4 optional), one or two arguments are accepted,
    // while zero or three give DISP_E_BADPARAMCOUNT before anything is coerced.
    if (parameters.cArgs > member.parameters.size() || parameters.cArgs < required) {
        return refuse(DISP_E_BADPARAMCOUNT);
    }

    Arguments arguments(member.parameters.size());
    for (std::size_t i = 0; i < member.parameters.size(); ++i) {
        const Parameter& p = member.parameters[i];
        const bool given = i < parameters.cArgs;
        // With cArgs 3, parameter 0 reads rgvarg[2] and parameter 2 reads rgvarg[0]. position is
        // only used when the argument was given.
        const UINT position = parameters.cArgs - 1 - static_cast<UINT>(i);  // rgvarg holds the last first
        VARIANT* in = given ? &parameters.rgvarg[position] : nullptr;
        const bool missing = !in || (in->vt == VT_ERROR && in->scode == DISP_E_PARAMNOTFOUND);
        // An absent or missing optional VT_BSTR gets an empty BSTR, and an optional VT_I4 gets its
        // defaultNumber. A VT_VARIANT keeps the missing marker, so Call can tell that it was not
        // passed.
        if (missing && p.optional && p.type != VT_VARIANT) {
            if (p.type == VT_BSTR) {
                arguments[i].vt = VT_BSTR;
                arguments[i].bstrVal = SysAllocString(L"");
            } else {
                arguments[i].vt = VT_I4;
                arguments[i].lVal = p.defaultNumber;
            }
            continue;
        }
        // An absent argument with no default is stored as the standard missing marker, so Call
        // sees the same value as for an explicit missing one.
        if (!in) {
            arguments[i].vt = VT_ERROR;
            arguments[i].scode = DISP_E_PARAMNOTFOUND;
            continue;
        }
        // A VT_VARIANT parameter takes the value as it is, with a by-reference argument
        // dereferenced. Any other type is converted: for a VT_I4 parameter, I2 5 becomes I4 5 and
        // BSTR "12" becomes I4 12.
        const HRESULT coerced = p.type == VT_VARIANT ? VariantCopyInd(&arguments[i], in)
                                                     : VariantChangeType(&arguments[i], in, 0, p.type);
        if (FAILED(coerced)) {
            // wrongArgument receives the index into rgvarg, not the parameter's index.
            if (wrongArgument) *wrongArgument = position;
            return refuse(DISP_E_TYPEMISMATCH);
        }
    }

    VARIANT local;
    VariantInit(&local);
    // Call always has a VARIANT to write into. It is initialised rather than cleared, so whatever
    // the caller passed in is overwritten without being freed.
    VARIANT& answer = result ? *result : local;
    VariantInit(&answer);
    const std::optional<Failure> failure = Call(member.id, arguments, answer);
    // When the caller asked for no result, whatever Call produced is freed here, before the
    // outcome is examined.
    if (!result) VariantClear(&local);
    if (!failure) {
        RecordCall(call, parameters, S_OK, L"");
        return S_OK;
    }
    VariantClear(&answer);
    // The log records DISP_E_EXCEPTION with the description, while the member's own scode goes
    // only into EXCEPINFO.
    RecordCall(call, parameters, DISP_E_EXCEPTION, failure->description);
    if (exception) {
        *exception = EXCEPINFO{};
        exception->scode = failure->scode;
        exception->bstrSource = SysAllocString(failure->source.c_str());
        exception->bstrDescription = SysAllocString(failure->description.c_str());
    }
    return DISP_E_EXCEPTION;
}

DispatchObject* StandinObject(IUnknown* object) {
    if (!object) return nullptr;
    void* ours = nullptr;
    if (FAILED(object->QueryInterface(IID_StandinObject, &ours))) return nullptr;
    auto* standin = static_cast<DispatchObject*>(static_cast<IDispatch*>(ours));
    standin->Release();  // the caller holds its own reference to `object`
    return standin;
}

namespace {

Failure AdoError(long number, const wchar_t* source, const wchar_t* description) {
    // The number becomes the code part of an error HRESULT in the control facility: 3704 (0xE78)
    // gives 0x800A0E78.
    return {MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number), source, description};
}

}  // namespace

Failure ObjectClosed(const wchar_t* source) {
    return AdoError(3704, source, L"A operação não é permitida quando o objeto está fechado.");
}
Failure ObjectOpen(const wchar_t* source) {
    return AdoError(3705, source, L"A operação não é permitida quando o objeto está aberto.");
}
Failure NoCurrentRecord(const wchar_t* source) {
    return AdoError(3021, source,
                    L"BOF ou EOF é verdadeiro, ou o registro atual foi excluído. A operação solicitada requer um "
                    L"registro atual.");
}
Failure ItemNotFound(const wchar_t* source) {
    return AdoError(3265, source,
                    L"O item não pode ser encontrado na coleção correspondente ao nome ou ao ordinal solicitado.");
}
Failure InvalidConnection(const wchar_t* source) {
    return AdoError(3709, source,
                    L"A conexão não pode ser usada para executar esta operação. Ela está fechada ou é inválida "
                    L"neste contexto.");
}
Failure NotCapable(const wchar_t* source) {
    return AdoError(3251, source, L"O objeto ou o provedor não é capaz de executar a operação solicitada.");
}
Failure ProviderNotFound(const wchar_t* source) {
    return AdoError(3706, source, L"Provedor não encontrado. Ele pode não estar instalado corretamente.");
}
Failure ProviderFailure(const std::wstring& description) {
    // Unlike ADO's own errors, these all carry E_FAIL and a fixed source; only the description
    // varies.
    return {E_FAIL, L"Provedor de teste", description};
}

}  // namespace ado_standin
