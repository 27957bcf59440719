// The spreadsheet server's objects and cell model. Writing the workbook file is spreadsheetwriter.cpp's.
#include "win/ole/spreadsheet.h"

#include "win/ole/spreadsheetmodel.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace win::ole::spreadsheet {

namespace {

// Raised in Object's constructor and lowered in its destructor, so LiveObjects counts the objects
// of every application together.
std::atomic<int> g_liveObjects { 0 };

// Shared by all applications in the process. Invoke reads and changes the fields under lock, as
// SetCallLog and FailCall do, because calls may arrive on different threads.
struct Hooks {
    std::mutex lock;
    // Borrowed from the caller of SetCallLog; null means calls are not recorded.
    std::vector<Call>* log = nullptr;
    int failAt = 0; // counts down; the call that brings it to 0 fails
    HRESULT failWith = S_OK;
    std::string failSource;
    std::string failDescription;
};

Hooks& TheHooks()
{
    // Allocated once and never deleted, so an object released during static destruction can still
    // take the lock.
    static Hooks* hooks = new Hooks;
    return *hooks;
}

const char* const kSource = "Spreadsheet";

// Copies by length, so embedded zero characters survive. Whoever receives the string must free it.
BSTR Bstr(const std::string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// Renders an argument for the call log only; Member works on the variant itself. Types without a
// case give empty text, but the log still carries their type next to it.
std::string ArgText(const VARIANT& v)
{
    char text[64];
    switch (v.vt) {
    // SysStringLen of a null BSTR is 0, so a null string becomes empty text rather than a crash.
    case VT_BSTR: return std::string(v.bstrVal ? v.bstrVal : "", SysStringLen(v.bstrVal));
    case VT_I2: std::snprintf(text, sizeof text, "%d", v.iVal); return text;
    case VT_I4: std::snprintf(text, sizeof text, "%d", static_cast<int>(v.lVal)); return text;
    case VT_UI1: std::snprintf(text, sizeof text, "%u", v.bVal); return text;
    case VT_BOOL: return v.boolVal ? "TRUE" : "FALSE";
    // %g keeps six significant digits, so 1234567 is logged as 1.23457e+06.
    case VT_R4: std::snprintf(text, sizeof text, "%g", v.fltVal); return text;
    case VT_R8: std::snprintf(text, sizeof text, "%g", v.dblVal); return text;
    case VT_ERROR: std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(v.scode)); return text;
    default: return {};
    }
}

// Automation callers mark a skipped optional argument with this error code, so it has to be told
// apart from an ordinary VT_ERROR value.
bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// A whole number argument: the integer types, a boolean, or a real without a fraction.
HRESULT WholeArg(const VARIANT& v, LONG& out)
{
    switch (v.vt) {
    case VT_I2: out = v.iVal; return S_OK;
    case VT_I4: out = v.lVal; return S_OK;
    case VT_UI1: out = v.bVal; return S_OK;
    // True becomes -1, the Automation form of TRUE; callers that want a flag therefore test
    // against 0, not 1.
    case VT_BOOL: out = v.boolVal ? -1 : 0; return S_OK;
    case VT_R4:
    case VT_R8: {
        const double x = v.vt == VT_R4 ? v.fltVal : v.dblVal;
        // The range test must come first, because casting an out-of-range real to LONG is
        // undefined. Its negated form also refuses NaN. 2.0 passes as 2, while 2.5 casts to 2,
        // differs from it and is a mismatch.
        if (!(x >= -2147483648.0 && x <= 2147483647.0) || x != static_cast<double>(static_cast<LONG>(x)))
            return DISP_E_TYPEMISMATCH;
        out = static_cast<LONG>(x);
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Takes reals as they are and leaves the other types to WholeArg, so a boolean TRUE arrives as -1.
HRESULT NumberArg(const VARIANT& v, double& out)
{
    switch (v.vt) {
    case VT_R4: out = v.fltVal; return S_OK;
    case VT_R8: out = v.dblVal; return S_OK;
    default: {
        LONG whole = 0;
        const HRESULT hr = WholeArg(v, whole);
        // Written even when WholeArg fails; out is then 0, so the caller must look at the HRESULT.
        out = whole;
        return hr;
    }
    }
}

// The arguments of one call, first to last, by-reference variants followed.
struct Args {
    // These point into the caller's DISPPARAMS and are good only while that Invoke runs.
    std::vector<const VARIANT*> list;
    // Counts arguments passed as missing too, so a call with one skipped argument has Count 1
    // while At(0) is null.
    size_t Count() const { return list.size(); }
    // Argument i, or nullptr when it is absent or passed as missing.
    const VARIANT* At(size_t i) const { return i < list.size() && !IsMissing(*list[i]) ? list[i] : nullptr; }
};

// Why a call failed: an HRESULT, with a description when it is DISP_E_EXCEPTION.
struct Failure {
    // S_OK means success, so a default Failure is what Found returns.
    HRESULT hr = S_OK;
    std::string description;
};

// For errors the caller should be able to read: Invoke copies the description into EXCEPINFO,
// which it does for DISP_E_EXCEPTION alone.
Failure Raise(const std::string& description) { return { DISP_E_EXCEPTION, description }; }

class Application;

// The members every object shares: reference counting, IDispatch's plumbing, the test hooks and argument checks.
class Object : public IDispatch {
public:
    Object(const char* kind, Application* app);
    // Must be virtual, since Release deletes through Object and the derived destructor, above all
    // Application's, has to run.
    virtual ~Object();

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        // Both interfaces are answered with the same pointer, which keeps the object's IUnknown
        // identity stable.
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
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself. Testing the result of the atomic decrement also lets just one thread see 0.
        const ULONG left = --m_nRefs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* pctinfo) override
    {
        // Reports no type information, which is why GetTypeInfo refuses every index.
        if (pctinfo == nullptr)
            return E_INVALIDARG;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, void** ppTInfo) override
    {
        if (ppTInfo != nullptr)
            *ppTInfo = nullptr;
        return DISP_E_BADINDEX;
    }
    // No name is resolved, so callers have to use the fixed dispatch ids from the header. The ids
    // are still filled with DISPID_UNKNOWN for callers that read them after a failure.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId) override
    {
        for (UINT i = 0; rgDispId != nullptr && i < cNames; ++i)
            rgDispId[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID dispid, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* excepInfo, UINT* argErr) override;

    // For an Application this is the object itself; its destructor sets it to null.
    Application* App() const { return m_pApp; }

protected:
    // One member: Failure{} on success. result is VT_EMPTY on entry and may be left so.
    virtual Failure Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result) = 0;

    // A method call counts as a get because late-bound callers may send both flags for an
    // expression such as Range("A1").
    static bool Get(WORD flags) { return (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0; }
    static bool Put(WORD flags) { return (flags & DISPATCH_PROPERTYPUT) != 0; }
    static bool Method(WORD flags) { return (flags & DISPATCH_METHOD) != 0; }
    static Failure Found() { return {}; }
    static Failure NotFound() { return { DISP_E_MEMBERNOTFOUND, {} }; }
    static Failure Mismatch() { return { DISP_E_TYPEMISMATCH, {} }; }
    static Failure BadCount() { return { DISP_E_BADPARAMCOUNT, {} }; }
    // Selects which invoke flags Expect accepts: kGetter takes a get or method call but refuses
    // one with the put flag, kMethodCall needs the method flag.
    enum CallKind { kGetter, kMethodCall };
    // A member of that kind called with exactly count arguments; else not found, or a bad count.
    static Failure Expect(WORD flags, CallKind kind, const Args& args, size_t count)
    {
        // The flags are checked before the count, so a put on a read-only member reports not found
        // whatever its arguments are.
        if (kind == kGetter ? !Get(flags) || Put(flags) : !Method(flags))
            return NotFound();
        if (args.Count() != count)
            return BadCount();
        return Found();
    }
    // Hands an object out in result, owning the one reference it was made with.
    static void Hand(VARIANT& result, Object* object)
    {
        // No AddRef here: a new object starts with count 1 and that reference goes to the caller.
        // An object that already existed needs its own AddRef first, as in ApplicationMember.
        result.vt = VT_DISPATCH;
        result.pdispVal = object;
    }
    Failure ApplicationMember(WORD flags, const Args& args, VARIANT& result);

    // A counted reference in every object but Application, where it is an uncounted pointer to
    // itself.
    Application* m_pApp;

private:
    std::string m_strKind;
    // Starts at 1 for the creator, who must pass that reference on or release it.
    std::atomic<ULONG> m_nRefs { 1 };
};

class Workbooks;
class Sheets;

class Application final : public Object {
public:
    // The base gets nullptr so that it takes no reference. Had it counted a reference to itself,
    // the application would never reach 0 and its workbooks would never be written.
    Application() : Object("Application", nullptr) { m_pApp = this; }
    ~Application() override;

    Model& TheModel() { return m_model; }

protected:
    Failure Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result) override;

private:
    // Owns the books and sheets that the other objects point to, so it must outlive them; their
    // counted reference to the application ensures that.
    Model m_model;
};

class Workbooks final : public Object {
public:
    explicit Workbooks(Application* app) : Object("Workbooks", app) {}

protected:
    Failure Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result) override;
};

class Workbook final : public Object {
public:
    Workbook(Application* app, Book* book) : Object("Workbook", app), m_pBook(book) {}

protected:
    Failure Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result) override;

private:
    // Not owned. It stays valid because the base keeps the application, and so its model, alive,
    // and a Book does not move when more are added.
    Book* m_pBook;
};

class Sheets final : public Object {
public:
    Sheets(Application* app, Book* book) : Object("Sheets", app), m_pBook(book) {}

protected:
    Failure Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result) override;

private:
    Book* m_pBook;
};

