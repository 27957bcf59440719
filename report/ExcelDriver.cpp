/*
 * Turns typed C++ calls into late-bound calls on whatever automation object the driver holds, all
 * through InvokeHelper. The getters and Add receive an object pointer that starts null; the
 * setters are property puts without a result. No method checks what kind of object is attached, so
 * the caller must use a driver whose object has the member.
 */
#include "report/ExcelDriver.h"

namespace {

// Handed straight to InvokeHelper with no lookup by name, so the compiler cannot tell when a
// number and its member disagree.
constexpr DISPID kValue = 0x06;
constexpr DISPID kHorizontalAlignment = 0x88;
constexpr DISPID kVerticalAlignment = 0x89;
constexpr DISPID kApplication = 0x94;
constexpr DISPID kItem = 0xAA;
constexpr DISPID kAdd = 0xB5;
constexpr DISPID kRange = 0xC5;
constexpr DISPID kColumnWidth = 0xF2;
constexpr DISPID kActivate = 0x130;
constexpr DISPID kSheets = 0x1E5;
constexpr DISPID kVisible = 0x22E;
constexpr DISPID kMerge = 0x234;
constexpr DISPID kWorkbooks = 0x23C;
constexpr DISPID kBorderAround = 0x42B;

// The VTS_ macros are string literals with one type byte per argument, while InvokeHelper takes a
// BYTE pointer. Their count, order and types must match the arguments that follow, which nothing
// checks at compile time.
const BYTE* Params(const char* info) { return reinterpret_cast<const BYTE*>(info); }

} // namespace

LPDISPATCH CExcelDriver::GetApplication()
{
    LPDISPATCH result = nullptr;
    InvokeHelper(kApplication, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
    return result;
}

LPDISPATCH CExcelDriver::GetWorkbooks()
{
    LPDISPATCH result = nullptr;
    InvokeHelper(kWorkbooks, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
    return result;
}

void CExcelDriver::SetVisible(BOOL bNewValue)
{
    InvokeHelper(kVisible, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, Params(VTS_BOOL), bNewValue);
}

LPDISPATCH CExcelDriver::GetSheets()
{
    LPDISPATCH result = nullptr;
    InvokeHelper(kSheets, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
    return result;
}

LPDISPATCH CExcelDriver::Add(const VARIANT& Template)
{
    LPDISPATCH result = nullptr;
    InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &result, Params(VTS_VARIANT), &Template);
    return result;
}

LPDISPATCH CExcelDriver::GetItem(const VARIANT& Index)
{
    LPDISPATCH result = nullptr;
    InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, Params(VTS_VARIANT), &Index);
    return result;
}

void CExcelDriver::Activate() { InvokeHelper(kActivate, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

// The two adjacent VTS_VARIANT literals join into one description of two arguments. VTS_VARIANT
// stands for a pointer, hence the addresses.
LPDISPATCH CExcelDriver::GetRange(const VARIANT& Cell1, const VARIANT& Cell2)
{
    LPDISPATCH result = nullptr;
    InvokeHelper(kRange, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, Params(VTS_VARIANT VTS_VARIANT), &Cell1, &Cell2);
    return result;
}

void CExcelDriver::SetValue(const VARIANT& newValue)
{
    InvokeHelper(kValue, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, Params(VTS_VARIANT), &newValue);
}

void CExcelDriver::Merge(const VARIANT& Across)
{
    InvokeHelper(kMerge, DISPATCH_METHOD, VT_EMPTY, nullptr, Params(VTS_VARIANT), &Across);
}

void CExcelDriver::SetHorizontalAlignment(const VARIANT& newValue)
{
    InvokeHelper(kHorizontalAlignment, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, Params(VTS_VARIANT), &newValue);
}

void CExcelDriver::SetVerticalAlignment(const VARIANT& newValue)
{
    InvokeHelper(kVerticalAlignment, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, Params(VTS_VARIANT), &newValue);
}

void CExcelDriver::SetColumnWidth(const VARIANT& newValue)
{
    InvokeHelper(kColumnWidth, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, Params(VTS_VARIANT), &newValue);
}

// The longs travel by value, the variants by address. The caller owns the returned VARIANT and
// must clear it.
VARIANT CExcelDriver::BorderAround(const VARIANT& LineStyle, long Weight, long ColorIndex, const VARIANT& Color)
{
    VARIANT result;
    VariantInit(&result);
    InvokeHelper(kBorderAround, DISPATCH_METHOD, VT_VARIANT, &result, Params(VTS_VARIANT VTS_I4 VTS_I4 VTS_VARIANT),
        &LineStyle, Weight, ColorIndex, &Color);
    return result;
}
