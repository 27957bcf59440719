// CArray and the framework's typed arrays, over std::vector. An index outside the array is a programming error
// that stops the program with a message naming the call, never a silent write into other memory.
#pragma once

#include "afx/Checks.h"
#include "afx/CollectionHelpers.h"
#include "afx/Object.h"

#include <algorithm>
#include <vector>

// Elements sit in one vector, and reads and writes by index pass through Checked, or through a
// test of their own in the calls that can grow the array. Growing, inserting and removing can move
// elements, so a reference or a GetData pointer taken earlier must not be kept across them.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
    static_assert(!std::is_same_v<TYPE, bool>, "use BOOL: a vector of bool has no element references");

public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // Gives -1 for an empty array, so a loop running up to and including it does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_data.empty(); }

    // nGrowBy only tunes allocation in the framework; the vector grows geometrically anyway.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nNewSize < 0)
            AfxAbortOutOfRange("CArray::SetSize", nNewSize, GetSize());
        // Shrinking destroys the elements at the end; growing adds value-initialised ones, so
        // numbers and pointers start as zero.
        m_data.resize(static_cast<size_t>(nNewSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // The vector keeps its allocation here; FreeExtra is the call that asks for it to be given
    // back.
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Checked("CArray::GetAt", nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_data[Checked("CArray::GetAt", nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Checked("CArray::SetAt", nIndex)] = newElement; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[Checked("CArray::ElementAt", nIndex)]; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Checked("CArray::ElementAt", nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return m_data[Checked("CArray::operator[]", nIndex)]; }
    TYPE& operator[](INT_PTR nIndex) { return m_data[Checked("CArray::operator[]", nIndex)]; }

    // An empty vector may return a non-null data pointer, so emptiness is tested to give callers a
    // plain nullptr.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        // Tested before the casts below, where a negative index would become a huge size.
        if (nIndex < 0)
            AfxAbortOutOfRange("CArray::SetAtGrow", nIndex, GetSize());
        if (nIndex >= GetSize()) {
            TYPE copy = newElement; // newElement may refer into the array
            // The gap is filled with value-initialised elements: setting index 5 in an array of 2
            // gives size 6, with 2 to 4 blank.
            m_data.resize(static_cast<size_t>(nIndex) + 1);
            m_data[static_cast<size_t>(nIndex)] = std::move(copy);
            return;
        }
        m_data[static_cast<size_t>(nIndex)] = newElement;
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        m_data.push_back(TYPE(newElement));
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& src)
    {
        // The old size is also the index of the first appended element: appending to an array of 2
        // returns 2.
        const INT_PTR old = GetSize();
        if (&src == this) {
            // A vector may not insert a range of its own elements, so appending the array to
            // itself goes through a copy.
            const std::vector<TYPE> copy = m_data;
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return old;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }

    // An index past the end grows the array first, as the framework does.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxAbortOutOfRange("CArray::InsertAt", nIndex < 0 ? nIndex : nCount, GetSize());
        // Copied first because newElement may refer into this array, which the resize or the
        // insert can move.
        const TYPE copy = newElement;
        if (nIndex >= GetSize()) {
            // Growing to exactly nIndex makes the insert land at the end: index 5 in an array of 2
            // blanks 2 to 4, and one new element gives size 6.
            m_data.resize(static_cast<size_t>(nIndex));
        }
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (pNewArray == nullptr || nStartIndex < 0)
            AfxAbortOutOfRange("CArray::InsertAt", nStartIndex, GetSize());
        // The copy lets pNewArray be this same array, which the resize below would otherwise
        // change before it is read.
        const std::vector<TYPE> copy = pNewArray->m_data;
        if (nStartIndex >= GetSize())
            m_data.resize(static_cast<size_t>(nStartIndex));
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        // Subtracting the count avoids overflow in nIndex + nCount. With 5 elements, index 3 and
        // count 2 pass (3 > 3 is false), while count 3 stops the program (3 > 2).
        if (nIndex < 0 || nCount < 0 || nIndex > GetSize() - nCount)
            AfxAbortOutOfRange("CArray::RemoveAt", nIndex, GetSize());
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

private:
    size_t Checked(const char* where, INT_PTR nIndex) const
    {
        // The comparison is made on signed values, so a negative index is caught before the cast.
        if (nIndex < 0 || nIndex >= GetSize())
            AfxAbortOutOfRange(where, nIndex, GetSize());
        return static_cast<size_t>(nIndex);
    }

    std::vector<TYPE> m_data;
};

// Each typed array is a class of its own with its own runtime class, so DECLARE_DYNAMIC here needs
// a matching IMPLEMENT_DYNAMIC in one source file.
#define VELTRANE_TYPED_ARRAY(class_name, TYPE, ARG_TYPE) \
    class class_name : public CArray<TYPE, ARG_TYPE> {   \
        DECLARE_DYNAMIC(class_name)                      \
    public:                                              \
        class_name() = default;                          \
    };

VELTRANE_TYPED_ARRAY(CByteArray, BYTE, BYTE)
VELTRANE_TYPED_ARRAY(CWordArray, WORD, WORD)
VELTRANE_TYPED_ARRAY(CDWordArray, DWORD, DWORD)
VELTRANE_TYPED_ARRAY(CUIntArray, UINT, UINT)
VELTRANE_TYPED_ARRAY(CPtrArray, void*, void*)
VELTRANE_TYPED_ARRAY(CObArray, CObject*, CObject*)

class CStringArray : public CArray<CString, const CString&> {
    DECLARE_DYNAMIC(CStringArray)
public:
    CStringArray() = default;
    using CArray::Add;
    using CArray::InsertAt;
    using CArray::SetAt;
    using CArray::SetAtGrow;
    // Builds a CString and forwards to the CArray overload. The using lines above keep those
    // overloads visible, since a method declared here hides base methods of the same name.
    INT_PTR Add(LPCTSTR newElement) { return Add(CString(newElement)); }
    void SetAt(INT_PTR nIndex, LPCTSTR newElement) { SetAt(nIndex, CString(newElement)); }
    void SetAtGrow(INT_PTR nIndex, LPCTSTR newElement) { SetAtGrow(nIndex, CString(newElement)); }
    void InsertAt(INT_PTR nIndex, LPCTSTR newElement, INT_PTR nCount = 1)
    {
        InsertAt(nIndex, CString(newElement), nCount);
    }
};
