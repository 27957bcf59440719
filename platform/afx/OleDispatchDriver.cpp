/*
 * Calls automation objects through IDispatch and turns failures into exceptions. A
 * COleDispatchDriver holds one interface pointer and a flag saying whether it releases it.
 * InvokeHelper and SetProperty hand their variable arguments to InvokeHelperV, which packs them
 * into variants, calls Invoke, and then either stores the converted result or throws. GetProperty
 * takes the same path through InvokeHelper with an empty argument list.
 */
#include "afx/OleDispatchDriver.h"

#include "afx/ErrorText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

// The system's texts of the codes automation meets.
const char* ScodeText(SCODE sc)
{
    // Null for a code not listed tells GetErrorMessage to print the number instead: 0x80070005
    // becomes "OLE error 0x80070005".
    switch (sc) {
    case E_FAIL: return "Unspecified error";
    case E_NOTIMPL: return "Not implemented";
    case E_OUTOFMEMORY: return "Not enough storage is available to complete this operation.";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case E_NOINTERFACE: return "No such interface supported";
    case E_POINTER: return "Invalid pointer";
    case E_UNEXPECTED: return "Catastrophic failure";
    case REGDB_E_CLASSNOTREG: return "Class not registered";
    case CO_E_CLASSSTRING: return "Invalid class string";
    case CO_E_NOTINITIALIZED: return "CoInitialize has not been called.";
    case CLASS_E_NOAGGREGATION: return "Class does not support aggregation (or class object is remote)";
    case DISP_E_UNKNOWNINTERFACE: return "Unknown interface.";
    case DISP_E_MEMBERNOTFOUND: return "Member not found.";
    case DISP_E_PARAMNOTFOUND: return "Parameter not found.";
    case DISP_E_TYPEMISMATCH: return "Type mismatch.";
    case DISP_E_UNKNOWNNAME: return "Unknown name.";
    case DISP_E_NONAMEDARGS: return "No named arguments.";
    case DISP_E_BADVARTYPE: return "Bad variable type.";
    case DISP_E_EXCEPTION: return "Exception occurred.";
    case DISP_E_OVERFLOW: return "Out of present range.";
    case DISP_E_BADINDEX: return "Invalid index.";
    case DISP_E_BADPARAMCOUNT: return "Invalid number of parameters.";
    default: return nullptr;
    }
}

} // namespace

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    CString text;
    if (const char* known = ScodeText(m_sc))
        text = known;
    else
        text.Format("OLE error 0x%08X", static_cast<unsigned>(m_sc));
    return afx_detail::CopyToBuffer(text, lpszError, nMaxError);
}

SCODE COleException::Process(const CException* pAnyException)
{
    // Maps an exception back to a status code. A dispatch exception whose m_scError is S_OK still
    // has to report a failure, so it yields DISP_E_EXCEPTION; a null pointer or an unrelated
    // exception class yields E_UNEXPECTED.
    if (const auto* ole = dynamic_cast<const COleException*>(pAnyException))
        return ole->m_sc;
    if (const auto* dispatch = dynamic_cast<const COleDispatchException*>(pAnyException))
        return dispatch->m_scError != S_OK ? dispatch->m_scError : DISP_E_EXCEPTION;
    if (dynamic_cast<const CMemoryException*>(pAnyException) != nullptr)
        return E_OUTOFMEMORY;
    return E_UNEXPECTED;
}

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode)
    , m_strDescription(lpszDescription != nullptr ? lpszDescription : "")
    , m_dwHelpContext(nHelpID)
{
}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = m_dwHelpContext;
    // Without a description the caller gets an empty string and FALSE, while the help context
    // above has already been stored.
    if (m_strDescription.IsEmpty()) {
        if (lpszError != nullptr && nMaxError > 0)
            *lpszError = '\0';
        return FALSE;
    }
    return afx_detail::CopyToBuffer(m_strDescription, lpszError, nMaxError);
}

void AfxThrowOleException(SCODE sc)
{
    auto* e = new COleException;
    e->m_sc = sc;
    // The thrown type is CException*, so a handler has to catch that and find the real class at
    // run time; a catch of COleException* would not match.
    throw static_cast<CException*>(e);
}

void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID)
{
    throw static_cast<CException*>(new COleDispatchException(lpszDescription, nHelpID, wCode));
}

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) { }