class Worksheet final : public Object {
public:
    Worksheet(Application* app, Book* book, Sheet* sheet) : Object("Worksheet", app), m_pBook(book), m_pSheet(sheet)
    {
    }

protected:
    Failure Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result) override;

private:
    Book* m_pBook;
    // Points into the book's own list of sheets, with the same lifetime as m_pBook.
    Sheet* m_pSheet;
};

class RangeObject final : public Object {
public:
    RangeObject(Application* app, Sheet* sheet, const Area& area) : Object("Range", app), m_pSheet(sheet), m_area(area)
    {
    }

protected:
    Failure Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result) override;

private:
    Sheet* m_pSheet;
    // Fixed when the range is made; the cells are looked up in the sheet on each call, so two
    // ranges over the same area see each other's changes.
    Area m_area;
};

Object::Object(const char* kind, Application* app) : m_pApp(app), m_strKind(kind)
{
    // Every object keeps its application alive: the workbook is written when the last of them goes.
    if (m_pApp != nullptr)
        m_pApp->AddRef();
    ++g_liveObjects;
}

Object::~Object()
{
    --g_liveObjects;
    // This may be the application's last reference, in which case its destructor writes the
    // workbooks from inside this call. An Application skips it, since it holds no reference to
    // itself.
    if (m_pApp != nullptr && m_pApp != this)
        m_pApp->Release();
}

