// CObject and runtime classes: class names, IsKindOf, creation by class and by name, serialisation schemas.
//
// Every CRuntimeClass is a constant-initialised aggregate, and each IMPLEMENT_ macro also places a pointer to it
// in one linker section; the registry that FromName searches is built from that section on first use. So a global
// constructor in any translation unit may ask for any class, whatever the order of static initialisation.
#pragma once

#include "win/wintypes.h"

class CObject;
class CArchive;

#define VERSIONABLE_SCHEMA (0x80000000u)

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF for classes that are not serialisable
    CObject* (*m_pfnCreateObject)(); // NULL for classes that cannot be created dynamically
    CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The class registered under that exact name, or NULL.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);
};

class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const { }

    static CRuntimeClass classCObject;

protected:
    CObject() = default;

private:
    // As in the framework: an object of a runtime class is not copied unless its class says how.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
// A downcast the caller asserts to be right; a wrong one stops the program with a message instead of going on.
CObject* AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject);

namespace afx_detail {
// Reads a T through CArchive::ReadObject; a template so that only the file with IMPLEMENT_SERIAL needs CArchive.
template <class T, class Archive>
Archive& ExtractObject(Archive& ar, T*& pOb, CRuntimeClass* pClass)
{
    pOb = static_cast<T*>(ar.ReadObject(pClass));
    return ar;
}
} // namespace afx_detail

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
#define STATIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxStaticDownCast(RUNTIME_CLASS(class_name), (object))))

#define DECLARE_DYNAMIC(class_name)                   \
public:                                               \
    static CRuntimeClass class##class_name;           \
    CRuntimeClass* GetRuntimeClass() const override;  \
                                                      \
private:

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
public:                               \
    static CObject* CreateObject();   \
                                      \
private:

#define DECLARE_SERIAL(class_name)                                 \
    DECLARE_DYNCREATE(class_name)                                  \
public:                                                            \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);   \
                                                                   \
private:

// The pointer in the "veltrane_runtime_classes" section is what FromName finds (see the top of this file).
#define VELTRANE_REGISTER_RUNTIME_CLASS(class_name)                                                  \
    [[gnu::used, gnu::section("veltrane_runtime_classes")]] CRuntimeClass* const                    \
        veltrane_runtime_class_##class_name = RUNTIME_CLASS(class_name);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                          \
    constinit CRuntimeClass class_name::class##class_name = {                                        \
        #class_name, static_cast<int>(sizeof(class class_name)), wSchema, pfnNew,                    \
        RUNTIME_CLASS(base_class_name)                                                               \
    };                                                                                               \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }         \
    VELTRANE_REGISTER_RUNTIME_CLASS(class_name)

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                \
    CObject* class_name::CreateObject() { return new class_name; }     \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                     \
    CObject* class_name::CreateObject() { return new class_name; }                                \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)         \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                          \
    {                                                                                              \
        return afx_detail::ExtractObject(ar, pOb, RUNTIME_CLASS(class_name));                     \
    }
