// CString: the framework's string. One pointer wide (the characters follow a header holding length, capacity and
// an atomic reference count), shared between copies and copied before a write; every empty string points at one
// static empty representation, so an empty string never allocates.
#pragma once

#include "win/printf.h"
#include "win/wintypes.h"

#include <atomic>
#include <compare>
#include <cstddef>
#include <functional>
#include <string>

struct CStringData {
    // The count of a lasting representation (AfxMakeLastingString): shared, never counted, never freed. As it is
    // above 1 every write path sees a shared string and copies first.
    static constexpr int kLastingRefs = 0x7FFFFFFF;

    std::atomic<int> nRefs; // -1: locked by LockBuffer (never shared); the empty representation is never counted
    int nDataLength;
    int nAllocLength;
    TCHAR* data() { return reinterpret_cast<TCHAR*>(this + 1); }
};

// The one empty representation every empty CString points at (String.cpp).
struct CStringEmptyData {
    CStringData header;
    TCHAR terminator[sizeof(int)];
};
extern CStringEmptyData afxEmptyStringData;

class CString {
public:
    // Making, moving and dropping an empty or a lasting string are inline: a program holds and passes many of them.
    CString() noexcept : m_pchData(EmptyChars()) { }
    CString(const CString& other) : m_pchData(EmptyChars())
    {
        if (other.IsLasting())
            m_pchData = other.m_pchData;
        else if (other.m_pchData != EmptyChars())
            ShareOrCopy(other);
    }
    CString(CString&& other) noexcept : m_pchData(other.m_pchData) { other.SetEmpty(); }
    CString(LPCTSTR psz); // an integer resource (MAKEINTRESOURCE) loads that string
    CString(LPCTSTR pch, int nLength);
    CString(const unsigned char* psz);
    explicit CString(TCHAR ch, int nRepeat = 1);
    ~CString()
    {
        if (IsCounted())
            Release();
    }

    CString& operator=(const CString& other)
    {
        if (m_pchData == other.m_pchData)
            return *this;
        if (other.IsLasting() && !IsCounted())
            m_pchData = other.m_pchData; // nothing to drop, nothing to count
        else
            AssignFrom(other);
        return *this;
    }
    CString& operator=(CString&& other) noexcept
    {
        if (this != &other) {
            if (IsCounted())
                Release();
            m_pchData = other.m_pchData;
            other.SetEmpty();
        }
        return *this;
    }
    CString& operator=(LPCTSTR psz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(TCHAR ch);

    int GetLength() const { return Data()->nDataLength; }
    int GetAllocLength() const { return Data()->nAllocLength; }
    BOOL IsEmpty() const { return GetLength() == 0; }
    void Empty();

    // Index GetLength() reads the terminator; any other index outside the string is a programming error.
    TCHAR GetAt(int nIndex) const;
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, TCHAR ch);

    operator LPCTSTR() const { return m_pchData; }
    LPCTSTR GetString() const { return m_pchData; }

    CString& operator+=(const CString& s);
    CString& operator+=(LPCTSTR psz);
    CString& operator+=(TCHAR ch);
    void Append(LPCTSTR psz) { *this += psz; }
    void Append(LPCTSTR pch, int nLength);
    void AppendChar(TCHAR ch) { *this += ch; }

    int Compare(LPCTSTR psz) const;
    int CompareNoCase(LPCTSTR psz) const;
    int Collate(LPCTSTR psz) const { return Compare(psz); }
    int CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

    // Counts and positions are clamped into the string, as the framework does in release builds.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;
    CString SpanExcluding(LPCTSTR pszCharSet) const;