// Runs one call in a fixed order: collect the arguments, log and count the call, check the
// interface id and named arguments, then hand over to the object's Member. Its Failure becomes an
// HRESULT and, when it has a description, an EXCEPINFO.
HRESULT Object::Invoke(DISPID dispid, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
    EXCEPINFO* excepInfo, UINT* argErr)
{
    if (params == nullptr)
        return E_INVALIDARG;
    if (params->cArgs > 0 && params->rgvarg == nullptr)
        return E_INVALIDARG;
    Args args;
    // DISPPARAMS holds arguments last to first, so the loop runs backwards. For Range("A1", "C3"),
    // rgvarg[1] is "A1" and is pushed first, then rgvarg[0], "C3".
    for (UINT i = params->cArgs; i-- > 0;) {
        const VARIANT* arg = &params->rgvarg[i];
        // Callers that pass variables by reference wrap them in a variant; one level is followed,
        // so Member and the log see the value itself.
        if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal != nullptr)
            arg = arg->pvarVal;
        args.list.push_back(arg);
    }
    HRESULT failWith = S_OK;
    std::string failSource;
    std::string failDescription;
    {
        Hooks& hooks = TheHooks();
        // Held for the log and the countdown only. The failure data is copied out so that Member
        // runs without the lock.
        std::lock_guard<std::mutex> hold(hooks.lock);
        // Logged before any check or forced failure, so calls that are refused below appear too.
        if (hooks.log != nullptr) {
            Call call;
            call.object = m_strKind;
            call.dispid = dispid;
            call.kind = flags;
            for (const VARIANT* arg : args.list)
                call.args.emplace_back(arg->vt, ArgText(*arg));
            hooks.log->push_back(std::move(call));
        }
        // With failAt 2, the next call leaves 1 and goes on, the one after reaches 0 and fails. It
        // then stays at 0, so the failure happens once.
        if (hooks.failAt > 0 && --hooks.failAt == 0) {
            failWith = hooks.failWith;
            failSource = hooks.failSource;
            failDescription = hooks.failDescription;
        }
    }
    Failure failure;
    // A forced failure skips the checks and Member, so the model is left unchanged.
    if (failWith != S_OK) {
        failure = { failWith, failDescription };
    } else if (riid != IID_NULL) {
        return DISP_E_UNKNOWNINTERFACE;
    } else if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
        // A put names its value as the one named argument.
        if (params->cNamedArgs != 1 || params->rgdispidNamedArgs == nullptr
            || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTFOUND;
    } else if (params->cNamedArgs != 0) {
        // Only a put may carry a named argument; other calls match their arguments by position.
        return DISP_E_NONAMEDARGS;
    }
    VARIANT value;
    VariantInit(&value);
    // value starts as VT_EMPTY, which is what the caller gets from members that return nothing.
    if (failWith == S_OK)
        failure = Member(dispid, flags, args, value);
    if (failure.hr != S_OK) {
        VariantClear(&value);
        // The strings are allocated here and the caller frees them. A forced failure without a
        // source is reported under kSource.
        if (failure.hr == DISP_E_EXCEPTION && excepInfo != nullptr) {
            std::memset(excepInfo, 0, sizeof *excepInfo);
            excepInfo->bstrSource = Bstr(failSource.empty() ? kSource : failSource);
            excepInfo->bstrDescription = Bstr(failure.description);
            excepInfo->scode = DISP_E_EXCEPTION;
        }
        if (argErr != nullptr)
            *argErr = 0;
        return failure.hr;
    }
    // Ownership of the string or object in value moves to the caller. Without a result pointer it
    // is cleared instead, which releases an object nobody asked for.
    if (result != nullptr)
        *result = value;
    else
        VariantClear(&value);
    return S_OK;
}

