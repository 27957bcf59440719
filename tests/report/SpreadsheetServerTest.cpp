// The spreadsheet server behind "excel.application" called directly: what it refuses leaves its model unchanged, and
// what it accepts is what the workbook holds.
#include "afx/afx.h"

#include "afx/OleVariant.h"
#include "support/XlsxReader.h"
#include "win/hostfs.h"
#include "win/ole/spreadsheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace sheet = win::ole::spreadsheet;

// One call on an object, the arguments given first to last.
HRESULT Call(IDispatch* object, DISPID dispid, WORD kind, const std::vector<COleVariant>& args,
    VARIANT* result = nullptr, EXCEPINFO* info = nullptr)
{
    // DISPPARAMS holds its arguments last to first, so the list is turned round: for { first, last
    // } rgvarg[0] is last and rgvarg[1] is first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend()); // shallow: args keep what they own
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {};
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    // A property put passes its new value as a named argument with the id DISPID_PROPERTYPUT;
    // Automation asks for this even when the value is the only argument.
    if (kind == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    // Without a record from the caller the exception's strings land in local and are freed here; a
    // caller that passes info owns them and has to free them itself.
    EXCEPINFO local {};
    const HRESULT hr = object->Invoke(dispid, IID_NULL, 0, kind, &params, result, info ? info : &local, nullptr);
    if (info == nullptr) {
        SysFreeString(local.bstrSource);
        SysFreeString(local.bstrDescription);
    }
    return hr;
}

COleVariant Text(const char* text) { return COleVariant(text); }
COleVariant Short(short n) { return COleVariant(n, VT_I2); }
// Automation passes an omitted optional argument as a VT_ERROR variant holding
// DISP_E_PARAMNOTFOUND.
COleVariant Missing() { return COleVariant(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR); }

// The pointer is borrowed: no reference is added, so it lives as long as the one in result, unless
// the caller takes that over by leaving result uncleared. Anything but an object records a failure
// and gives null.
IDispatch* Object(VARIANT& result)
{
    EXPECT_EQ(result.vt, VT_DISPATCH);
    return result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
}

// Turns the dump into one string, so that a whole sheet is compared at once: cells, then merges,
// then widths, each in the order of the dump. An unformatted cell in row 1, column 2 holding 07
// gives "1,2=07 h0 v0 e0;".
std::string Describe(const sheet::SheetDump& dump)
{
    std::string out;
    for (const sheet::CellDump& c : dump.cells)
        out += std::to_string(c.row) + "," + std::to_string(c.column) + "=" + c.text + " h" + std::to_string(c.horizontal)
            + " v" + std::to_string(c.vertical) + " e" + std::to_string(c.edges) + ";";
    for (const auto& [first, last] : dump.merges)
        out += "merge " + first + ":" + last + ";";
    for (const auto& [column, width] : dump.widths)
        out += "width " + std::to_string(column) + "=" + std::to_string(width) + ";";
    return out;
}

// Gives each test its own application object and "sheet1" of a workbook added to it, and checks at
// the end that no server object is still alive. A test therefore has to release each range and
// clear each object result it gets.
class SpreadsheetServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID("Excel.Application", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&m_pApp)), S_OK);
        VARIANT books;
        VariantInit(&books);
        ASSERT_EQ(Call(m_pApp, sheet::kWorkbooks, DISPATCH_PROPERTYGET, {}, &books), S_OK);
        VARIANT book;
        VariantInit(&book);
        ASSERT_EQ(Call(Object(books), sheet::kAdd, DISPATCH_METHOD, { Missing() }, &book), S_OK);
        VARIANT sheets;
        VariantInit(&sheets);
        ASSERT_EQ(Call(m_pApp, sheet::kSheets, DISPATCH_PROPERTYGET, {}, &sheets), S_OK);
        VARIANT ws;
        VariantInit(&ws);
        ASSERT_EQ(Call(Object(sheets), sheet::kItem, DISPATCH_PROPERTYGET, { Text("sheet1") }, &ws), S_OK);
        // m_pSheet takes over the reference in ws, which is why ws alone is not cleared below.
        m_pSheet = Object(ws);
        VariantClear(&books);
        VariantClear(&book);
        VariantClear(&sheets);
    }
    // Runs even when an ASSERT stopped SetUp, so either pointer may still be null. Both references
    // go before the count is taken; a range left unreleased by the test would show up in it.
    void TearDown() override
    {
        if (m_pSheet != nullptr)
            m_pSheet->Release();
        if (m_pApp != nullptr)
            m_pApp->Release();
        EXPECT_EQ(sheet::LiveObjects(), 0);
    }

    std::string Model()
    {
        sheet::SheetDump dump;
        EXPECT_TRUE(sheet::DumpSheet(m_pApp, 1, dump));
        return Describe(dump);
    }

    // A range of the sheet; the caller releases it.
    IDispatch* Range(const char* first, const char* last)
    {
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(Call(m_pSheet, sheet::kRange, DISPATCH_PROPERTYGET, { Text(first), Text(last) }, &result), S_OK);
        return Object(result);
    }
    // Range's answer to two arguments; a range it makes is released at once.
    HRESULT RangeOf(const COleVariant& first, const COleVariant& last)
    {
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = Call(m_pSheet, sheet::kRange, DISPATCH_PROPERTYGET, { first, last }, &result);
        VariantClear(&result);
        return hr;
    }

    IDispatch* m_pApp = nullptr;
    IDispatch* m_pSheet = nullptr;
};

