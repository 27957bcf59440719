/*
 * Implements a copy-on-write string whose object is a single pointer to its characters, with a
 * header holding the reference count, length and capacity just in front of them. The count selects
 * the behaviour: 1 is a sole owner, above 1 is shared, negative is locked and must not be shared,
 * and kLastingRefs is shared for good and not counted. Editing methods first obtain an unshared
 * representation through CopyBeforeWrite, Reserve, AssignCopy or AppendChars, and then set the
 * length and terminator with SetLength. The static empty representation is recognised by its
 * address and is neither written nor freed. At the end, a pool keeps one lasting representation
 * per text, so repeated requests for the same text can share it.
 */
#include "afx/String.h"
#include "afx/LastingString.h"

#include "afx/Checks.h"
#include "afx/Exception.h"
#include "win/crt.h"
#include "win/formatmessage.h"
#include "win/shorttext.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

// Provided by the resource module code (afx/AfxResources.h); declared here so strings do not depend on it.
BOOL AfxLoadResourceString(UINT nID, std::string& text);

// The shared empty representation: constant-initialised, so a CString built by any global constructor finds it
// ready whatever the order of static initialisation.
constinit CStringEmptyData afxEmptyStringData = { { { -1 }, 0, 0 }, { 0 } };
static_assert(offsetof(CStringEmptyData, terminator) == sizeof(CStringData), "the characters follow the header");

namespace {

// Lengths stay far below INT_MAX so that length arithmetic in int never overflows.
constexpr int kMaxLength = 0x3FFFFFFF;

// INT_MAX is above 1, so IsShared reports a lasting string as shared and editors copy it first.
// Code that adds or drops references must test for this value and leave the count alone: adding
// one would overflow.
constexpr int kLastingRefs = CStringData::kLastingRefs;
static_assert(kLastingRefs == INT_MAX);

CStringData* EmptyData() { return &afxEmptyStringData.header; }

// Makes header, characters and terminator one block with count 1, length 0 and capacity n; the
// capacity leaves out the terminator. The long long parameter lets callers pass an oversized sum
// and have it rejected here instead of checking it themselves.
CStringData* Allocate(long long nLength)
{
    if (nLength < 0 || nLength > kMaxLength)
        AfxThrowMemoryException();
    const int n = static_cast<int>(nLength);
    void* memory = ::operator new(sizeof(CStringData) + static_cast<size_t>(n) + 1);
    CStringData* d = new (memory) CStringData { { 1 }, 0, n };
    d->data()[0] = '\0';
    return d;
}

// Counterpart of Allocate: the header was built by placement new, so it is destroyed by hand
// before the raw block is returned. Callers must hold the last reference and must not pass the
// static empty data.
void Free(CStringData* d)
{
    d->~CStringData();
    ::operator delete(d);
}

// A null pointer counts as an empty string, which is why the callers can hand over null without a
// test of their own.
int Length(LPCTSTR psz)
{
    if (psz == nullptr)
        return 0;
    const size_t n = std::strlen(psz);
    if (n > static_cast<size_t>(kMaxLength))
        AfxThrowMemoryException();
    return static_cast<int>(n);
}

int Sign(int v) { return (v > 0) - (v < 0); }

using win::AsciiLower;
using win::AsciiUpper;

int Clamp(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }

} // namespace

// Overwrites m_pchData without releasing it, so the target must hold nothing that needs a release.
// It must still point at a valid representation, because the copying branch goes through
// AssignCopy, which reads the header.
void CString::ShareOrCopy(const CString& other)
{
    CStringData* d = other.Data();
    const int refs = d->nRefs.load(std::memory_order_relaxed);
    // A negative count means a locked buffer or the static empty data. Neither may gain a
    // reference, so the characters are copied; for the empty data the length is 0 and AssignCopy
    // just leaves this string empty.
    if (refs < 0) {
        AssignCopy(other.m_pchData, d->nDataLength);
        return;
    }
    // Relaxed order is enough for adding a reference, since the other string already holds one and
    // keeps the block alive meanwhile.
    if (refs != kLastingRefs)
        d->nRefs.fetch_add(1, std::memory_order_relaxed);
    m_pchData = other.m_pchData;
}