Failure Object::ApplicationMember(WORD flags, const Args& args, VARIANT& result)
{
    if (const Failure f = Expect(flags, kGetter, args, 0); f.hr != S_OK)
        return f;
    // The application already exists, so the reference that Hand gives away has to be added here.
    m_pApp->AddRef();
    Hand(result, m_pApp);
    return Found();
}

Application::~Application()
{
    // The last reference is gone: nothing can change the model any more.
    m_pApp = nullptr;
    // Done in the destructor body because m_model is still whole here; it is destroyed once the
    // body ends.
    WriteWorkbooks(m_model);
}

Failure Application::Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result)
{
    switch (dispid) {
    case kApplication:
        return ApplicationMember(flags, args, result);
    case kWorkbooks:
        if (const Failure f = Expect(flags, kGetter, args, 0); f.hr != S_OK)
            return f;
        // Each read makes a new wrapper. That loses nothing, since the state is in the model and
        // not in the wrapper.
        Hand(result, new Workbooks(this));
        return Found();
    case kVisible:
        if (Put(flags)) {
            if (args.Count() != 1)
                return BadCount();
            LONG visible = 0;
            // Accepts any whole number or boolean, and anything but 0 means visible.
            if (FAILED(WholeArg(*args.list[0], visible)))
                return Mismatch();
            m_model.visible = visible != 0;
            return Found();
        }
        if (!Get(flags))
            return NotFound();
        result.vt = VT_BOOL;
        result.boolVal = m_model.visible ? VARIANT_TRUE : VARIANT_FALSE;
        return Found();
    case kSheets: {
        if (const Failure f = Expect(flags, kGetter, args, 0); f.hr != S_OK)
            return f;
        // Resolved now: the Sheets object handed out stays with this book even when another is
        // activated later.
        Book* book = m_model.ActiveBook();
        if (book == nullptr)
            return Raise("No workbook is open.");
        Hand(result, new Sheets(this, book));
        return Found();
    }
    default:
        return NotFound();
    }
}

