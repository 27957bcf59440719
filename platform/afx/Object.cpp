/*
 * Implements run-time class information: a registry of classes by name, creation through a stored
 * function pointer, and ancestry tests along the base-class chain. CObject's own tests go through
 * the virtual GetRuntimeClass, so they answer for the object's actual class, and the two downcast
 * helpers build on IsKindOf.
 */
#include "afx/Object.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

// The root of each chain: its null base pointer is what ends the walk in IsDerivedFrom.
constinit CRuntimeClass CObject::classCObject = { "CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                                  nullptr };
VELTRANE_REGISTER_RUNTIME_CLASS(CObject)

// Bounds of the section the IMPLEMENT_ macros fill; the linker provides them.
extern "C" {
// Weak, so that the program still links when the section has no entries; both bounds are then null
// and the loop in Registry does not run.
extern CRuntimeClass* const __start_veltrane_runtime_classes[] __attribute__((weak));
extern CRuntimeClass* const __stop_veltrane_runtime_classes[] __attribute__((weak));
}

namespace {

// Built from the section on first use: by then every entry is in place, as the entries need no code to run.
const std::unordered_map<std::string_view, CRuntimeClass*>& Registry()
{
    static const auto registry = [] {
        std::unordered_map<std::string_view, CRuntimeClass*> map;
        // The keys are views of the class name literals and copy nothing. If two classes share a
        // name, emplace keeps the first one met.
        for (CRuntimeClass* const* p = __start_veltrane_runtime_classes; p && p != __stop_veltrane_runtime_classes;
             ++p)
            map.emplace((*p)->m_lpszClassName, *p);
        return map;
    }();
    return registry;
}

} // namespace

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == nullptr) {
        std::fprintf(stderr, "CRuntimeClass::CreateObject: %s cannot be created dynamically\n", m_lpszClassName);
        return nullptr;
    }
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // The walk starts at the class itself, so a class counts as derived from itself; a null
    // pBaseClass matches nothing and gives FALSE.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
        if (c == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    const auto& registry = Registry();
    const auto it = registry.find(lpszClassName);
    return it == registry.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass ? pClass->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) { }

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}

CObject* AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    // A null object passes through as null; only an object of the wrong class stops the program.
    if (pObject != nullptr && !pObject->IsKindOf(pClass)) {
        std::fprintf(stderr, "STATIC_DOWNCAST: a %s is not a %s; stopping\n",
                     pObject->GetRuntimeClass()->m_lpszClassName, pClass->m_lpszClassName);
        std::abort();
    }
    return pObject;
}
