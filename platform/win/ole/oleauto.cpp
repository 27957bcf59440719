// Strings, variants, initialisation and object creation of the automation layer.
#include "win/ole/oleauto.h"

#include "win/crt.h"
#include "win/ole/spreadsheet.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

const IID IID_NULL = { 0, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0 } };
const IID IID_IUnknown = { 0x00000000, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
const IID IID_IDispatch = { 0x00020400, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
const IID IID_IRunnableObject = { 0x00000126, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };

// Lays length, text and terminator in one block and returns a pointer past the 4-byte length:
// "abc" takes 4 + 3 + 1 = 8 bytes. With a null strIn the text is ui zero bytes.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui)
{
    auto* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + ui + 1));
    if (block == nullptr)
        return nullptr;
    const uint32_t length = ui;
    std::memcpy(block, &length, sizeof length);
    BSTR text = block + sizeof(uint32_t);
    if (strIn != nullptr)
        std::memcpy(text, strIn, ui);
    else
        std::memset(text, 0, ui);
    text[ui] = '\0';
    return text;
}

BSTR SysAllocString(const OLECHAR* psz)
{
    if (psz == nullptr)
        return nullptr;
    return SysAllocStringLen(psz, static_cast<UINT>(std::strlen(psz)));
}

// Steps back to the address malloc returned, so it may be given nothing but null or a BSTR from
// SysAllocString or SysAllocStringLen.
void SysFreeString(BSTR bstrString)
{
    if (bstrString != nullptr)
        std::free(bstrString - sizeof(uint32_t));
}

UINT SysStringLen(BSTR pbstr)
{
    if (pbstr == nullptr)
        return 0;
    uint32_t length = 0;
    std::memcpy(&length, pbstr - sizeof(uint32_t), sizeof length);
    return length;
}

// Overwrites without releasing, so it is for a variant that holds nothing yet; one that owns a
// value goes through VariantClear.
void VariantInit(VARIANTARG* pvarg)
{
    std::memset(pvarg, 0, sizeof *pvarg);
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (pvarg == nullptr)
        return E_INVALIDARG;
    switch (pvarg->vt) {
    case VT_BSTR:
        SysFreeString(pvarg->bstrVal);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (pvarg->punkVal != nullptr)
            pvarg->punkVal->Release();
        break;
    default:
        break;
    }
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
{
    if (pvargDest == nullptr || pvargSrc == nullptr)
        return E_INVALIDARG;
    if (pvargDest == pvargSrc)
        return S_OK;
    // The new value is secured before the destination is cleared. A failed allocation thus leaves
    // the destination as it was, and an object held by both variants cannot lose its last
    // reference in between.
    VARIANT copy = *pvargSrc;
    if (copy.vt == VT_BSTR && pvargSrc->bstrVal != nullptr) {
        // Copying by the stored length keeps zero bytes inside the text, where a strlen-based copy
        // would stop.
        copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (copy.bstrVal == nullptr)
            return E_OUTOFMEMORY;
    } else if ((copy.vt == VT_DISPATCH || copy.vt == VT_UNKNOWN) && copy.punkVal != nullptr) {
        copy.punkVal->AddRef();
    }
    VariantClear(pvargDest);
    *pvargDest = copy;
    return S_OK;
}

namespace {

// VT_EMPTY counts as a number; NumberOf gives 0 for it through its default case.
bool IsNumeric(VARTYPE vt)
{
    return vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 || vt == VT_BOOL || vt == VT_UI1
        || vt == VT_EMPTY;
}

double NumberOf(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    // True is -1 here, so converting it to VT_I2 gives -1 while VT_UI1 reports overflow.
    case VT_BOOL: return v.boolVal ? -1 : 0;
    case VT_UI1: return v.bVal;
    default: return 0;
    }
}

// Whole numbers round half to even, as automation's conversions do.
HRESULT ToWhole(double x, double low, double high, LONG& out)
{
    // NaN compares false with both bounds and would otherwise reach the cast.
    if (std::isnan(x))
        return DISP_E_TYPEMISMATCH;
    const double rounded = std::nearbyint(x);
    // The range applies to the rounded value: for VT_I2, 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and overflows.
    if (rounded < low || rounded > high)
        return DISP_E_OVERFLOW;
    out = static_cast<LONG>(rounded);
    return S_OK;
}

HRESULT NumberFromText(const char* text, double& out)
{
    if (text == nullptr)
        return DISP_E_TYPEMISMATCH;
    std::string s(text);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t'))
        ++start;
    s = s.substr(start);
    if (s.empty())
        return DISP_E_TYPEMISMATCH;
    char* end = nullptr;
    const double x = std::strtod(s.c_str(), &end);
    // The whole text must be used up, so "12x" is a mismatch. Text too large for a double, such as
    // "1e999", is also a mismatch rather than an overflow.
    if (end == nullptr || *end != '\0' || std::isnan(x) || std::isinf(x))
        return DISP_E_TYPEMISMATCH;
    out = x;
    return S_OK;
}

} // namespace

