// The spreadsheet application's automation objects as the report drives them: one driver per object (application,
// workbook collection, workbook, sheet collection, worksheet, range), each operation one Invoke with its fixed
// dispatch id. An object an operation returns comes back as a raw pointer to wrap at once in a new driver, which
// then owns its one reference.
#pragma once

#include "afx/OleDispatchDriver.h"

class CExcelDriver : public COleDispatchDriver {
public:
    CExcelDriver() = default;
    explicit CExcelDriver(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}
    CExcelDriver(const CExcelDriver& other) = default;
    CExcelDriver& operator=(const CExcelDriver& other)
    {
        COleDispatchDriver::operator=(other);
        return *this;
    }

    // Application
    LPDISPATCH GetApplication();
    LPDISPATCH GetWorkbooks();
    void SetVisible(BOOL bNewValue);
    LPDISPATCH GetSheets();
    // Workbooks
    LPDISPATCH Add(const VARIANT& Template);
    // Sheets
    LPDISPATCH GetItem(const VARIANT& Index);
    // Worksheet
    void Activate();
    LPDISPATCH GetRange(const VARIANT& Cell1, const VARIANT& Cell2);
    // Range
    void SetValue(const VARIANT& newValue);
    void Merge(const VARIANT& Across);
    void SetHorizontalAlignment(const VARIANT& newValue);
    void SetVerticalAlignment(const VARIANT& newValue);
    void SetColumnWidth(const VARIANT& newValue);
    VARIANT BorderAround(const VARIANT& LineStyle, long Weight, long ColorIndex, const VARIANT& Color);
};