CString::CString(LPCTSTR psz) : m_pchData(EmptyChars())
{
    // A pointer value that fits in 16 bits is a resource number, as made by MAKEINTRESOURCE, and
    // not an address. It has to be caught before Length would read through it.
    if (psz != nullptr && IS_INTRESOURCE(psz)) {
        LoadString(LOWORD(reinterpret_cast<uintptr_t>(psz)));
        return;
    }
    AssignCopy(psz, Length(psz));
}

CString::CString(LPCTSTR pch, int nLength) : m_pchData(EmptyChars())
{
    if (pch != nullptr && nLength > 0)
        AssignCopy(pch, nLength);
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCTSTR>(psz)) { }

CString::CString(TCHAR ch, int nRepeat) : m_pchData(EmptyChars())
{
    if (nRepeat <= 0)
        return;
    // Reserve gives this string a block of its own, so the memset cannot touch the static empty
    // data. The length is set last because Reserve leaves it at 0.
    Reserve(nRepeat);
    std::memset(m_pchData, ch, static_cast<size_t>(nRepeat));
    SetLength(nRepeat);
}

// The acquire load pairs with the release half of the decrement in Release: once the count is seen
// as 1, the former holders in other threads have finished with the characters and they may be
// changed in place.
bool CString::IsShared() const { return Data()->nRefs.load(std::memory_order_acquire) > 1; }

void CString::Release()
{
    CStringData* d = Data();
    if (d == EmptyData())
        return;
    const int refs = d->nRefs.load(std::memory_order_acquire);
    // A count of 1 or a negative one means a sole owner, so the block is freed without an atomic
    // decrement. Otherwise the holder whose decrement finds 1 frees it, which covers two holders
    // letting go at the same moment.
    if (refs != kLastingRefs && (refs <= 1 || d->nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1))
        Free(d);
    SetEmpty();
}

void CString::Empty() { Release(); }

// The source may lie inside this string. The in-place path therefore uses memmove, and the other
// path fills the new block before Release can free the old one. A length of zero or less leaves
// the string empty.
void CString::AssignCopy(LPCTSTR pch, int nLength)
{
    if (nLength <= 0) {
        Release();
        return;
    }
    CStringData* d = Data();
    if (d != EmptyData() && !IsShared() && d->nAllocLength >= nLength) {
        std::memmove(m_pchData, pch, static_cast<size_t>(nLength));
        SetLength(nLength);
        return;
    }
    CStringData* fresh = Allocate(nLength);
    std::memcpy(fresh->data(), pch, static_cast<size_t>(nLength));
    Release();
    m_pchData = fresh->data();
    SetLength(nLength);
}

// Must run before any write through m_pchData that does not go through Reserve. The static empty
// data does not count as shared and is not replaced here, so callers must write no characters when
// the length is 0.
void CString::CopyBeforeWrite()
{
    if (!IsShared())
        return;
    CStringData* d = Data();
    CStringData* fresh = Allocate(d->nDataLength);
    std::memcpy(fresh->data(), m_pchData, static_cast<size_t>(d->nDataLength) + 1);
    fresh->nDataLength = d->nDataLength;
    Release();
    m_pchData = fresh->data();
}

// Guarantees an unshared block with room for nLength characters and keeps the present text and
// length. The capacity is never taken below the current length, so the copy including its
// terminator fits.
void CString::Reserve(int nLength)
{
    CStringData* d = Data();
    if (d != EmptyData() && !IsShared() && d->nAllocLength >= nLength)
        return;
    CStringData* fresh = Allocate(std::max(nLength, d->nDataLength));
    std::memcpy(fresh->data(), m_pchData, static_cast<size_t>(d->nDataLength) + 1);
    fresh->nDataLength = d->nDataLength;
    // The lock has to be noted before Release, which gives up the old header, and is then carried
    // to the new block so that later copies still do not share it.
    const bool locked = d != EmptyData() && d->nRefs.load(std::memory_order_relaxed) < 0;
    Release();
    if (locked)
        fresh->nRefs.store(-1, std::memory_order_relaxed);
    m_pchData = fresh->data();
}