TEST_F(SpreadsheetServerTest, RefusedCallsLeaveTheModelUnchanged)
{
    IDispatch* range = Range("A1", "B2");
    ASSERT_EQ(Call(range, sheet::kValue, DISPATCH_PROPERTYPUT, { Text("07") }), S_OK);
    // The snapshot each refused call is held against. One value put to a range of 2 by 2 fills all
    // four cells, and as text it keeps its leading zero.
    const std::string before = Model();
    EXPECT_EQ(before, "1,1=07 h0 v0 e0;1,2=07 h0 v0 e0;2,1=07 h0 v0 e0;2,2=07 h0 v0 e0;");

    struct Case {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    const COleVariant a1 = Text("A1");
    // The expected code tells the kinds of refusal apart: DISP_E_TYPEMISMATCH for an argument of
    // the wrong type, DISP_E_EXCEPTION for one of the right type whose value is not accepted,
    // DISP_E_MEMBERNOTFOUND for an id or call kind the object does not serve. The lambdas hold
    // range and a1 by reference, so they have to run before range is released.
    const std::vector<Case> cases = {
        { "empty name", [&] { return RangeOf(Text(""), a1); }, DISP_E_EXCEPTION },
        { "row 0", [&] { return RangeOf(Text("A0"), a1); }, DISP_E_EXCEPTION },
        { "digits first", [&] { return RangeOf(Text("1A"), a1); }, DISP_E_EXCEPTION },
        { "four letters", [&] { return RangeOf(Text("ZZZZ1"), a1); }, DISP_E_EXCEPTION },
        { "past the last row", [&] { return RangeOf(a1, Text("A1048577")); }, DISP_E_EXCEPTION },
        { "last before first", [&] { return RangeOf(Text("D4"), a1); }, DISP_E_EXCEPTION },
        { "cell as a number", [&] { return RangeOf(Short(3), a1); }, DISP_E_TYPEMISMATCH },
        { "alignment as text", [&] { return Call(range, sheet::kHorizontalAlignment, DISPATCH_PROPERTYPUT, { a1 }); },
            DISP_E_TYPEMISMATCH },
        { "alignment code 9",
            [&] { return Call(range, sheet::kHorizontalAlignment, DISPATCH_PROPERTYPUT, { Short(9) }); },
            DISP_E_EXCEPTION },
        { "width as text", [&] { return Call(range, sheet::kColumnWidth, DISPATCH_PROPERTYPUT, { a1 }); },
            DISP_E_TYPEMISMATCH },
        { "width 300", [&] { return Call(range, sheet::kColumnWidth, DISPATCH_PROPERTYPUT, { Short(300) }); },
            DISP_E_EXCEPTION },
        { "merge across as text", [&] { return Call(range, sheet::kMerge, DISPATCH_METHOD, { a1 }); },
            DISP_E_TYPEMISMATCH },
        { "border weight as text",
            [&] {
                VARIANT r;
                VariantInit(&r);
                return Call(range, sheet::kBorderAround, DISPATCH_METHOD, { Short(1), a1, Short(1), Missing() }, &r);
            },
            DISP_E_TYPEMISMATCH },
        { "value as an object",
            [&] {
                COleVariant object;
                object.vt = VT_DISPATCH;
                object.pdispVal = m_pSheet;
                // The variant releases its pointer when destroyed. Without this extra reference
                // that release would use up the fixture's own, and TearDown would release a sheet
                // it no longer holds.
                m_pSheet->AddRef();
                return Call(range, sheet::kValue, DISPATCH_PROPERTYPUT, { object });
            },
            DISP_E_TYPEMISMATCH },
        { "unknown member", [&] { return Call(range, 0x12345, DISPATCH_METHOD, {}); }, DISP_E_MEMBERNOTFOUND },
        { "a sheet's member on a range", [&] { return Call(range, sheet::kActivate, DISPATCH_METHOD, {}); },
            DISP_E_MEMBERNOTFOUND },
        { "a put as a get",
            [&] {
                VARIANT r;
                VariantInit(&r);
                return Call(range, sheet::kColumnWidth, DISPATCH_PROPERTYGET, {}, &r);
            },
            DISP_E_MEMBERNOTFOUND },
        { "no sheet 2",
            [&] {
                VARIANT sheets;
                VARIANT r;
                VariantInit(&sheets);
                VariantInit(&r);
                EXPECT_EQ(Call(m_pApp, sheet::kSheets, DISPATCH_PROPERTYGET, {}, &sheets), S_OK);
                const HRESULT hr = Call(Object(sheets), sheet::kItem, DISPATCH_PROPERTYGET, { Short(2) }, &r);
                VariantClear(&sheets);
                VariantClear(&r);
                return hr;
            },
            DISP_E_EXCEPTION },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
        // Compared after each call and not once at the end, so a change is reported under the name
        // of the case that made it.
        EXPECT_EQ(Model(), before);
    }

    // The exception carries its description.
    EXCEPINFO info {};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(Call(m_pSheet, sheet::kRange, DISPATCH_PROPERTYGET, { Text("ZZZZ1") }, &result, &info),
        DISP_E_EXCEPTION);
    EXPECT_EQ(std::string(info.bstrDescription), "\"ZZZZ1\" names no cell of the sheet.");
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    range->Release();
}

TEST_F(SpreadsheetServerTest, MergesAlignmentsBordersAndWidths)
{
    IDispatch* title = Range("A1", "D1");
    // All four cells get "T", and the merge then keeps only the text of the first: cells 1,2 to
    // 1,4 are expected empty. On a single row, merging across gives the one area A1:D1.
    EXPECT_EQ(Call(title, sheet::kValue, DISPATCH_PROPERTYPUT, { Text("T") }), S_OK);
    EXPECT_EQ(Call(title, sheet::kMerge, DISPATCH_METHOD, { Short(1) }), S_OK);
    EXPECT_EQ(Call(title, sheet::kHorizontalAlignment, DISPATCH_PROPERTYPUT, { Short(-4108) }), S_OK);
    title->Release();
    IDispatch* block = Range("B3", "C4");
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(Call(block, sheet::kBorderAround, DISPATCH_METHOD, { Short(1), Short(2), Short(1), Missing() }, &r), S_OK);
    EXPECT_EQ(Call(block, sheet::kColumnWidth, DISPATCH_PROPERTYPUT, { Short(8) }), S_OK);
    // The second width replaces the first: columns 2 and 3 are each expected once, with 9.
    EXPECT_EQ(Call(block, sheet::kColumnWidth, DISPATCH_PROPERTYPUT, { Short(9) }), S_OK);
    // Merge across: one area per row.
    EXPECT_EQ(Call(block, sheet::kMerge, DISPATCH_METHOD, { Short(1) }), S_OK);
    block->Release();
    // The e value adds up the sides that have a border: 1 left, 2 top, 4 right, 8 bottom. Around
    // B3:C4, B3 has left and top, 1 + 2 = 3; C3 top and right, 6; B4 left and bottom, 9; C4 right
    // and bottom, 12. The alignment code -4108 put on the title reads back as h3.
    EXPECT_EQ(Model(),
        "1,1=T h3 v0 e0;1,2= h3 v0 e0;1,3= h3 v0 e0;1,4= h3 v0 e0;3,2= h0 v0 e3;3,3= h0 v0 e6;4,2= h0 v0 e9;"
        "4,3= h0 v0 e12;merge A1:D1;merge B3:C3;merge B4:C4;width 2=9.000000;width 3=9.000000;");
}

} // namespace
