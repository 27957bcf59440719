/*
 * Exercises the framework while globals are still being constructed, then looks at the same
 * globals again from main. The probe's constructor uses strings, an array, runtime classes and the
 * module handle, and reports problems through staticinit::Fail, which collects them for main to
 * print. CheckAlpha later verifies that the skins, fonts, registered messages and strings built
 * that early are usable and unchanged. Globals in one unit are constructed in order of definition,
 * so the name and the list must stay above the probe that uses them; the order between units is
 * not fixed.
 */
#include "afx/afx.h"
#include "StaticInit.h"
#include "uikit/docking/UIMDIFrameWndSizeDock.h"
#include "uikit/skins/CaptionSkin.h"
#include "uikit/skins/MiniFrameSkin.h"
#include "uikit/skins/TabSkin.h"
#include "uikit/skins/UISkinnedApp.h"

namespace {

class CAlphaRecord : public CObject {
    DECLARE_DYNCREATE(CAlphaRecord)
public:
    CString m_name = "alpha";
};
IMPLEMENT_DYNCREATE(CAlphaRecord, CObject)

// Strings built before main, some from the framework's string table.
const CString g_alphaName("alpha");
const CString g_alphaTitle = CString(MAKEINTRESOURCE(61858)) + " (alpha)";
CStringArray g_alphaList;

// Reaches the other unit's runtime class, whichever unit was initialised first.
struct AlphaProbe {
    AlphaProbe()
    {
        g_alphaList.Add(g_alphaName);
        // The class sits in the other unit's unnamed namespace, so it can only be reached by its
        // name string. The lookup is expected to succeed even if that unit's globals have not been
        // constructed yet.
        CRuntimeClass* other = CRuntimeClass::FromName("CBetaRecord");
        if (other == nullptr) {
            staticinit::Fail("alpha: CBetaRecord not found before main");
            // Leaves the constructor because everything below would need the class pointer.
            return;
        }
        CObject* object = other->CreateObject();
        if (object == nullptr || !object->IsKindOf(other))
            staticinit::Fail("alpha: CBetaRecord not created before main");
        delete object;
        CString formatted;
        formatted.Format("%s=%d", static_cast<LPCTSTR>(g_alphaName), 1);
        if (formatted != "alpha=1")
            staticinit::Fail("alpha: Format before main gave " + std::string(formatted));
        if (GetModuleHandle(nullptr) == nullptr)
            staticinit::Fail("alpha: no program module before main");
    }
} g_alphaProbe;

// The skinned application object, a global as the program's is: its skins load their libraries before main.
CUISkinnedApp g_skinnedApp;
// A registered window message, as a control library registers its own before main.
const UINT g_alphaMessage = ::RegisterWindowMessage("_UIPREPARE_BITMAP_");
// The docking library's own, registered by its global too.
const UINT g_alphaDockMessage = ::RegisterWindowMessage("_DOCK_MDICHILD_");

} // namespace

void staticinit::CheckAlpha()
{
    void* p2003 = nullptr;
    // Lookup hands back a void pointer, which dynamic_cast cannot start from, so it is first cast
    // to CSkin.
    if (!g_skinnedApp.GetSkins().Lookup("Office 2003", p2003)
        || !dynamic_cast<CSkin2003*>(static_cast<CSkin*>(p2003))->HasGradientFill())
        Fail("alpha: the Office 2003 skin made before main found no GradientFill");
    if (g_skinnedApp.GetCurrentSkin() == nullptr || g_skinnedApp.GetCurrentSkin()->GetViewSkin() == nullptr)
        Fail("alpha: the skinned application made before main has no current skin with a view painter");
    void* pXP = nullptr;
    CTabSkinXP* pTabs = g_skinnedApp.GetSkins().Lookup("Office XP", pXP)
        ? dynamic_cast<CTabSkinXP*>(static_cast<CSkin*>(pXP)->GetTabSkin())
        : nullptr;
    LOGFONT font {};
    // The tests run left to right: a missing skin or a painter of another type leaves pTabs null,
    // and the font is then not asked for.
    if (pTabs == nullptr || pTabs->GetTabFont().GetLogFont(&font) == 0 || font.lfHeight == 0)
        Fail("alpha: the Office XP tab painter made before main has no usable tab font");
    for (const char* name : { "Office XP", "Office 2003" }) {
        void* pSkin = nullptr;
        auto* pPainter = g_skinnedApp.GetSkins().Lookup(name, pSkin)
            ? dynamic_cast<CMiniFrameSkinXP*>(static_cast<CSkin*>(pSkin)->GetMiniFrameSkin())
            : nullptr;
        if (pPainter == nullptr || pPainter->GetCaptionFont()->GetSafeHandle() == nullptr)
            Fail(std::string("alpha: the ") + name + " skin made before main has no mini-frame caption font");
    }
    for (const char* name : { "Classic", "Office XP", "Office 2003" }) {
        void* pSkin = nullptr;
        auto* pPainter = g_skinnedApp.GetSkins().Lookup(name, pSkin)
            ? dynamic_cast<CCaptionSkinClassic*>(static_cast<CSkin*>(pSkin)->GetCaptionSkin())
            : nullptr;
        // Casting a null painter gives null again. A painter that is not a CCaptionSkinXP skips
        // the bold font test and needs only its caption font.
        auto* pXP = dynamic_cast<CCaptionSkinXP*>(pPainter);
        if (pPainter == nullptr || pPainter->GetCaptionFont()->GetSafeHandle() == nullptr
            || (pXP != nullptr && pXP->GetBoldFont()->GetSafeHandle() == nullptr))
            Fail(std::string("alpha: the ") + name + " skin made before main has no caption-painter fonts");
    }
    // Registered messages lie from 0xC000 to 0xFFFF, and a failed registration gives 0.
    // Registering the same string again must return the same number.
    if (g_alphaMessage < 0xC000 || g_alphaMessage != ::RegisterWindowMessage("_UIPREPARE_BITMAP_"))
        Fail("alpha: the message registered before main has another number now");
    if (g_alphaDockMessage < 0xC000 || g_alphaDockMessage != g_uiDockMDIChildMessage
        || DockMDIChildCommandId() != (g_alphaDockMessage & 0xFFFF))
        Fail("alpha: the docking library registered \"_DOCK_MDICHILD_\" as another message");
    if (g_alphaTitle != "%1 was not found. (alpha)")
        Fail("alpha: string resource before main gave \"" + std::string(g_alphaTitle) + "\"");
    // The size is compared first, so an empty array is never indexed. An array constructed again
    // after the probe filled it would show up here as size 0.
    if (g_alphaList.GetSize() != 1 || g_alphaList[0] != "alpha")
        Fail("alpha: array filled before main lost its element");
}
