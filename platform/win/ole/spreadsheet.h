// The spreadsheet server behind "excel.application": application, workbook collection, workbook, sheet collection,
// worksheet and range objects answering the members the program calls, over a cell model (text, merges, alignment,
// border edges, column widths). When the last reference to an application goes, each of its workbooks is written
// as "Book<N>.xlsx" in the user's documents folder (N the lowest number whose file does not exist) and, when the
// application was made visible, opened with the desktop's program for the file type.
#pragma once

#include "win/ole/oleauto.h"

#include <functional>
#include <string>
#include <vector>

namespace win::ole::spreadsheet {

inline constexpr const char* kProgId = "excel.application";
inline constexpr CLSID kClsid = { 0x00024500, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };

// Member dispatch ids.
inline constexpr DISPID kValue = 0x06;
inline constexpr DISPID kHorizontalAlignment = 0x88;
inline constexpr DISPID kVerticalAlignment = 0x89;
inline constexpr DISPID kApplication = 0x94;
inline constexpr DISPID kItem = 0xAA;
inline constexpr DISPID kAdd = 0xB5;
inline constexpr DISPID kRange = 0xC5;
inline constexpr DISPID kColumnWidth = 0xF2;
inline constexpr DISPID kActivate = 0x130;
inline constexpr DISPID kSheets = 0x1E5;
inline constexpr DISPID kVisible = 0x22E;
inline constexpr DISPID kMerge = 0x234;
inline constexpr DISPID kWorkbooks = 0x23C;
inline constexpr DISPID kBorderAround = 0x42B;

// The class factory registered under kProgId.
HRESULT CreateApplication(REFIID riid, void** ppv);

// One call as the server received it: the object's kind ("Application", "Workbooks", "Workbook", "Sheets",
// "Worksheet", "Range"), the member, the invoke kind and each argument, first to last, as its type and text.
struct Call {
    std::string object;
    DISPID dispid = 0;
    WORD kind = 0;
    std::vector<std::pair<VARTYPE, std::string>> args;
};

// Test hooks. Calls are counted from 1 across every application; SetCallLog(nullptr) stops logging.
void SetCallLog(std::vector<Call>* log);
// Call number k (counted from the next call) fails with hr, filling EXCEPINFO with source and description when hr
// is DISP_E_EXCEPTION; k = 0 clears it.
void FailCall(int k, HRESULT hr, const std::string& source = {}, const std::string& description = {});
// Objects of the server alive now, across every application.
int LiveObjects();

// What one written worksheet holds, for tests of the model (row and column from 1).
struct CellDump {
    int row = 0;
    int column = 0;
    std::string text;
    int horizontal = 0; // the alignment code set last, 0 when none
    int vertical = 0;
    unsigned edges = 0; // 1 left, 2 top, 4 right, 8 bottom
};
struct SheetDump {
    std::string name;
    std::vector<CellDump> cells;                        // in row, then column order
    std::vector<std::pair<std::string, std::string>> merges; // first and last cell names
    std::vector<std::pair<int, double>> widths;         // column, width in characters
};
// The active workbook's sheet `sheet` (from 1) of the application behind dispatch; FALSE when there is none.
BOOL DumpSheet(IDispatch* application, int sheet, SheetDump& out);

} // namespace win::ole::spreadsheet