// Numbers and text pass through a double on the way to the target; objects are asked for the other
// interface. The result is built aside and the destination cleared last, so a failed conversion
// leaves it unchanged, and source and destination may be the same variant.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt)
{
    if (pvargDest == nullptr || pvarSrc == nullptr)
        return E_INVALIDARG;
    if (pvarSrc->vt == vt) {
        VARIANT copy;
        VariantInit(&copy);
        const HRESULT hr = VariantCopy(&copy, pvarSrc);
        if (FAILED(hr))
            return hr;
        VariantClear(pvargDest);
        *pvargDest = copy;
        return S_OK;
    }
    VARIANT result;
    VariantInit(&result);
    result.vt = vt;
    double number = 0;
    if (IsNumeric(pvarSrc->vt)) {
        number = NumberOf(*pvarSrc);
    } else if (pvarSrc->vt == VT_BSTR) {
        if (vt != VT_EMPTY) {
            const HRESULT hr = NumberFromText(pvarSrc->bstrVal, number);
            if (FAILED(hr))
                return hr;
        }
    } else if ((pvarSrc->vt == VT_DISPATCH || pvarSrc->vt == VT_UNKNOWN) && (vt == VT_DISPATCH || vt == VT_UNKNOWN)) {
        if (pvarSrc->punkVal == nullptr) {
            result.punkVal = nullptr;
        } else {
            void* out = nullptr;
            // A successful QueryInterface hands over a counted reference, which result owns until
            // the destination takes it over.
            const HRESULT hr
                = pvarSrc->punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &out);
            if (FAILED(hr))
                return DISP_E_TYPEMISMATCH;
            result.punkVal = static_cast<IUnknown*>(out);
            if (vt == VT_DISPATCH)
                result.pdispVal = static_cast<IDispatch*>(out);
        }
        VariantClear(pvargDest);
        *pvargDest = result;
        return S_OK;
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    HRESULT hr = S_OK;
    LONG whole = 0;
    switch (vt) {
    case VT_EMPTY:
        break;
    case VT_I2:
        hr = ToWhole(number, -32768, 32767, whole);
        result.iVal = static_cast<SHORT>(whole);
        break;
    case VT_I4:
        hr = ToWhole(number, -2147483648.0, 2147483647.0, whole);
        result.lVal = whole;
        break;
    case VT_UI1:
        hr = ToWhole(number, 0, 255, whole);
        result.bVal = static_cast<BYTE>(whole);
        break;
    case VT_R4:
        result.fltVal = static_cast<FLOAT>(number);
        break;
    case VT_R8:
        result.dblVal = number;
        break;
    case VT_BOOL:
        // Tested without rounding, so 0.3 is true.
        result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    // The source type picks the text form: a boolean becomes a word, not its number -1. Fifteen
    // significant digits print the double 0.1 as "0.1", where 17 would show 0.10000000000000001.
    case VT_BSTR: {
        char text[64];
        if (pvarSrc->vt == VT_BOOL)
            std::snprintf(text, sizeof text, "%s", pvarSrc->boolVal ? "True" : "False");
        else if (pvarSrc->vt == VT_R4 || pvarSrc->vt == VT_R8)
            std::snprintf(text, sizeof text, "%.15g", number);
        else if (pvarSrc->vt == VT_EMPTY)
            text[0] = '\0';
        else
            std::snprintf(text, sizeof text, "%.0f", number);
        result.bstrVal = SysAllocString(text);
        if (result.bstrVal == nullptr)
            return E_OUTOFMEMORY;
        break;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr))
        return hr;
    VariantClear(pvargDest);
    *pvargDest = result;
    return S_OK;
}

