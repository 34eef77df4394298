// An IDispatch object whose members are described by a table, called as a type library
// would call them: names matched in any case; a method needs DISPATCH_METHOD and a property
// DISPATCH_PROPERTYGET (DISP_E_MEMBERNOTFOUND otherwise); too many arguments, or fewer than
// the required ones, give DISP_E_BADPARAMCOUNT; each argument is coerced to its parameter's
// type with VariantChangeType, and one that cannot be gives DISP_E_TYPEMISMATCH with its
// index; a missing optional argument (VT_ERROR with DISP_E_PARAMNOTFOUND) takes the
// parameter's default; named arguments are not taken (DISP_E_NONAMEDARGS). A member's own
// failure is raised as DISP_E_EXCEPTION with its EXCEPINFO. Every call is written to the
// call log with the arguments as they came.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <optional>
#include <string>
#include <vector>

namespace ado_standin {

enum class MemberKind { Method, PropertyGet };

struct Parameter {
    VARTYPE type;          // VT_BSTR, VT_I4, or VT_VARIANT for any value
    bool optional;
    long defaultNumber;    // the default of an optional VT_I4; an optional VT_BSTR's is ""
};

struct Member {
    const wchar_t* name;
    DISPID id;
    MemberKind kind;
    std::vector<Parameter> parameters;
};

// A failure as ADO or the provider raises it.
struct Failure {
    HRESULT scode;
    std::wstring source;
    std::wstring description;
};

// The arguments of a call, coerced, in the parameters' order.
class Arguments {
public:
    explicit Arguments(std::size_t count);
    ~Arguments();
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    VARIANT& operator[](std::size_t i) { return values_[i]; }
    std::wstring Text(std::size_t i) const;
    long Number(std::size_t i) const { return values_[i].lVal; }
    bool Missing(std::size_t i) const;

private:
    std::vector<VARIANT> values_;
};

// Our own objects answer QueryInterface for this IID with their DispatchObject.
extern const IID IID_StandinObject;

class DispatchObject : public IDispatch {
public:
    DispatchObject(const wchar_t* className, const std::vector<Member>& members);
    virtual ~DispatchObject() = default;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                     EXCEPINFO* exception, UINT* wrongArgument) override;

    const wchar_t* ClassName() const { return className_; }

protected:
    // Runs member `id` with its coerced arguments; `result` is never null.
    virtual std::optional<Failure> Call(DISPID id, Arguments& arguments, VARIANT& result) = 0;

private:
    HRESULT Dispatch(const Member& member, WORD flags, const DISPPARAMS& parameters, VARIANT* result,
                     EXCEPINFO* exception, UINT* wrongArgument);

    const wchar_t* className_;
    const std::vector<Member>& members_;
    LONG references_ = 1;
};

// The DispatchObject behind `object`, when it is one of ours.
DispatchObject* StandinObject(IUnknown* object);

// ADO's own errors, as a Brazilian Portuguese ADO gives them.
Failure ObjectClosed(const wchar_t* source);       // 3704
Failure ObjectOpen(const wchar_t* source);         // 3705
Failure NoCurrentRecord(const wchar_t* source);    // 3021
Failure ItemNotFound(const wchar_t* source);       // 3265
Failure InvalidConnection(const wchar_t* source);  // 3709
Failure NotCapable(const wchar_t* source);         // 3251
Failure ProviderNotFound(const wchar_t* source);   // 3706
// A provider's failure with the fixture's description.
Failure ProviderFailure(const std::wstring& description);

}  // namespace ado_standin
