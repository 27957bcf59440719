// CWrapperMap: the thread's handle map of one wrapper class (CWnd, CDC, CMenu, CImageList, CGdiObject) and what
// every such class does through it: FromHandle, the permanent look-up, freeing the temporaries, and attaching and
// detaching an object that keeps its handle in one member. Member names that member (&CMenu::m_hMenu); a class whose
// temporaries need more than that member set (a DC's two handles, a GDI object's own kind) passes its own Make and
// Forget. A class whose handles die while a window stays open (a paint's DC) passes Live, so that a modal loop's idle
// point frees their temporaries (AfxDeleteDeadTemporaries).
#pragma once

#include "afx/HandleMap.h"

namespace afx_detail {

// The wrapper class and handle type of a handle member.
template <auto Member>
struct HandleMember;
template <class W, class H, H W::*Member>
struct HandleMember<Member> {
    using Wrapper = W;
    using Handle = H;
};

// A temporary that is a plain wrapper holding the handle.
template <auto Member>
CObject* NewPlainTemporary(void* handle)
{
    using Traits = HandleMember<Member>;
    auto* object = new typename Traits::Wrapper;
    object->*Member = static_cast<typename Traits::Handle>(handle);
    return object;
}

template <auto Member>
void ForgetPlainHandle(CObject* temporary)
{
    static_cast<typename HandleMember<Member>::Wrapper*>(temporary)->*Member = nullptr;
}

} // namespace afx_detail

template <auto Member, CHandleMap::NewTemporary Make = &afx_detail::NewPlainTemporary<Member>,
    CHandleMap::ForgetHandle Forget = &afx_detail::ForgetPlainHandle<Member>, CHandleMap::HandleLive Live = nullptr>
class CWrapperMap {
public:
    using W = typename afx_detail::HandleMember<Member>::Wrapper;
    using H = typename afx_detail::HandleMember<Member>::Handle;

    // NULL while the thread ends (an object destroyed then just forgets its handle).
    static CHandleMap* Get()
    {
        if (AfxHandleMapsTornDown())
            return nullptr;
        thread_local CHandleMap map(Make, Forget, Live);
        return &map;
    }

    static W* FromHandle(H handle)
    {
        CHandleMap* map = Get();
        return map ? static_cast<W*>(map->FromHandle(handle)) : nullptr;
    }

    static W* FromHandlePermanent(H handle)
    {
        CHandleMap* map = Get();
        return map && handle ? static_cast<W*>(map->LookupPermanent(handle)) : nullptr;
    }

    static void DeleteTemp()
    {
        if (CHandleMap* map = Get())
            map->DeleteTemp();
    }

    // The handle becomes the object's, and the object the handle's permanent entry; FALSE for a NULL handle or an
    // object that holds one already.
    static BOOL Attach(W& object, H handle)
    {
        if (!handle || object.*Member)
            return FALSE;
        object.*Member = handle;
        if (CHandleMap* map = Get())
            map->SetPermanent(handle, &object);
        return TRUE;
    }

    // The object's handle, given up: its permanent entry goes when it is this object's.
    static H Detach(W& object)
    {
        const H handle = object.*Member;
        Unmap(handle, object);
        object.*Member = nullptr;
        return handle;
    }

    // Forgets the handle's permanent entry if it is the object.
    static void Unmap(H handle, const W& object)
    {
        CHandleMap* map = Get();
        if (handle && map && map->LookupPermanent(handle) == &object)
            map->RemoveHandle(handle);
    }
};