namespace {

// One count for the whole process: an initialisation on one thread also satisfies CoCreateInstance
// on another.
std::atomic<int> g_initCount { 0 };

struct ClassEntry {
    std::string progId;
    CLSID clsid;
    win::ole::ClassFactory factory;
};

struct ClassRegistry {
    std::mutex lock;
    std::vector<ClassEntry> classes;
};

// The first call creates the registry with the spreadsheet class in it; the static's
// initialisation runs once even with concurrent callers, so that entry needs no lock. The object
// is not deleted, so static destructors can still look up a class.
ClassRegistry& Registry()
{
    static ClassRegistry* registry = [] {
        auto* r = new ClassRegistry;
        r->classes.push_back(
            { win::ole::spreadsheet::kProgId, win::ole::spreadsheet::kClsid, win::ole::spreadsheet::CreateApplication });
        return r;
    }();
    return *registry;
}

} // namespace

HRESULT CoInitialize(LPVOID)
{
    // The old count decides: the first caller gets S_OK, a nested one S_FALSE, which is also a
    // success code and still adds to the count CoUninitialize takes back.
    return g_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // A plain decrement could take the count below zero. The exchange goes through only if count
    // is still current; on failure it reloads count and the loop tests again.
    int count = g_initCount.load();
    while (count > 0 && !g_initCount.compare_exchange_weak(count, count - 1)) {
    }
}

HRESULT OleInitialize(LPVOID pvReserved) { return CoInitialize(pvReserved); }

void OleUninitialize() { CoUninitialize(); }

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid)
{
    if (lpszProgID == nullptr || lpclsid == nullptr)
        return E_INVALIDARG;
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    for (const ClassEntry& entry : registry.classes) {
        if (_stricmp(entry.progId.c_str(), lpszProgID) == 0) {
            *lpclsid = entry.clsid;
            return S_OK;
        }
    }
    *lpclsid = IID_NULL;
    return CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (g_initCount.load() <= 0)
        return CO_E_NOTINITIALIZED;
    if ((dwClsContext & CLSCTX_ALL) == 0)
        return E_INVALIDARG;
    // The factory is copied under the lock and called after its release. std::mutex is not
    // recursive, so a factory that itself creates an object or registers a class would otherwise
    // block on it.
    win::ole::ClassFactory factory;
    {
        ClassRegistry& registry = Registry();
        std::lock_guard<std::mutex> hold(registry.lock);
        for (const ClassEntry& entry : registry.classes)
            if (entry.clsid == rclsid)
                factory = entry.factory;
    }
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    if (pUnkOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    return factory(riid, ppv);
}

HRESULT OleRun(LPUNKNOWN pUnknown)
{
    if (pUnknown == nullptr)
        return E_INVALIDARG;
    void* runnable = nullptr;
    if (FAILED(pUnknown->QueryInterface(IID_IRunnableObject, &runnable)) || runnable == nullptr)
        return S_OK;
    auto* object = static_cast<IRunnableObject*>(runnable);
    const HRESULT hr = object->Run(nullptr);
    object->Release();
    return hr;
}

namespace win::ole {

// Keeps each identifier and each class id unique in the registry, which may remove two entries.
// With A under id 1 and B under id 2, registering A under id 2 drops both and returns A's factory
// alone, so putting that back does not restore B.
ClassFactory RegisterAutomationClass(LPCOLESTR progId, REFCLSID clsid, ClassFactory factory)
{
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    ClassFactory previous;
    auto& classes = registry.classes;
    for (auto it = classes.begin(); it != classes.end();) {
        const bool sameName = _stricmp(it->progId.c_str(), progId) == 0;
        if (sameName)
            previous = it->factory;
        if (sameName || it->clsid == clsid)
            it = classes.erase(it);
        else
            ++it;
    }
    if (factory)
        classes.push_back({ progId, clsid, std::move(factory) });
    return previous;
}

} // namespace win::ole