Failure Workbooks::Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result)
{
    switch (dispid) {
    case kApplication:
        return ApplicationMember(flags, args, result);
    case kAdd: {
        if (!Method(flags))
            return NotFound();
        // The one optional argument may be left out or passed as missing. A real value is refused
        // below, before a book is added.
        if (args.Count() > 1)
            return BadCount();
        if (args.At(0) != nullptr)
            return Raise("Only an empty workbook can be added.");
        Model& model = m_pApp->TheModel();
        // The new book also becomes the active one, so the application's Sheets refers to it from
        // here on.
        Book* book = model.AddBook();
        Hand(result, new Workbook(m_pApp, book));
        return Found();
    }
    default:
        return NotFound();
    }
}

Failure Workbook::Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result)
{
    switch (dispid) {
    case kApplication:
        return ApplicationMember(flags, args, result);
    case kSheets:
        if (const Failure f = Expect(flags, kGetter, args, 0); f.hr != S_OK)
            return f;
        Hand(result, new Sheets(m_pApp, m_pBook));
        return Found();
    case kActivate:
        if (const Failure f = Expect(flags, kMethodCall, args, 0); f.hr != S_OK)
            return f;
        // Changes which book the application's own Sheets member returns; objects already handed
        // out keep theirs.
        m_pApp->TheModel().Activate(m_pBook);
        return Found();
    default:
        return NotFound();
    }
}

Failure Sheets::Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result)
{
    switch (dispid) {
    case kApplication:
        return ApplicationMember(flags, args, result);
    case kItem: {
        if (const Failure f = Expect(flags, kGetter, args, 1); f.hr != S_OK)
            return f;
        const VARIANT& index = *args.list[0];
        Sheet* sheet = nullptr;
        // A string looks a sheet up by name, anything else must be a whole number counted from 1.
        // 1 is the first sheet, 1.5 is a mismatch, and 0 finds no sheet and raises the error
        // below.
        if (index.vt == VT_BSTR) {
            sheet = m_pBook->SheetNamed(std::string(index.bstrVal ? index.bstrVal : ""));
        } else {
            LONG number = 0;
            if (FAILED(WholeArg(index, number)))
                return Mismatch();
            sheet = m_pBook->SheetAt(number);
        }
        if (sheet == nullptr)
            return Raise("Subscript out of range.");
        Hand(result, new Worksheet(m_pApp, m_pBook, sheet));
        return Found();
    }
    default:
        return NotFound();
    }
}

