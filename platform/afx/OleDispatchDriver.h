// The framework's automation client: a driver wrapping one IDispatch pointer, whose InvokeHelper packs the
// arguments described by a VTS_ string into a DISPPARAMS block (last argument first, a put's value named
// DISPID_PROPERTYPUT), converts the result and throws the framework's OLE exceptions on failure.
#pragma once

#include "afx/Exception.h"
#include "afx/String.h"
#include "win/ole/oleauto.h"

// Argument descriptions for InvokeHelper: one byte per argument, its VARTYPE (by-reference types carry 0x40).
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08" // LPCTSTR
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C" // const VARIANT*
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_PVARIANT "\x4C" // VARIANT*
#define VTS_NONE ""

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    COleException() = default;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) override;
    // The SCODE an exception stands for: its own for an OLE or dispatch exception, E_OUTOFMEMORY for a memory
    // exception, E_UNEXPECTED for any other.
    static SCODE Process(const CException* pAnyException);

    SCODE m_sc = S_OK;
};

class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) override;

    WORD m_wCode;
    SCODE m_scError = S_OK;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    DWORD m_dwHelpContext;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID = 0);

class COleDispatchDriver {
public:
    COleDispatchDriver();
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
    virtual ~COleDispatchDriver();

    // FALSE (the driver stays empty, pError filled when given) when the class is not registered or its object
    // cannot be created, run or asked for IDispatch.
    BOOL CreateDispatch(REFCLSID clsid, COleException* pError = NULL);
    BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = NULL);

    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    // Hands the pointer out (with the reference the driver held) and leaves the driver empty.
    LPDISPATCH DetachDispatch();
    void ReleaseDispatch();

    // One IDispatch::Invoke. Does nothing on an empty driver. pvRet receives the result converted to vtRet:
    // LPDISPATCH* for VT_DISPATCH (the caller owns the reference), VARIANT* for VT_VARIANT, CString* for VT_BSTR,
    // BOOL* for VT_BOOL, short*, long*, float*, double*. Arguments follow pbParamInfo.
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
    void SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

    // Adds a reference to the other driver's pointer and releases its own (when auto-release is set).
    const COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);
    operator LPDISPATCH() const { return m_lpDispatch; }

    LPDISPATCH m_lpDispatch;
    BOOL m_bAutoRelease;

private:
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
        va_list argList);
};