// Takes over the caller's reference without AddRef; with bAutoRelease FALSE the pointer is only
// borrowed.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch)
    , m_bAutoRelease(bAutoRelease)
{
}

// The copy adds a reference of its own and therefore releases it, even when the source only
// borrows its pointer.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch)
    , m_bAutoRelease(TRUE)
{
    if (m_lpDispatch != nullptr)
        m_lpDispatch->AddRef();
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError)
{
    IUnknown* unknown = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(hr)) {
        hr = OleRun(unknown);
        if (SUCCEEDED(hr)) {
            void* dispatch = nullptr;
            hr = unknown->QueryInterface(IID_IDispatch, &dispatch);
            if (SUCCEEDED(hr) && dispatch != nullptr) {
                // The dispatch pointer from QueryInterface carries its own reference, so the
                // IUnknown one can go. AttachDispatch also drops whatever the driver held before;
                // on the failure paths the driver keeps its old pointer.
                unknown->Release();
                AttachDispatch(static_cast<LPDISPATCH>(dispatch), TRUE);
                return TRUE;
            }
            // A successful query that returned a null pointer would otherwise report a success
            // code in pError.
            if (SUCCEEDED(hr))
                hr = E_NOINTERFACE;
        }
        unknown->Release();
    }
    if (pError != nullptr)
        pError->m_sc = hr;
    return FALSE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError)
{
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(lpszProgID, &clsid);
    if (FAILED(hr)) {
        if (pError != nullptr)
            pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}

// The old pointer goes first, under the old flag, before both are replaced. The new one is taken
// over without AddRef.
void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

// No Release happens here: the reference the driver held passes to the caller, and the emptied
// driver has nothing left to release.
LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    LPDISPATCH dispatch = m_lpDispatch;
    m_lpDispatch = nullptr;
    return dispatch;
}