Failure Worksheet::Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result)
{
    switch (dispid) {
    case kApplication:
        return ApplicationMember(flags, args, result);
    case kActivate:
        if (const Failure f = Expect(flags, kMethodCall, args, 0); f.hr != S_OK)
            return f;
        // Both levels are set: the book becomes the model's active one and the sheet becomes the
        // active one in its book.
        m_pApp->TheModel().Activate(m_pBook);
        m_pBook->active = m_pSheet;
        return Found();
    case kRange: {
        // Written out rather than left to Expect, which checks for one exact count, while Range
        // takes one or two arguments.
        if (!Get(flags) || Put(flags))
            return NotFound();
        if (args.Count() < 1 || args.Count() > 2)
            return BadCount();
        const VARIANT* first = args.At(0);
        const VARIANT* last = args.At(1);
        // The second corner may be missing, but when given it must be text like the first.
        if (first == nullptr || first->vt != VT_BSTR || (last != nullptr && last->vt != VT_BSTR))
            return Mismatch();
        Area area;
        const std::string firstText(first->bstrVal ? first->bstrVal : "", SysStringLen(first->bstrVal));
        std::string error;
        // Two corners are joined and parsed as one text: "A1" and "C3" become "A1:C3". A first
        // argument that is already an area, as in "A1:B2" with "C3", leaves text after the second
        // cell and is refused.
        const bool parsed = last == nullptr
            ? ParseArea(firstText, area, error)
            : ParseArea(firstText + ":" + std::string(last->bstrVal ? last->bstrVal : "", SysStringLen(last->bstrVal)),
                area, error);
        if (!parsed)
            return Raise(error);
        Hand(result, new RangeObject(m_pApp, m_pSheet, area));
        return Found();
    }
    default:
        return NotFound();
    }
}

Failure RangeObject::Member(DISPID dispid, WORD flags, const Args& args, VARIANT& result)
{
    std::string error;
    switch (dispid) {
    case kApplication:
        return ApplicationMember(flags, args, result);
    case kValue:
        if (Put(flags)) {
            if (args.Count() != 1)
                return BadCount();
            const VARIANT& value = *args.list[0];
            CellValue cell;
            if (value.vt == VT_BSTR) {
                cell.text.assign(value.bstrVal ? value.bstrVal : "", SysStringLen(value.bstrVal));
                cell.kind = CellValue::kText;
            } else if (value.vt == VT_EMPTY) {
                // Assigning Empty clears the values but leaves alignment and borders in place.
                cell.kind = CellValue::kNone;
            } else if (SUCCEEDED(NumberArg(value, cell.number))) {
                // NumberArg has already turned the value into a number, so the kind records that
                // it was a boolean and must be read back as one.
                cell.kind = value.vt == VT_BOOL ? CellValue::kBool : CellValue::kNumber;
            } else {
                return Mismatch();
            }
            if (!m_pSheet->SetValue(m_area, cell, error))
                return Raise(error);
            return Found();
        }
        if (!Get(flags))
            return NotFound();
        if (args.Count() != 0)
            return BadCount();
        // Reading looks at the area's first cell only, however large the range. A cell that is
        // absent or has no value leaves result as VT_EMPTY.
        if (const CellValue* cell = m_pSheet->ValueAt(m_area.r1, m_area.c1); cell != nullptr) {
            if (cell->kind == CellValue::kText) {
                result.vt = VT_BSTR;
                result.bstrVal = Bstr(cell->text);
            } else if (cell->kind == CellValue::kBool) {
                result.vt = VT_BOOL;
                result.boolVal = cell->number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            } else if (cell->kind == CellValue::kNumber) {
                // Numbers are stored as doubles, so an integer that was put in comes back as
                // VT_R8.
                result.vt = VT_R8;
                result.dblVal = cell->number;
            }
        }
        return Found();
    case kMerge: {
        if (!Method(flags))
            return NotFound();
        if (args.Count() > 1)
            return BadCount();
        // Without the argument the area is merged as one; any value but 0 merges each row by
        // itself.
        LONG across = 0;
        if (const VARIANT* arg = args.At(0); arg != nullptr && FAILED(WholeArg(*arg, across)))
            return Mismatch();
        m_pSheet->Merge(m_area, across != 0);
        return Found();
    }
    case kHorizontalAlignment:
    case kVerticalAlignment: {
        // These can be set but not read, so a get reports not found.
        if (!Put(flags))
            return NotFound();
        if (args.Count() != 1)
            return BadCount();
        LONG code = 0;
        if (FAILED(WholeArg(*args.list[0], code)))
            return Mismatch();
        const bool horizontal = dispid == kHorizontalAlignment;
        // Callers may use either of two numberings; the model stores one, and 0 marks a code that
        // is not accepted.
        const int canonical = horizontal ? HorizontalCode(code) : VerticalCode(code);
        if (canonical == 0)
            return Raise(horizontal ? "Unable to set the HorizontalAlignment property of the Range class."
                                    : "Unable to set the VerticalAlignment property of the Range class.");
        if (!m_pSheet->SetAlignment(m_area, horizontal, canonical, error))
            return Raise(error);
        return Found();
    }
    case kColumnWidth: {
        if (!Put(flags))
            return NotFound();
        if (args.Count() != 1)
            return BadCount();
        double width = 0;
        if (FAILED(NumberArg(*args.list[0], width)))
            return Mismatch();
        // Both ends are allowed. The negated form also refuses NaN, which two plain comparisons
        // for being out of range would let through.
        if (!(width >= 0 && width <= 255))
            return Raise("Unable to set the ColumnWidth property of the Range class.");
        m_pSheet->SetColumnWidth(m_area, width);
        return Found();
    }
    case kBorderAround: {
        if (!Method(flags))
            return NotFound();
        if (args.Count() > 4)
            return BadCount();
        // The defaults for arguments that are left out: with none given, style 1 and weight 2 make
        // a thin line.
        LONG lineStyle = 1;
        LONG weight = 2;
        LONG colorIndex = 1;
        LONG color = 0;
        // In argument order, so that the loop can store argument i in outs[i]. A missing argument
        // leaves its default untouched.
        LONG* const outs[] = { &lineStyle, &weight, &colorIndex, &color };
        for (size_t i = 0; i < 4; ++i)
            if (const VARIANT* arg = args.At(i); arg != nullptr && FAILED(WholeArg(*arg, *outs[i])))
                return Mismatch();
        // A negative result means that the style, or its weight, has no line in the model.
        const int line = BorderLine(lineStyle, weight);
        if (line < 0)
            return Raise("Unable to set the BorderAround property of the Range class.");
        m_pSheet->BorderAround(m_area, line);
        result.vt = VT_BOOL;
        result.boolVal = VARIANT_TRUE;
        return Found();
    }
    default:
        return NotFound();
    }
}

} // namespace