// Expects an unshared block and a length within its capacity; it checks neither. The static empty
// data is skipped because all empty strings read its terminator.
void CString::SetLength(int nLength)
{
    if (Data() == EmptyData())
        return;
    Data()->nDataLength = nLength;
    m_pchData[nLength] = '\0';
}

void CString::AppendChars(LPCTSTR pch, int nLength)
{
    if (nLength <= 0)
        return;
    const int old = GetLength();
    // The sum is formed in 64 bits because nLength comes from the caller and may be near INT_MAX,
    // where an int addition would overflow.
    const long long need = static_cast<long long>(old) + nLength;
    if (need > kMaxLength)
        AfxThrowMemoryException();
    // With a full block of 100 characters, appending 1 needs 101 but allocates 150, so the next 49
    // single appends are done in place. Near the limit the growth is cut to kMaxLength, which
    // still covers the need checked above.
    if (Data() == EmptyData() || IsShared() || GetAllocLength() < need) {
        // Appends grow geometrically, so building a string piece by piece stays linear.
        const long long grown = std::max<long long>(need, old + old / 2);
        CStringData* fresh = Allocate(std::min<long long>(grown, kMaxLength));
        // Both parts are copied before Release, since pch may point into the old block, as when a
        // string is appended to itself.
        std::memcpy(fresh->data(), m_pchData, static_cast<size_t>(old));
        std::memcpy(fresh->data() + old, pch, static_cast<size_t>(nLength));
        Release();
        m_pchData = fresh->data();
    } else {
        std::memmove(m_pchData + old, pch, static_cast<size_t>(nLength));
    }
    SetLength(static_cast<int>(need));
}

void CString::AssignFrom(const CString& other)
{
    CStringData* d = other.Data();
    const bool lockedHere = Data() != EmptyData() && Data()->nRefs.load(std::memory_order_relaxed) < 0;
    const int refs = d->nRefs.load(std::memory_order_relaxed);
    // Sharing is ruled out when either side is locked: a locked target must not be pointed at a
    // block others hold, and a locked source must not gain a second holder. The characters are
    // copied instead.
    if (d == EmptyData() || lockedHere || refs < 0) {
        AssignCopy(other.m_pchData, d->nDataLength);
        return;
    }
    if (refs != kLastingRefs)
        d->nRefs.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_pchData = other.m_pchData;
}

CString& CString::operator=(LPCTSTR psz)
{
    if (psz != nullptr && IS_INTRESOURCE(psz)) {
        LoadString(LOWORD(reinterpret_cast<uintptr_t>(psz)));
        return *this;
    }
    AssignCopy(psz, Length(psz));
    return *this;
}

CString& CString::operator=(const unsigned char* psz) { return *this = reinterpret_cast<LPCTSTR>(psz); }

CString& CString::operator=(TCHAR ch)
{
    AssignCopy(&ch, 1);
    return *this;
}