    CString& MakeUpper(); // ASCII letters only
    CString& MakeLower();
    CString& MakeReverse();

    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(TCHAR ch);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);

    CString& TrimLeft();
    CString& TrimLeft(TCHAR chTarget);
    CString& TrimLeft(LPCTSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(TCHAR chTarget);
    CString& TrimRight(LPCTSTR pszTargets);
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& Trim(TCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
    CString& Trim(LPCTSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

    int Find(TCHAR ch, int nStart = 0) const;
    int Find(LPCTSTR pszSub, int nStart = 0) const; // Find("") is nStart (0)
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;
    // The next token after iStart, skipping leading delimiters; iStart becomes -1 when none is left.
    CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

    template <class... Args>
    void Format(LPCTSTR pszFormat, const Args&... args)
    {
        const win::FormatArg list[] = { win::MakeFormatArg(args)..., win::FormatArg {} };
        FormatArgs(false, pszFormat, list, sizeof...(Args));
    }
    template <class... Args>
    void Format(UINT nFormatID, const Args&... args)
    {
        CString format;
        format.LoadString(nFormatID);
        Format(static_cast<LPCTSTR>(format), args...);
    }
    template <class... Args>
    void AppendFormat(LPCTSTR pszFormat, const Args&... args)
    {
        const win::FormatArg list[] = { win::MakeFormatArg(args)..., win::FormatArg {} };
        FormatArgs(true, pszFormat, list, sizeof...(Args));
    }
    template <class... Args>
    void AppendFormat(UINT nFormatID, const Args&... args)
    {
        CString format;
        format.LoadString(nFormatID);
        AppendFormat(static_cast<LPCTSTR>(format), args...);
    }

    // %1..%99 inserts, each a string unless it carries its own !printf! conversion.
    template <class... Args>
    void FormatMessage(LPCTSTR pszFormat, const Args&... args)
    {
        const win::FormatArg list[] = { win::MakeFormatArg(args)..., win::FormatArg {} };
        FormatMessageArgs(pszFormat, list, sizeof...(Args));
    }
    template <class... Args>
    void FormatMessage(UINT nFormatID, const Args&... args)
    {
        CString format;
        format.LoadString(nFormatID);
        FormatMessage(static_cast<LPCTSTR>(format), args...);
    }

    BOOL LoadString(UINT nID);

    // The buffer holds at least nMinBufLength characters plus a terminator; ReleaseBuffer(-1) measures it.
    LPTSTR GetBuffer(int nMinBufLength = 0);
    LPTSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR LockBuffer();
    void UnlockBuffer();
    void FreeExtra();

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCTSTR b);
    friend CString operator+(LPCTSTR a, const CString& b);
    friend CString operator+(const CString& a, TCHAR b);
    friend CString operator+(TCHAR a, const CString& b);

private:
    CStringData* Data() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    // A lasting representation is shared without counting; the empty one is never counted either.
    bool IsLasting() const { return Data()->nRefs.load(std::memory_order_relaxed) == CStringData::kLastingRefs; }
    bool IsCounted() const { return m_pchData != EmptyChars() && !IsLasting(); }
    static LPTSTR EmptyChars() { return afxEmptyStringData.terminator; }
    bool IsShared() const;
    void ShareOrCopy(const CString& other); // this is empty, other is not
    void AssignFrom(const CString& other);
    void Release();
    void SetEmpty() { m_pchData = EmptyChars(); }
    void AssignCopy(LPCTSTR pch, int nLength);
    void CopyBeforeWrite();
    void Reserve(int nLength);
    void SetLength(int nLength);
    void AppendChars(LPCTSTR pch, int nLength);
    void FormatArgs(bool append, LPCTSTR pszFormat, const win::FormatArg* args, size_t count);
    void FormatMessageArgs(LPCTSTR pszFormat, const win::FormatArg* args, size_t count);

    LPTSTR m_pchData;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(const CString& a, TCHAR b);
std::strong_ordering operator<=>(const CString& a, const CString& b);
std::strong_ordering operator<=>(const CString& a, LPCTSTR b);
std::strong_ordering operator<=>(const CString& a, TCHAR b);

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept;
};
