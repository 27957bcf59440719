// What the collection templates share: POSITION, and the element helpers a program may specialise for its own
// types (CompareElements for Find and Lookup, HashKey for map keys).
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

#include <type_traits>

#ifndef AFXAPI
#define AFXAPI
#endif

// An opaque place in a list or map; NULL is "none".
struct VeltranePosition__;
typedef VeltranePosition__* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

template <class TYPE, class ARG_TYPE>
BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// The framework's hash of a key: the value shifted right by four bits for numbers and pointers, a running
// multiply-by-33 sum of the (signed) characters for strings. Map iteration order follows from it, as it does in
// the framework.
template <class ARG_KEY>
UINT AFXAPI HashKey(ARG_KEY key)
{
    using K = std::remove_cvref_t<ARG_KEY>;
    if constexpr (std::is_pointer_v<K>)
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
    else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>)
        return static_cast<UINT>(static_cast<DWORD>(key) >> 4);
    else
        static_assert(std::is_pointer_v<K>, "declare a HashKey specialisation for this key type");
}

namespace afx_detail {
inline UINT HashString(LPCTSTR key)
{
    UINT hash = 0;
    for (; key && *key; ++key)
        hash = (hash << 5) + hash + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*key)));
    return hash;
}
} // namespace afx_detail

template <>
inline UINT AFXAPI HashKey<LPCTSTR>(LPCTSTR key)
{
    return afx_detail::HashString(key);
}
template <>
inline UINT AFXAPI HashKey<LPTSTR>(LPTSTR key)
{
    return afx_detail::HashString(key);
}
template <>
inline UINT AFXAPI HashKey<const CString&>(const CString& key)
{
    return afx_detail::HashString(key);
}
template <>
inline UINT AFXAPI HashKey<CString>(CString key)
{
    return afx_detail::HashString(key);
}