TCHAR CString::GetAt(int nIndex) const
{
    // An index equal to the length is accepted and reads the terminator, whereas SetAt refuses it
    // so that the terminator cannot be overwritten.
    if (nIndex < 0 || nIndex > GetLength())
        AfxAbortOutOfRange("CString::GetAt", nIndex, GetLength());
    return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, TCHAR ch)
{
    if (nIndex < 0 || nIndex >= GetLength())
        AfxAbortOutOfRange("CString::SetAt", nIndex, GetLength());
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

CString& CString::operator+=(const CString& s)
{
    // Appending to an empty string becomes an assignment, which can share the block of s and so
    // avoid a copy.
    if (IsEmpty())
        return *this = s;
    AppendChars(s.m_pchData, s.GetLength());
    return *this;
}

CString& CString::operator+=(LPCTSTR psz)
{
    AppendChars(psz, Length(psz));
    return *this;
}

CString& CString::operator+=(TCHAR ch)
{
    AppendChars(&ch, 1);
    return *this;
}

void CString::Append(LPCTSTR pch, int nLength)
{
    if (pch != nullptr)
        AppendChars(pch, nLength);
}

int CString::Compare(LPCTSTR psz) const { return Sign(std::strcmp(m_pchData, psz ? psz : "")); }

// Only ASCII letters are folded. Bytes are compared as unsigned, so bytes of UTF-8 sequences sort
// after all ASCII characters whatever the signedness of char.
int CString::CompareNoCase(LPCTSTR psz) const
{
    const char* a = m_pchData;
    const char* b = psz ? psz : "";
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(AsciiLower(*a));
        const unsigned char cb = static_cast<unsigned char>(AsciiLower(*b));
        if (ca != cb || ca == 0)
            return Sign(ca - cb);
    }
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

// Out-of-range arguments are clamped, not rejected. For "hello", Mid(3, 10) gives first 3 and
// count min(10, 2) = 2, so "lo"; a negative start counts as 0. A request for the whole text
// returns a copy of this string object, which can share the block.
CString CString::Mid(int nFirst, int nCount) const
{
    const int length = GetLength();
    const int first = Clamp(nFirst, 0, length);
    const int count = Clamp(nCount, 0, length - first);
    if (first == 0 && count == length)
        return *this;
    return CString(m_pchData + first, count);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const
{
    // Clamping before the subtraction keeps the start within the string: for "hello", Right(2)
    // becomes Mid(3, 2), and Right(9) becomes Mid(0, 5).
    const int count = Clamp(nCount, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(LPCTSTR pszCharSet) const
{
    return Left(static_cast<int>(std::strspn(m_pchData, pszCharSet ? pszCharSet : "")));
}

CString CString::SpanExcluding(LPCTSTR pszCharSet) const
{
    return Left(static_cast<int>(std::strcspn(m_pchData, pszCharSet ? pszCharSet : "")));
}

CString& CString::MakeUpper()
{
    CopyBeforeWrite();
    std::transform(m_pchData, m_pchData + GetLength(), m_pchData, AsciiUpper);
    return *this;
}

CString& CString::MakeLower()
{
    CopyBeforeWrite();
    std::transform(m_pchData, m_pchData + GetLength(), m_pchData, AsciiLower);
    return *this;
}

// Reverses all bytes, then repairs each multi-byte character. The bytes 61 C3 A9 become A9 C3 61;
// the loop finds the continuation byte A9 followed by the lead byte C3 and swaps them, giving C3
// A9 61.
CString& CString::MakeReverse()
{
    CopyBeforeWrite();
    char* begin = m_pchData;
    char* end = m_pchData + GetLength();
    std::reverse(begin, end);
    // Put the bytes of each UTF-8 sequence back in order: a reversed sequence ends with its lead byte.
    for (char* p = begin; p < end;) {
        char* q = p;
        while (q < end && (static_cast<unsigned char>(*q) & 0xC0) == 0x80)
            ++q;
        // Continuation bytes that are not followed by a lead byte belong to no complete sequence
        // and stay in reversed order.
        if (q < end && q != p && (static_cast<unsigned char>(*q) & 0xC0) == 0xC0)
            std::reverse(p, q + 1);
        p = (q == p) ? p + 1 : q + 1;
    }
    return *this;
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    const int count = static_cast<int>(std::count(m_pchData, m_pchData + GetLength(), chOld));
    // The matches are counted even when both characters are equal, but a shared block is not
    // copied for a change that would have no effect.
    if (count == 0 || chOld == chNew)
        return count;
    CopyBeforeWrite();
    std::replace(m_pchData, m_pchData + GetLength(), chOld, chNew);
    return count;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew)
{
    const std::string_view from(pszOld ? pszOld : "");
    const std::string_view to(pszNew ? pszNew : "");
    if (from.empty())
        return 0;
    const std::string_view text(m_pchData, static_cast<size_t>(GetLength()));
    std::string result;
    int count = 0;
    size_t at = 0;
    // The search resumes after the matched text in the original, so inserted text is not searched
    // again. Replacing "aa" by "b" in "aaa" matches at 0, goes on at 2, and gives "ba" with a
    // count of 1.
    for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
        result.append(text.substr(at, hit - at)).append(to);
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(text.substr(at));
    if (result.size() > static_cast<size_t>(kMaxLength))
        AfxThrowMemoryException();
    // This string stays untouched until the result is complete, so pszOld and pszNew may point
    // into it.
    AssignCopy(result.data(), static_cast<int>(result.size()));
    return count;
}

int CString::Remove(TCHAR ch)
{
    const int count = static_cast<int>(std::count(m_pchData, m_pchData + GetLength(), ch));
    if (count == 0)
        return 0;
    CopyBeforeWrite();
    char* end = std::remove(m_pchData, m_pchData + GetLength(), ch);
    SetLength(static_cast<int>(end - m_pchData));
    return count;
}

int CString::Insert(int nIndex, TCHAR ch) { return Insert(nIndex, CString(ch, 1)); }

int CString::Insert(int nIndex, LPCTSTR psz)
{
    const int add = Length(psz);
    if (add == 0)
        return GetLength();
    const int at = Clamp(nIndex, 0, GetLength());
    const CString keep(psz, add); // psz may point into this string
    const int old = GetLength();
    // The sum cannot overflow: both lengths are at most 0x3FFFFFFF, so it is at most 0x7FFFFFFE,
    // and Reserve throws if it is past the limit.
    Reserve(old + add);
    // Inserting "bc" at 1 in "ad" moves the one byte "d" from index 1 to 3 and fills 1 and 2,
    // giving "abcd". The terminator is not moved; SetLength writes it anew.
    std::memmove(m_pchData + at + add, m_pchData + at, static_cast<size_t>(old - at));
    std::memcpy(m_pchData + at, keep.m_pchData, static_cast<size_t>(add));
    SetLength(old + add);
    return GetLength();
}

// Index and count are clamped to the text and the new length is returned. When nothing falls in
// the range, a shared block stays shared, which the trim methods rely on when there is nothing to
// trim.
int CString::Delete(int nIndex, int nCount)
{
    const int length = GetLength();
    const int at = Clamp(nIndex, 0, length);
    const int count = Clamp(nCount, 0, length - at);
    if (count == 0)
        return length;
    CopyBeforeWrite();
    std::memmove(m_pchData + at, m_pchData + at + count, static_cast<size_t>(length - at - count));
    SetLength(length - count);
    return GetLength();
}

CString& CString::TrimLeft()
{
    int n = 0;
    while (n < GetLength() && _istspace(m_pchData[n]))
        ++n;
    Delete(0, n);
    return *this;
}

CString& CString::TrimLeft(TCHAR chTarget)
{
    const char set[2] = { chTarget, '\0' };
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCTSTR pszTargets)
{
    if (pszTargets == nullptr || *pszTargets == '\0')
        return *this;
    Delete(0, static_cast<int>(std::strspn(m_pchData, pszTargets)));
    return *this;
}

CString& CString::TrimRight()
{
    int n = GetLength();
    while (n > 0 && _istspace(m_pchData[n - 1]))
        --n;
    Delete(n, GetLength() - n);
    return *this;
}

CString& CString::TrimRight(TCHAR chTarget)
{
    const char set[2] = { chTarget, '\0' };
    return TrimRight(set);
}

CString& CString::TrimRight(LPCTSTR pszTargets)
{
    if (pszTargets == nullptr || *pszTargets == '\0')
        return *this;
    int n = GetLength();
    while (n > 0 && std::strchr(pszTargets, m_pchData[n - 1]) != nullptr)
        --n;
    Delete(n, GetLength() - n);
    return *this;
}

int CString::Find(TCHAR ch, int nStart) const
{
    const int start = std::max(nStart, 0);
    if (start >= GetLength())
        return -1;
    const char* hit = std::strchr(m_pchData + start, ch);
    return hit ? static_cast<int>(hit - m_pchData) : -1;
}

int CString::Find(LPCTSTR pszSub, int nStart) const
{
    const int start = std::max(nStart, 0);
    // A start equal to the length is allowed here, unlike in the character search, so an empty
    // pszSub is found at the very end: in "abc" from 3 the result is 3.
    if (pszSub == nullptr || start > GetLength())
        return -1;
    const char* hit = std::strstr(m_pchData + start, pszSub);
    return hit ? static_cast<int>(hit - m_pchData) : -1;
}

int CString::ReverseFind(TCHAR ch) const
{
    const char* hit = std::strrchr(m_pchData, ch);
    return hit ? static_cast<int>(hit - m_pchData) : -1;
}

int CString::FindOneOf(LPCTSTR pszCharSet) const
{
    if (pszCharSet == nullptr)
        return -1;
    const char* hit = std::strpbrk(m_pchData, pszCharSet);
    return hit ? static_cast<int>(hit - m_pchData) : -1;
}

// Callers start with iStart at 0 and loop until it is -1. For ",a,,b" with "," the first call
// skips 1 and returns "a" with iStart 3, the second returns "b" with iStart 6, and the third finds
// 6 beyond the length 5 and sets -1.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const
{
    const int length = GetLength();
    if (iStart < 0 || iStart >= length) {
        iStart = -1;
        return CString();
    }
    if (pszTokens == nullptr || *pszTokens == '\0') {
        // No delimiters: the rest is one token, and the next call ends the loop.
        const int from = iStart;
        iStart = length;
        return Mid(from);
    }
    const int skip = static_cast<int>(std::strspn(m_pchData + iStart, pszTokens));
    if (iStart + skip >= length) {
        iStart = -1;
        return CString();
    }
    const int from = iStart + skip;
    const int count = static_cast<int>(std::strcspn(m_pchData + from, pszTokens));
    // Steps over the delimiter that ended the token. After the last token this can be one past the
    // length, which the range test at the start of the next call accepts as the end.
    iStart = from + count + 1;
    return Mid(from, count);
}

void CString::FormatArgs(bool append, LPCTSTR pszFormat, const win::FormatArg* args, size_t count)
{
    // Most formats are short and simple: written on the stack, then copied once.
    char buffer[256];
    const size_t length = win::FormatSimpleInto(buffer, sizeof buffer, pszFormat, args, count);
    // SIZE_MAX means that the quick formatter did not produce the text, and the general one below
    // does the work. On both paths the result is built outside this string, so arguments may point
    // to its old characters.
    if (length != SIZE_MAX) {
        if (append)
            AppendChars(buffer, static_cast<int>(length));
        else
            AssignCopy(buffer, static_cast<int>(length));
        return;
    }
    std::string out;
    win::FormatChecked(out, pszFormat, args, count, append ? "CString::AppendFormat" : "CString::Format");
    if (out.size() > static_cast<size_t>(kMaxLength))
        AfxThrowMemoryException();
    if (append)
        AppendChars(out.data(), static_cast<int>(out.size()));
    else
        AssignCopy(out.data(), static_cast<int>(out.size()));
}

void CString::FormatMessageArgs(LPCTSTR pszFormat, const win::FormatArg* args, size_t count)
{
    static const char* const who = "CString::FormatMessage";
    std::string out;
    const LPCTSTR format = pszFormat ? pszFormat : "";
    win::ExpandMessage(format, 0, [&](int index, std::string_view conversion, std::string& to) {
        // Inserts are numbered from 1, so number n uses args[n - 1]. With two arguments, %3 is
        // reported as a mismatch rather than read past the array.
        if (index < 1 || static_cast<size_t>(index) > count) {
            std::string insert("%");
            insert.append(std::to_string(index));
            win::ReportFormatMismatch(to, who, format, insert, "has no argument");
            return true;
        }
        win::FormatOneChecked(to, conversion, args[index - 1], who);
        return true;
    }, out);
    if (out.size() > static_cast<size_t>(kMaxLength))
        AfxThrowMemoryException();
    AssignCopy(out.data(), static_cast<int>(out.size()));
}

BOOL CString::LoadString(UINT nID)
{
    std::string text;
    // A text that was not found and one that is empty are treated alike: the old contents are
    // dropped and the result is FALSE.
    if (!AfxLoadResourceString(nID, text) || text.empty()) {
        Empty();
        return FALSE;
    }
    AssignCopy(text.data(), Clamp(static_cast<long long>(text.size()), 0, kMaxLength));
    return TRUE;
}

// The returned pointer is to an unshared block that keeps the present text, even if a smaller size
// is asked for. The empty string gets a real block even for size 0, because callers may write the
// terminator. The length is not updated by such writes; ReleaseBuffer does that.
LPTSTR CString::GetBuffer(int nMinBufLength)
{
    const int want = std::max({ nMinBufLength, GetLength(), 0 });
    if (Data() == EmptyData()) {
        CStringData* fresh = Allocate(want);
        m_pchData = fresh->data();
        return m_pchData;
    }
    Reserve(want);
    return m_pchData;
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    const int length = std::max(nNewLength, 0);
    const int old = GetLength();
    GetBuffer(length);
    // Only the added part is cleared; the block is new or reused, and its bytes past the old
    // length are otherwise undefined.
    if (length > old)
        std::memset(m_pchData + old, 0, static_cast<size_t>(length - old));
    SetLength(length);
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (Data() == EmptyData())
        return;
    CopyBeforeWrite();
    const int alloc = GetAllocLength();
    // A negative length means that the terminator is to be looked for, within the capacity at
    // most. After GetBuffer(10) and writing "abc", ReleaseBuffer(-1) sets 3, while a given length
    // of 50 would be cut to the capacity.
    const int length = nNewLength < 0 ? static_cast<int>(strnlen(m_pchData, static_cast<size_t>(alloc)))
                                      : std::min(nNewLength, alloc);
    SetLength(length);
}

// GetBuffer first makes this string the sole owner, so replacing the count by -1 loses no other
// holder's reference. UnlockBuffer can for the same reason put back exactly 1.
LPTSTR CString::LockBuffer()
{
    LPTSTR p = GetBuffer(0);
    Data()->nRefs.store(-1, std::memory_order_relaxed);
    return p;
}

void CString::UnlockBuffer()
{
    if (Data() != EmptyData() && Data()->nRefs.load(std::memory_order_relaxed) < 0)
        Data()->nRefs.store(1, std::memory_order_relaxed);
}

void CString::FreeExtra()
{
    if (Data() == EmptyData() || IsShared() || GetAllocLength() == GetLength())
        return;
    const int length = GetLength();
    if (length == 0) {
        Release();
        return;
    }
    const bool locked = Data()->nRefs.load(std::memory_order_relaxed) < 0;
    CStringData* fresh = Allocate(length);
    std::memcpy(fresh->data(), m_pchData, static_cast<size_t>(length) + 1);
    fresh->nDataLength = length;
    if (locked)
        fresh->nRefs.store(-1, std::memory_order_relaxed);
    // The block is known to be unshared here, so it is freed directly. The lock state has already
    // been carried to the smaller block.
    Free(Data());
    m_pchData = fresh->data();
}

namespace {
CString Concat(LPCTSTR a, int la, LPCTSTR b, int lb)
{
    CString s;
    // A sum past the limit is passed on as kMaxLength + 1, which still fits an int and makes
    // Allocate throw before anything is copied.
    LPTSTR p = s.GetBufferSetLength(static_cast<int>(std::min<long long>(static_cast<long long>(la) + lb,
                                                                         kMaxLength + 1LL)));
    std::memcpy(p, a, static_cast<size_t>(la));
    std::memcpy(p + la, b, static_cast<size_t>(lb));
    // GetBufferSetLength allocates even for length 0; emptying returns that block and goes back to
    // the static empty data.
    if (la + lb == 0)
        s.Empty();
    return s;
}
} // namespace

CString operator+(const CString& a, const CString& b)
{
    if (b.IsEmpty())
        return a;
    if (a.IsEmpty())
        return b;
    return Concat(a, a.GetLength(), b, b.GetLength());
}

CString operator+(const CString& a, LPCTSTR b) { return Concat(a, a.GetLength(), b, Length(b)); }
CString operator+(LPCTSTR a, const CString& b) { return Concat(a, Length(a), b, b.GetLength()); }
CString operator+(const CString& a, TCHAR b) { return Concat(a, a.GetLength(), &b, 1); }
CString operator+(TCHAR a, const CString& b) { return Concat(&a, 1, b, b.GetLength()); }

// Compares the full stored lengths, so characters after an embedded NUL count too. The hash below
// covers the same bytes, so equal strings hash alike, as hashed containers require.
bool operator==(const CString& a, const CString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), a.GetLength()) == 0;
}
bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, TCHAR b) { return a.GetLength() == 1 && a.GetAt(0) == b; }

std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.Compare(b) <=> 0; }
std::strong_ordering operator<=>(const CString& a, LPCTSTR b) { return a.Compare(b) <=> 0; }
std::strong_ordering operator<=>(const CString& a, TCHAR b)
{
    const char s[2] = { b, '\0' };
    return a.Compare(s) <=> 0;
}