void COleDispatchDriver::ReleaseDispatch()
{
    if (m_lpDispatch != nullptr) {
        if (m_bAutoRelease)
            m_lpDispatch->Release();
        m_lpDispatch = nullptr;
    }
}

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc)
{
    if (this != &dispatchSrc) {
        LPDISPATCH other = dispatchSrc.m_lpDispatch;
        // AddRef comes before ReleaseDispatch because both drivers may hold the same object;
        // releasing first could destroy it when this driver has the last reference.
        if (other != nullptr)
            other->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

void COleDispatchDriver::InvokeHelper(
    DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...)
{
    va_list argList;
    va_start(argList, pbParamInfo);
    // Packing, Invoke and result conversion can all throw, and va_end has to run on that way out
    // too.
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
    } catch (...) {
        va_end(argList);
        throw;
    }
    va_end(argList);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    // The cast is needed because InvokeHelper is not const; the driver's own members are not
    // changed by the call.
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(
        dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, reinterpret_cast<const BYTE*>(VTS_NONE));
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
    // A type list of one code and its terminating zero, the form InvokeHelperV measures with
    // strlen: VT_I4, which is 3, gives { 3, 0 }.
    BYTE info[2] = { static_cast<BYTE>(vtProp), 0 };
    va_list argList;
    va_start(argList, vtProp);
    try {
        // An object is assigned by reference, which automation separates from putting a value,
        // hence the other flag for VT_DISPATCH.
        InvokeHelperV(dwDispID, vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, VT_EMPTY,
            nullptr, info, argList);
    } catch (...) {
        va_end(argList);
        throw;
    }
    va_end(argList);
}

namespace {

// The arguments' variants, freed whatever happens: the BSTRs made for LPCTSTR arguments are the driver's.
struct PackedArgs {
    // No argument starts as owned, so if packing throws halfway, the destructor frees just the
    // strings made up to then.
    explicit PackedArgs(UINT count) : args(count), owned(count, false) { }
    ~PackedArgs()
    {
        for (size_t i = 0; i < args.size(); ++i)
            if (owned.size() > i && owned[i])
                VariantClear(&args[i]);
    }
    std::vector<VARIANT> args;
    std::vector<bool> owned;
};

// Packs the variable arguments as pbParamInfo lists their types into packed (the first argument goes last); a type
// not listed throws DISP_E_BADVARTYPE.
void PackArguments(PackedArgs& packed, const BYTE* pbParamInfo, UINT count, va_list argList)
{
    for (UINT i = 0; i < count; ++i) {
        // IDispatch expects arguments in reverse: with three arguments, the first goes to index 2
        // and the last to index 0.
        VARIANT& arg = packed.args[count - 1 - i];
        VariantInit(&arg);
        const BYTE info = pbParamInfo[i];
        // Bit 0x40 in a type code marks a by-reference argument, since VT_BYREF (0x4000) does not
        // fit in a byte. Code 0x43 gives type 3, stored as 0x4003, and the caller's pointer is
        // passed on unchanged.
        const bool byRef = (info & 0x40) != 0;
        const VARTYPE vt = static_cast<VARTYPE>(info & ~0x40);
        if (byRef) {
            arg.vt = static_cast<VARTYPE>(vt | VT_BYREF);
            arg.byref = va_arg(argList, void*);
            continue;
        }
        switch (vt) {
        case VT_I2:
            arg.vt = VT_I2;
            // Variable arguments are promoted: short and BYTE arrive as int, and float arrives as
            // double, so they must be read in the wider type and narrowed afterwards.
            arg.iVal = static_cast<SHORT>(va_arg(argList, int));
            break;
        case VT_I4:
            arg.vt = VT_I4;
            arg.lVal = static_cast<LONG>(va_arg(argList, long));
            break;
        case VT_UI1:
            arg.vt = VT_UI1;
            arg.bVal = static_cast<BYTE>(va_arg(argList, int));
            break;
        case VT_R4:
            arg.vt = VT_R4;
            arg.fltVal = static_cast<FLOAT>(va_arg(argList, double));
            break;
        case VT_R8:
            arg.vt = VT_R8;
            arg.dblVal = va_arg(argList, double);
            break;
        case VT_BOOL:
            arg.vt = VT_BOOL;
            // Automation's true is VARIANT_TRUE, which is -1, so any nonzero BOOL is translated
            // and not copied.
            arg.boolVal = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_ERROR:
            arg.vt = VT_ERROR;
            arg.scode = static_cast<SCODE>(va_arg(argList, long));
            break;
        case VT_BSTR: {
            const char* text = va_arg(argList, const char*);
            arg.vt = VT_BSTR;
            arg.bstrVal = SysAllocString(text != nullptr ? text : "");
            if (arg.bstrVal == nullptr)
                AfxThrowMemoryException();
            // Marked only once the string exists; PackedArgs then frees it after the call or when
            // a later argument throws.
            packed.owned[count - 1 - i] = true;
            break;
        }
        case VT_DISPATCH:
            arg.vt = VT_DISPATCH;
            // Interface arguments are lent for the call: there is no AddRef here and, as they are
            // not marked owned, no Release.
            arg.pdispVal = va_arg(argList, LPDISPATCH);
            break;
        case VT_UNKNOWN:
            arg.vt = VT_UNKNOWN;
            arg.punkVal = va_arg(argList, LPUNKNOWN);
            break;
        case VT_VARIANT: {
            // The variant travels by value as it stands: no copy is made and it is not freed here.
            const VARIANT* value = va_arg(argList, const VARIANT*);
            // A null pointer leaves the argument as VariantInit made it, VT_EMPTY.
            if (value != nullptr)
                arg = *value;
            break;
        }
        default:
            AfxThrowOleException(DISP_E_BADVARTYPE);
        }
    }
}

// A failed Invoke as the framework reports it: the server's exception as a COleDispatchException, else the code.
[[noreturn]] void ThrowInvokeFailure(HRESULT hr, EXCEPINFO& excepInfo)
{
    if (hr == DISP_E_EXCEPTION) {
        // A server may postpone filling in the details; they must be fetched before the fields are
        // read below.
        if (excepInfo.pfnDeferredFillIn != nullptr)
            excepInfo.pfnDeferredFillIn(&excepInfo);
        auto* e = new COleDispatchException(excepInfo.bstrDescription, excepInfo.dwHelpContext, excepInfo.wCode);
        // Servers fill in either wCode or scode. When scode is S_OK, the DISP_E_EXCEPTION in hr is
        // kept, so m_scError always holds something other than S_OK.
        e->m_scError = excepInfo.scode != S_OK ? excepInfo.scode : hr;
        e->m_strSource = excepInfo.bstrSource != nullptr ? excepInfo.bstrSource : "";
        e->m_strHelpFile = excepInfo.bstrHelpFile != nullptr ? excepInfo.bstrHelpFile : "";
        // The strings Invoke returned belong to this side of the call and are freed once the
        // exception has its own copies.
        SysFreeString(excepInfo.bstrSource);
        SysFreeString(excepInfo.bstrDescription);
        SysFreeString(excepInfo.bstrHelpFile);
        throw static_cast<CException*>(e);
    }
    AfxThrowOleException(hr);
}

// The result converted to vtRet and stored where pvRet points; a returned string is freed here, an interface
// becomes the caller's reference.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet)
{
    // The conversion is done in place: a server's VT_I2 of 7 becomes a VT_I4 of 7 when vtRet asks
    // for that. VT_VARIANT means the caller takes the result in whatever type it came.
    if (vtRet != VT_VARIANT && result.vt != vtRet) {
        const HRESULT converted = VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(converted)) {
            VariantClear(&result);
            AfxThrowOleException(converted);
        }
    }
    // The conversion above has already run, so a type mismatch throws even when the caller does
    // not want the value.
    if (pvRet == nullptr) {
        VariantClear(&result);
        return;
    }
    switch (vtRet) {
    case VT_I2: *static_cast<short*>(pvRet) = result.iVal; break;
    case VT_I4: *static_cast<long*>(pvRet) = result.lVal; break;
    case VT_UI1: *static_cast<BYTE*>(pvRet) = result.bVal; break;
    case VT_R4: *static_cast<float*>(pvRet) = result.fltVal; break;
    case VT_R8: *static_cast<double*>(pvRet) = result.dblVal; break;
    // VARIANT_TRUE (-1) becomes 1 here, the reverse of the translation in PackArguments.
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = result.boolVal != 0; break;
    case VT_ERROR: *static_cast<SCODE*>(pvRet) = result.scode; break;
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = result.bstrVal != nullptr ? result.bstrVal : "";
        VariantClear(&result);
        break;
    case VT_DISPATCH: *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal; break; // the caller's reference now
    case VT_UNKNOWN: *static_cast<LPUNKNOWN*>(pvRet) = result.punkVal; break;
    // A plain structure copy without a clear: any string or interface inside now belongs to the
    // caller, who has to clear the variant.
    case VT_VARIANT: *static_cast<VARIANT*>(pvRet) = result; break;
    default: VariantClear(&result); break;
    }
}

} // namespace

