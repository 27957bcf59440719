// The report's automation driver against a recording class registered under the spreadsheet's identifier: each
// operation one Invoke with its dispatch id, kind and argument types, every object released once, failures thrown
// as the framework's exceptions.
#include "afx/afx.h"

#include "afx/OleVariant.h"
#include "report/ExcelDriver.h"
#include "win/ole/spreadsheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Recorded {
    DISPID dispid = 0;
    WORD kind = 0;
    std::vector<VARTYPE> args; // as they stand in rgvarg: the last argument first
    std::vector<DISPID> named;
    VARIANT first {};          // rgvarg[0], shallow
};

// What one test's objects share. The number failAt refers to is the size of calls just after a
// call was added, so clearing calls restarts the numbering, and 0 never matches.
struct Recorder {
    std::vector<Recorded> calls;
    int live = 0;
    int releasedTwice = 0;
    int failAt = 0; // the call number (from 1) that fails
    HRESULT failWith = S_OK;
    bool withExcepInfo = false;
};

// Points at the fixture's member from SetUp to TearDown. The objects dereference it without a
// check, so none may be created or released outside that span.
Recorder* g_recorder = nullptr;

class RecordingObject final : public IDispatch {
public:
    RecordingObject() { ++g_recorder->live; }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override
    {
        if (m_nRefs == 0) {
            ++g_recorder->releasedTwice;
            return 0;
        }
        if (--m_nRefs == 0) {
            // Counted before the delete, and the literal 0 is returned because m_nRefs no longer
            // exists afterwards.
            --g_recorder->live;
            delete this;
            return 0;
        }
        return m_nRefs;
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, void**) override { return E_NOTIMPL; }
    // Name lookup is refused, so the driver passes these tests only by calling with dispatch ids
    // it already knows.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD kind, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
        UINT*) override
    {
        Recorded call;
        call.dispid = dispid;
        call.kind = kind;
        // Automation passes arguments in reverse: GetRange(text, one) is logged as VT_I2, VT_BSTR.
        for (UINT i = 0; i < params->cArgs; ++i)
            call.args.push_back(params->rgvarg[i].vt);
        for (UINT i = 0; i < params->cNamedArgs; ++i)
            call.named.push_back(params->rgdispidNamedArgs[i]);
        if (params->cArgs > 0)
            call.first = params->rgvarg[0];
        // Logged before the failure check, so a refused call is in the log too and counts towards
        // failAt.
        g_recorder->calls.push_back(call);
        if (static_cast<int>(g_recorder->calls.size()) == g_recorder->failAt) {
            // Filled only on request, and then the caller must have passed an EXCEPINFO. The two
            // strings become the caller's to free, as Automation prescribes.
            if (g_recorder->withExcepInfo) {
                info->scode = 0x800A03EC;
                info->bstrSource = SysAllocString("Book server");
                info->bstrDescription = SysAllocString("Cell refused.");
            }
            return g_recorder->failWith;
        }
        // Getters and Add hand out a new object; BorderAround answers TRUE.
        if (result != nullptr && (kind == DISPATCH_PROPERTYGET || dispid == 0xB5)) {
            // The new object starts with one reference, and that reference passes to the caller.
            // Add needs its id named in the condition because it is called as a method, not as a
            // property get.
            result->vt = VT_DISPATCH;
            result->pdispVal = new RecordingObject;
        } else if (result != nullptr) {
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
        }
        return S_OK;
    }

private:
    ULONG m_nRefs = 1;
};

class ExcelDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        // Must come before any object is created, since the constructor already counts itself in
        // the recorder.
        g_recorder = &m_recorder;
        // The factory registered before is kept for TearDown. The name has capitals here and none
        // in the tests, so they also rely on the lookup ignoring case.
        m_previous = win::ole::RegisterAutomationClass(
            "Excel.Application", win::ole::spreadsheet::kClsid, [](REFIID riid, void** ppv) {
                auto* object = new RecordingObject;
                const HRESULT hr = object->QueryInterface(riid, ppv);
                // Gives up the creator's reference. After a successful QueryInterface the caller's
                // remains; after a failed one this deletes the object, so live stays balanced.
                object->Release();
                return hr;
            });
    }
    void TearDown() override
    {
        win::ole::RegisterAutomationClass("excel.application", win::ole::spreadsheet::kClsid, m_previous);
        // Drivers local to the test body are destroyed by now, so an object still counted means a
        // reference was not given back.
        EXPECT_EQ(m_recorder.live, 0);
        EXPECT_EQ(m_recorder.releasedTwice, 0);
        g_recorder = nullptr;
    }

    Recorder m_recorder;
    win::ole::ClassFactory m_previous;
};