size_t std::hash<CString>::operator()(const CString& s) const noexcept
{
    return std::hash<std::string_view>()(std::string_view(s.GetString(), static_cast<size_t>(s.GetLength())));
}

// The lasting representations stay reachable from their pool, one for each text, and their total size is bounded:
// past the bound a new text gives an ordinary string.
CString AfxMakeLastingString(LPCTSTR pch, int nLength)
{
    static CLastingStringPool* const pool = new CLastingStringPool(kLastingStringBytes); // copies may outlive statics
    return pool->Make(pch, nLength);
}

// Looks in one slot chosen from the text before taking the pool's lock. A text of up to kShortText
// bytes is matched by its key words and length alone; a longer one is matched by hash, and its
// characters are then compared, since different texts can share a hash.
CString CLastingStringPool::MakeRecent(LPCTSTR pch, int nLength)
{
    if (pch == nullptr || nLength <= 0)
        return CString();
    const std::string_view key(pch, static_cast<size_t>(nLength));
    win::ShortKey words;
    if (key.size() <= kShortText)
        words = win::ShortKeyOf(key);
    else
        words.low = win::HashShortText(key);
    Recent& slot = t_recent[RecentSlot(words, key.size())];
    // The pool is part of the match because the slots are not tied to one pool.
    if (slot.pool == this && slot.length == key.size() && slot.low == words.low && slot.high == words.high
        && (key.size() <= kShortText || std::memcmp(slot.text->GetString(), key.data(), key.size()) == 0))
        return *slot.text;
    const CString* const kept = KeepLocking(key);
    // The pool is full, so the caller gets an ordinary counted string and the slot keeps its
    // previous entry.
    if (kept == nullptr)
        return CString(pch, nLength);
    // The slot stores a pointer to the string inside m_kept, so kept entries must neither move nor
    // be removed while slots can refer to them.
    slot = { this, key.size(), words.low, words.high, kept };
    return *kept;
}

