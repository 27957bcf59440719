// COleVariant: a VARIANT that frees what it holds.
#pragma once

#include "afx/Exception.h"
#include "win/ole/oleauto.h"

// Each constructor starts with VariantInit, since the inherited VARIANT fields hold garbage until
// then. Adds no fields, so its address serves wherever a VARIANT pointer is wanted.
class COleVariant : public VARIANT {
public:
    COleVariant() { VariantInit(this); }
    // A BSTR of the text.
    COleVariant(LPCTSTR lpszSrc)
    {
        VariantInit(this);
        vt = VT_BSTR;
        // A null pointer becomes an empty string, so the null test below can only mean that memory
        // ran out.
        bstrVal = SysAllocString(lpszSrc != nullptr ? lpszSrc : "");
        if (bstrVal == nullptr)
            AfxThrowMemoryException();
    }
    // VT_I2, or VT_BOOL when vtSrc says so.
    COleVariant(short nSrc, VARTYPE vtSrc = VT_I2)
    {
        VariantInit(this);
        if (vtSrc == VT_BOOL) {
            vt = VT_BOOL;
            // VARIANT_TRUE is -1, so any nonzero value, such as 5, is stored as -1.
            boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
        } else {
            vt = VT_I2;
            iVal = nSrc;
        }
    }
    // VT_I4, or VT_ERROR or VT_BOOL when vtSrc says so.
    COleVariant(long lSrc, VARTYPE vtSrc = VT_I4)
    {
        VariantInit(this);
        if (vtSrc == VT_ERROR) {
            vt = VT_ERROR;
            scode = static_cast<SCODE>(lSrc);
        } else if (vtSrc == VT_BOOL) {
            vt = VT_BOOL;
            boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
        } else {
            vt = VT_I4;
            lVal = static_cast<LONG>(lSrc);
        }
    }
    COleVariant(const COleVariant& other)
    {
        // VariantCopy clears its destination first and would otherwise try to free whatever the
        // garbage type described.
        VariantInit(this);
        if (FAILED(VariantCopy(this, &other)))
            AfxThrowMemoryException();
    }
    COleVariant& operator=(const COleVariant& other)
    {
        if (this != &other && FAILED(VariantCopy(this, &other)))
            AfxThrowMemoryException();
        return *this;
    }
    ~COleVariant() { VariantClear(this); }

    // Leaves the value VT_EMPTY, so the destructor's second clear is harmless.
    void Clear() { VariantClear(this); }
};