HRESULT CreateApplication(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // Starts with one reference and QueryInterface adds the caller's, so the Release below leaves
    // exactly one. If riid is not supported, that Release deletes the application and ppv stays
    // null.
    auto* app = new Application;
    const HRESULT hr = app->QueryInterface(riid, ppv);
    app->Release();
    return hr;
}

void SetCallLog(std::vector<Call>* log)
{
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> hold(hooks.lock);
    // The vector is not copied. It must live until another log, or nullptr, is set.
    hooks.log = log;
}

void FailCall(int k, HRESULT hr, const std::string& source, const std::string& description)
{
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> hold(hooks.lock);
    // k = 1 fails the very next call; a negative k clears the hook just as 0 does.
    hooks.failAt = k > 0 ? k : 0;
    hooks.failWith = hr;
    hooks.failSource = source;
    hooks.failDescription = description;
}

int LiveObjects() { return g_liveObjects.load(); }

BOOL DumpSheet(IDispatch* application, int sheet, SheetDump& out)
{
    // Any object of the server will do, since each knows its application. A null pointer or
    // another server's object makes the cast give null and the function return FALSE.
    auto* object = dynamic_cast<Object*>(application);
    if (object == nullptr || object->App() == nullptr)
        return FALSE;
    Book* book = object->App()->TheModel().ActiveBook();
    Sheet* found = book != nullptr ? book->SheetAt(sheet) : nullptr;
    if (found == nullptr)
        return FALSE;
    found->Dump(out);
    return TRUE;
}

} // namespace win::ole::spreadsheet