// Out of line, so the look-up that finds the text among the recent ones sets up no lock.
[[gnu::noinline]] const CString* CLastingStringPool::KeepLocking(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    return Keep(key);
}

// Needs m_mutex held, which KeepLocking sees to. Returns the kept string for the text, or null
// when adding it would take the total past m_maxBytes; texts already kept are still found then.
const CString* CLastingStringPool::Keep(std::string_view key)
{
    if (const auto it = m_kept.find(key); it != m_kept.end())
        return &it->second;
    // Matches what Allocate requests for this length: header, characters and terminator.
    const size_t size = sizeof(CStringData) + key.size() + 1;
    if (m_bytes + size > m_maxBytes)
        return nullptr;
    CString text(key.data(), static_cast<int>(key.size()));
    // The string was just made and is shared with no one, so its count may be set without a race.
    CStringData* d = reinterpret_cast<CStringData*>(const_cast<LPTSTR>(text.GetString())) - 1;
    d->nRefs.store(kLastingRefs, std::memory_order_release);
    m_bytes += size;
    // The map key must view the kept string's own characters, since the caller's buffer may be
    // gone later. They stay valid because Release does not free a lasting block.
    const std::string_view kept(text.GetString(), key.size());
    return &m_kept.emplace(kept, std::move(text)).first->second;
}