void COleDispatchDriver::InvokeHelperV(
    DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, va_list argList)
{
    // An empty driver makes no call.
    if (m_lpDispatch == nullptr)
        return;

    // The type list is a zero-terminated byte string, so its length is the number of arguments; a
    // null list means none.
    const UINT count = pbParamInfo != nullptr ? static_cast<UINT>(std::strlen(reinterpret_cast<const char*>(pbParamInfo))) : 0;
    PackedArgs packed(count);
    PackArguments(packed, pbParamInfo, count, argList);

    // A property put must name its new value DISPID_PROPERTYPUT. Named arguments come first in
    // rgvarg, and the reversed packing puts the last argument, the value, at index 0.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {};
    params.cArgs = count;
    params.rgvarg = count > 0 ? packed.args.data() : nullptr;
    if ((wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
        params.cNamedArgs = 1;
        params.rgdispidNamedArgs = &named;
    }

    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excepInfo;
    // Zeroed so that fields the server leaves alone read as null in ThrowInvokeFailure, which
    // tests the callback and frees the strings.
    std::memset(&excepInfo, 0, sizeof excepInfo);
    UINT argErr = 0;
    // With VT_EMPTY the server is told that no result is wanted, and StoreResult is skipped below.
    const HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &params,
        vtRet == VT_EMPTY ? nullptr : &result, &excepInfo, &argErr);
    if (FAILED(hr)) {
        // Cleared by hand because the next call does not return; the packed arguments are freed by
        // their destructor as the exception leaves.
        VariantClear(&result);
        ThrowInvokeFailure(hr, excepInfo);
    }
    if (vtRet != VT_EMPTY)
        StoreResult(result, vtRet, pvRet);
}