// Runs every table row on a fresh driver, so the log holds just the call under test.
TEST_F(ExcelDriverTest, EachOperationIsOneInvokeWithItsIdKindAndArguments)
{
    // Automation's way of passing an optional argument as left out: a VT_ERROR variant holding
    // this code.
    const COleVariant missing(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);
    const COleVariant one(static_cast<short>(1), VT_I2);
    const COleVariant text("A1");
    struct Case {
        const char* name;
        std::function<void(CExcelDriver&)> call;
        DISPID dispid;
        WORD kind;
        std::vector<VARTYPE> args; // last argument first
    };
    // The getters and Add return a raw pointer whose reference the caller owns. Wrapping it in a
    // temporary CExcelDriver releases it at the end of the statement, which the live count below
    // depends on.
    const std::vector<Case> cases = {
        { "GetApplication", [](CExcelDriver& d) { CExcelDriver(d.GetApplication()); }, 0x94, DISPATCH_PROPERTYGET, {} },
        { "GetWorkbooks", [](CExcelDriver& d) { CExcelDriver(d.GetWorkbooks()); }, 0x23C, DISPATCH_PROPERTYGET, {} },
        { "SetVisible", [](CExcelDriver& d) { d.SetVisible(TRUE); }, 0x22E, DISPATCH_PROPERTYPUT, { VT_BOOL } },
        { "Add", [&](CExcelDriver& d) { CExcelDriver(d.Add(missing)); }, 0xB5, DISPATCH_METHOD, { VT_ERROR } },
        { "GetSheets", [](CExcelDriver& d) { CExcelDriver(d.GetSheets()); }, 0x1E5, DISPATCH_PROPERTYGET, {} },
        { "GetItem", [&](CExcelDriver& d) { CExcelDriver(d.GetItem(one)); }, 0xAA, DISPATCH_PROPERTYGET, { VT_I2 } },
        { "Activate", [](CExcelDriver& d) { d.Activate(); }, 0x130, DISPATCH_METHOD, {} },
        { "GetRange", [&](CExcelDriver& d) { CExcelDriver(d.GetRange(text, one)); }, 0xC5, DISPATCH_PROPERTYGET,
            { VT_I2, VT_BSTR } },
        { "SetValue", [&](CExcelDriver& d) { d.SetValue(text); }, 6, DISPATCH_PROPERTYPUT, { VT_BSTR } },
        { "Merge", [&](CExcelDriver& d) { d.Merge(one); }, 0x234, DISPATCH_METHOD, { VT_I2 } },
        { "SetHorizontalAlignment", [&](CExcelDriver& d) { d.SetHorizontalAlignment(one); }, 0x88,
            DISPATCH_PROPERTYPUT, { VT_I2 } },
        { "SetVerticalAlignment", [&](CExcelDriver& d) { d.SetVerticalAlignment(one); }, 0x89, DISPATCH_PROPERTYPUT,
            { VT_I2 } },
        { "SetColumnWidth", [&](CExcelDriver& d) { d.SetColumnWidth(one); }, 0xF2, DISPATCH_PROPERTYPUT, { VT_I2 } },
        { "BorderAround",
            [&](CExcelDriver& d) {
                // Comes back by value, so the caller clears it. The arguments one, 2, 1, missing
                // are logged as VT_ERROR, VT_I4, VT_I4, VT_I2.
                VARIANT r = d.BorderAround(one, 2, 1, missing);
                EXPECT_EQ(r.vt, VT_BOOL);
                VariantClear(&r);
            },
            0x42B, DISPATCH_METHOD, { VT_ERROR, VT_I4, VT_I4, VT_I2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorder.calls.clear();
        {
            // The inner block destroys the driver before live is checked. Creating the object
            // makes no Invoke, so exactly one call is expected.
            CExcelDriver app;
            ASSERT_TRUE(app.CreateDispatch("excel.application"));
            c.call(app);
        }
        ASSERT_EQ(m_recorder.calls.size(), 1u);
        const Recorded& call = m_recorder.calls[0];
        EXPECT_EQ(call.dispid, c.dispid);
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.args, c.args);
        // A property put must name its value argument DISPID_PROPERTYPUT; gets and methods carry
        // no named arguments.
        const bool put = c.kind == DISPATCH_PROPERTYPUT;
        EXPECT_EQ(call.named, put ? std::vector<DISPID> { DISPID_PROPERTYPUT } : std::vector<DISPID> {});
        // Index 0 is the last argument, so this applies to Add and BorderAround, which end with
        // the omitted one.
        if (c.args.size() > 0 && c.args[0] == VT_ERROR) {
            EXPECT_EQ(call.first.scode, DISP_E_PARAMNOTFOUND);
        }
        EXPECT_EQ(m_recorder.live, 0);
    }
}

TEST_F(ExcelDriverTest, DriversShareAndReleaseEachObjectOnce)
{
    // With no object attached, operations do nothing and getters give null instead of throwing.
    CExcelDriver empty;
    empty.SetVisible(TRUE);
    empty.Activate();
    EXPECT_EQ(empty.GetWorkbooks(), nullptr);
    EXPECT_TRUE(m_recorder.calls.empty());
    {
        CExcelDriver app;
        ASSERT_TRUE(app.CreateDispatch("excel.application"));
        CExcelDriver copy;
        copy = app; // adds a reference
        CExcelDriver other;
        // Now two objects live: one shared by app and copy, and one owned by other. The assignment
        // below releases the second and adds a third holder to the first, so live is 1.
        other.AttachDispatch(app.GetApplication(), TRUE);
        other = copy; // the attached object goes
        EXPECT_EQ(m_recorder.live, 1);
        // Detaching hands copy's reference to the caller, so it is released by hand. The
        // references of app and other go at the closing brace.
        LPDISPATCH detached = copy.DetachDispatch();
        EXPECT_EQ(copy.m_lpDispatch, nullptr);
        detached->Release();
    }
    EXPECT_EQ(m_recorder.live, 0);
}

TEST_F(ExcelDriverTest, UnregisteredIdentifierGivesFalseAndAnEmptyDriver)
{
    // Registering an empty factory takes the class away; TearDown puts the earlier one back.
    win::ole::RegisterAutomationClass("excel.application", win::ole::spreadsheet::kClsid, {});
    CExcelDriver app;
    COleException error;
    EXPECT_FALSE(app.CreateDispatch("excel.application", &error));
    EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
    EXPECT_EQ(app.m_lpDispatch, nullptr);
}

TEST_F(ExcelDriverTest, FailuresThrowTheFrameworksExceptions)
{
    CExcelDriver app;
    ASSERT_TRUE(app.CreateDispatch("excel.application"));
    m_recorder.failAt = 1;
    m_recorder.failWith = DISP_E_EXCEPTION;
    m_recorder.withExcepInfo = true;
    try {
        app.SetVisible(TRUE);
        // Reached only if nothing was thrown. It records the failure and lets the rest of the test
        // run.
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        auto* dispatch = dynamic_cast<COleDispatchException*>(e);
        ASSERT_NE(dispatch, nullptr);
        // The code comes from the exception information, not from the DISP_E_EXCEPTION that Invoke
        // returned.
        EXPECT_EQ(dispatch->m_scError, static_cast<SCODE>(0x800A03EC));
        EXPECT_EQ(std::string(dispatch->m_strSource), "Book server");
        EXPECT_EQ(std::string(dispatch->m_strDescription), "Cell refused.");
        // Framework exceptions are caught by pointer, and the handler that ends them has to delete
        // them.
        e->Delete();
    }
    // The log is not cleared, so the refused SetVisible was call 1 and GetWorkbooks is call 2.
    m_recorder.failAt = 2;
    m_recorder.failWith = DISP_E_TYPEMISMATCH;
    m_recorder.withExcepInfo = false;
    try {
        CExcelDriver(app.GetWorkbooks());
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        auto* ole = dynamic_cast<COleException*>(e);
        ASSERT_NE(ole, nullptr);
        EXPECT_EQ(ole->m_sc, DISP_E_TYPEMISMATCH);
        e->Delete();
    }
}

} // namespace
