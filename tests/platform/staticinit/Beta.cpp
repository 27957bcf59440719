/*
 * Mirrors the alpha unit: its probe looks up and creates CAlphaRecord while globals are being
 * constructed, so whichever unit runs first, one of the two probes reaches into a unit whose
 * globals are still waiting. Early failures go to staticinit::Fail, and CheckBeta, called from
 * main, confirms that the message number, the title and the list survived. The list and the name
 * must stay defined above the probe.
 */
#include "afx/afx.h"
#include "StaticInit.h"

namespace {

class CBetaRecord : public CObject {
    DECLARE_DYNCREATE(CBetaRecord)
public:
    CString m_name = "beta";
};
IMPLEMENT_DYNCREATE(CBetaRecord, CObject)

// Strings built before main, some from the framework's string table.
const CString g_betaName("beta");
const CString g_betaTitle = CString(MAKEINTRESOURCE(61858)) + " (beta)";
CStringArray g_betaList;

// Reaches the other unit's runtime class, whichever unit was initialised first.
struct BetaProbe {
    BetaProbe()
    {
        g_betaList.Add(g_betaName);
        CRuntimeClass* other = CRuntimeClass::FromName("CAlphaRecord");
        if (other == nullptr) {
            staticinit::Fail("beta: CAlphaRecord not found before main");
            return;
        }
        // The object is created through the runtime class alone, as its type cannot be named here;
        // delete then relies on CObject's virtual destructor.
        CObject* object = other->CreateObject();
        if (object == nullptr || !object->IsKindOf(other))
            staticinit::Fail("beta: CAlphaRecord not created before main");
        delete object;
        CString formatted;
        formatted.Format("%s=%d", static_cast<LPCTSTR>(g_betaName), 1);
        if (formatted != "beta=1")
            staticinit::Fail("beta: Format before main gave " + std::string(formatted));
        if (GetModuleHandle(nullptr) == nullptr)
            staticinit::Fail("beta: no program module before main");
    }
} g_betaProbe;

// A registered window message, as a control library registers its own before main.
const UINT g_betaMessage = ::RegisterWindowMessage("_UIPREPARE_BITMAP_");

} // namespace

void staticinit::CheckBeta()
{
    if (g_betaMessage < 0xC000 || g_betaMessage != ::RegisterWindowMessage("_UIPREPARE_BITMAP_"))
        Fail("beta: the message registered before main has another number now");
    // The %1 stays in the text because the resource string is only loaded, not formatted.
    if (g_betaTitle != "%1 was not found. (beta)")
        Fail("beta: string resource before main gave \"" + std::string(g_betaTitle) + "\"");
    if (g_betaList.GetSize() != 1 || g_betaList[0] != "beta")
        Fail("beta: array filled before main lost its element");
}
