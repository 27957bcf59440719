/*
 * Stores and loads data and object graphs through one buffer over a CFile. Between m_lpBufCur and
 * m_lpBufMax lie the unread bytes when loading and the free room when storing. The object layer
 * numbers classes and objects in one sequence as they are first met and afterwards writes just the
 * number, so loading has to meet them in the order in which they were stored. Buffered output
 * reaches the file through Flush, which Close calls; after Close or Abort the archive no longer
 * refers to the file.
 */
#include "afx/Archive.h"

#include <algorithm>
#include <climits>

namespace {

// A tag is a word: 0 for NULL, a plain index for an object met before, an index with kClassTag for
// a class met before, and 0xFFFF for a class described on the spot. 0x7FFF says that a DWORD tag
// follows. Short indexes end at 0x7FFE, so a short class tag reaches 0xFFFE at most and cannot be
// taken for a new class.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
constexpr UINT kMinBufferSize = 128;
constexpr size_t kMaxClassNameLength = 63;
// Each nested object costs a few stack frames; a file that nests deeper than any real document is refused.
constexpr int kMaxObjectDepth = 2000;

} // namespace

// Numbering starts at 1, as index 0 stands for NULL.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(NULL)
    , m_nObjectSchema(static_cast<UINT>(-1))
    , m_pFile(pFile)
    , m_nMode(nMode)
    , m_nBufSize(0)
    , m_lpBufStart(NULL)
    , m_lpBufCur(NULL)
    , m_lpBufMax(NULL)
    , m_nMapCount(1)
    , m_nDepth(0)
{
    if (!pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    m_strFileName = pFile->GetFilePath();
    // The caller's buffer is used only if it holds at least 128 bytes. A buffer of 50 bytes is
    // ignored, and the archive allocates 128 of its own.
    const bool userBufferFits = lpBuf && nBufSize >= static_cast<int>(kMinBufferSize);
    m_nBufSize = std::max<UINT>(nBufSize > 0 ? static_cast<UINT>(nBufSize) : 0, kMinBufferSize);
    if (userBufferFits) {
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
    } else {
        // Not cleared: no byte of the buffer is read before it was filled or written.
        m_ownBuffer = std::make_unique_for_overwrite<BYTE[]>(m_nBufSize);
        m_lpBufStart = m_ownBuffer.get();
    }
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize; // loading: nothing read yet
}

CArchive::~CArchive()
{
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            // A destructor must not throw, so a failed last write is lost here. Code that has to
            // know of it calls Close itself first.
            e->Delete();
        }
    }
}

void CArchive::ThrowCause(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

UINT CArchive::GetObjectSchema()
{
    // The schema can be fetched once per object; a second call gets -1.
    const UINT schema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return schema;
}

DWORD CArchive::GetBytesLeft() const
{
    if (!IsLoading() || !m_pFile)
        return 0;
    const DWORD length = m_pFile->GetLength();
    const DWORD position = m_pFile->GetPosition();
    // The file position is already past what the buffer holds, so the unread bytes are added: 30
    // unread, with the file at 400 of 1000, leave 630.
    const ULONGLONG inFile = length > position ? length - position : 0;
    const ULONGLONG left = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur) + inFile;
    return static_cast<DWORD>(std::min<ULONGLONG>(left, 0xFFFFFFFFu));
}

void CArchive::FillBuffer(UINT nBytesNeeded)
{
    if (!IsLoading())
        ThrowCause(CArchiveException::writeOnly);
    if (!m_pFile)
        ThrowCause(CArchiveException::genericException);
    size_t unread = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
    // The unread tail moves to the front to make room behind it: with 3 bytes left and 4 needed,
    // the 3 are kept and the file supplies the rest. nBytesNeeded may not exceed the buffer size,
    // or the read finds no room and ends as endOfFile.
    std::memmove(m_lpBufStart, m_lpBufCur, unread);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + unread;
    while (unread < nBytesNeeded) {
        const UINT got = m_pFile->Read(m_lpBufMax, static_cast<UINT>(m_nBufSize - unread));
        if (got == 0)
            ThrowCause(CArchiveException::endOfFile);
        unread += got;
        m_lpBufMax += got;
    }
}

// Returns the byte as 0 to 255, or -1 at the end. The byte returned is still in the buffer just
// before m_lpBufCur, which lets ReadString step back by one.
int CArchive::ReadByteOrEnd()
{
    if (m_lpBufCur == m_lpBufMax) {
        if (!m_pFile)
            return -1;
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart + m_pFile->Read(m_lpBufStart, m_nBufSize);
        if (m_lpBufCur == m_lpBufMax)
            return -1;
    }
    return *m_lpBufCur++;
}

// Returns fewer bytes than asked at the end of the file and does not throw for it, so callers
// compare the count.
UINT CArchive::ReadBeyondBuffer(void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return 0;
    if (!IsLoading())
        ThrowCause(CArchiveException::writeOnly);
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_lpBufCur == m_lpBufMax) {
            if (!m_pFile)
                break;
            const UINT remaining = nMax - done;
            if (remaining >= m_nBufSize) { // whole buffers go straight to the caller
                // With a 128-byte buffer and 300 bytes still wanted, 256 are asked for directly
                // and the other 44 go through the buffer. A short read just takes another turn of
                // the loop.
                const UINT got = m_pFile->Read(out + done, remaining - remaining % m_nBufSize);
                if (got == 0)
                    break;
                done += got;
                continue;
            }
            m_lpBufCur = m_lpBufStart;
            m_lpBufMax = m_lpBufStart + m_pFile->Read(m_lpBufStart, m_nBufSize);
            if (m_lpBufCur == m_lpBufMax)
                break;
        }
        const UINT count = std::min<UINT>(nMax - done, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
        std::memcpy(out + done, m_lpBufCur, count);
        m_lpBufCur += count;
        done += count;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return;
    if (!IsStoring())
        ThrowCause(CArchiveException::readOnly);
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    UINT room = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    // With a 128-byte buffer that has 28 bytes free, a write of 300 fills the 28, flushes, sends
    // 256 directly and leaves 16 in the buffer.
    if (nMax > room) {
        std::memcpy(m_lpBufCur, in, room);
        m_lpBufCur += room;
        in += room;
        nMax -= room;
        // The buffer has to go out before the direct write to keep the bytes in order. It is full
        // at this point, so Flush also throws if the file is gone, and m_pFile can be used below.
        Flush();
        if (nMax >= m_nBufSize) { // whole buffers go straight to the file
            const UINT direct = nMax - nMax % m_nBufSize;
            m_pFile->Write(in, direct);
            in += direct;
            nMax -= direct;
        }
    }
    std::memcpy(m_lpBufCur, in, nMax);
    m_lpBufCur += nMax;
}

void CArchive::Flush()
{
    if (IsLoading()) {
        // Give back what was read ahead, so the file stands where the archive's reader stands.
        const LONG unread = static_cast<LONG>(m_lpBufMax - m_lpBufCur);
        m_lpBufCur = m_lpBufMax;
        if (unread && m_pFile)
            m_pFile->Seek(-unread, CFile::current);
        return;
    }
    const UINT pending = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
    // Reset before the write, so that if the write throws, the destructor's Close does not send
    // the same bytes again.
    m_lpBufCur = m_lpBufStart;
    if (pending == 0)
        return;
    if (!m_pFile)
        ThrowCause(CArchiveException::genericException);
    m_pFile->Write(m_lpBufStart, pending);
}

void CArchive::Close()
{
    Flush();
    // Reached only when Flush succeeded. A second Close finds nothing buffered and does no harm.
    m_pFile = NULL;
}

void CArchive::Abort()
{
    // The file is detached but not closed, and buffered output is dropped. With no file left, the
    // destructor skips Close.
    m_pFile = NULL;
    m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
}

void CArchive::WriteString(LPCTSTR lpsz)
{
    // Neither a length nor a line end is written; a caller that wants to read lines back writes
    // the line ends itself.
    if (lpsz)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

BOOL CArchive::ReadString(CString& rString)
{
    if (!IsLoading())
        ThrowCause(CArchiveException::writeOnly);
    std::string line;
    int c = ReadByteOrEnd();
    // FALSE means that nothing was left at all. An empty line gives TRUE with an empty string, and
    // so does a last line without a line end with its text.
    if (c < 0) {
        rString.Empty();
        return FALSE;
    }
    for (; c >= 0; c = ReadByteOrEnd()) {
        if (c == '\n')
            break;
        if (c == '\r') {
            // A '\r' may stand alone or begin "\r\n", so the next byte is looked at and swallowed
            // only if it is '\n'.
            const int next = ReadByteOrEnd();
            if (next >= 0 && next != '\n')
                --m_lpBufCur; // the byte came from the buffer: give it back
            break;
        }
        line += static_cast<char>(c);
    }
    rString = CString(line.data(), static_cast<int>(line.size()));
    return TRUE;
}

// Strings ----------------------------------------------------------------------------------------------------------

void CArchive::WriteStringLength(DWORD length)
{
    // Length 200 takes one byte, 300 takes 0xFF and a word, and 70000 takes 0xFF, 0xFFFF and a
    // DWORD. 255 needs the word form, since 0xFF itself is the marker.
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
        return;
    }
    *this << static_cast<BYTE>(0xFF);
    // 0xFFFE is kept out of the word form because ReadStringLength takes it as a marker; a string
    // of that length uses the DWORD form.
    if (length < 0xFFFE) {
        *this << static_cast<WORD>(length);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    *this << length;
}

DWORD CArchive::ReadStringLength()
{
    BYTE byteLength = 0;
    *this >> byteLength;
    if (byteLength < 0xFF)
        return byteLength;
    WORD wordLength = 0;
    *this >> wordLength;
    // 0xFFFE announces a string of 2-byte characters, which a narrow-character program does not read.
    if (wordLength == 0xFFFE)
        ThrowCause(CArchiveException::genericException);
    if (wordLength < 0xFFFF)
        return wordLength;
    DWORD length = 0;
    *this >> length;
    return length;
}

// A null pointer is stored as an empty string and cannot be told from one on loading.
CArchive& CArchive::operator<<(LPCTSTR lpsz) { return *this << CString(lpsz ? lpsz : ""); }

CArchive& operator<<(CArchive& ar, const CString& string)
{
    const DWORD length = static_cast<DWORD>(string.GetLength());
    // The length of a short string goes straight into the buffer.
    if (length < 0xFF && ar.IsStoring() && ar.m_lpBufCur < ar.m_lpBufMax)
        *ar.m_lpBufCur++ = static_cast<BYTE>(length);
    else
        ar.WriteStringLength(length);
    ar.Write(static_cast<LPCTSTR>(string), length);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& string)
{
    const DWORD length = ar.ReadStringLength();
    const size_t buffered = static_cast<size_t>(ar.m_lpBufMax - ar.m_lpBufCur);
    // The whole string is already in the buffer, so it is copied without going through Read.
    if (length <= buffered) {
        // The buffer is set to the length and terminated: filling it leaves nothing to release.
        LPTSTR p = string.GetBufferSetLength(static_cast<int>(length));
        std::memcpy(p, ar.m_lpBufCur, length);
        ar.m_lpBufCur += length;
        return ar;
    }
    // Checked before anything is allocated, so a damaged length cannot ask for gigabytes.
    if (length > ar.GetBytesLeft())
        ar.ThrowCause(CArchiveException::endOfFile);
    // CString counts in int, so a longer length could not be passed on.
    if (length >= static_cast<DWORD>(INT_MAX))
        ar.ThrowCause(CArchiveException::genericException);
    LPTSTR p = string.GetBufferSetLength(static_cast<int>(length));
    const UINT got = ar.Read(p, length);
    string.ReleaseBuffer(static_cast<int>(got));
    if (got != length)
        ar.ThrowCause(CArchiveException::endOfFile);
    return ar;
}

// Objects ----------------------------------------------------------------------------------------------------------

void CArchive::CheckCount() const
{
    // Called before a number is given out, which keeps indexes far below the bit that marks a
    // class.
    if (m_nMapCount >= kMaxMapCount)
        ThrowCause(CArchiveException::badIndex);
}

// Gives an object a number without storing it. Storing and loading have to call this at the same
// point of the sequence, or later references miss their target.
void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring()) {
        if (pOb) {
            CheckCount();
            m_storeMap[pOb] = m_nMapCount++;
        }
        return;
    }
    // Entry 0 stands for NULL, so a number from the file can index the array directly.
    if (m_loadArray.empty())
        m_loadArray.push_back({ NULL, false });
    if (pOb) {
        CheckCount();
        m_loadArray.push_back({ const_cast<CObject*>(pOb), false });
        ++m_nMapCount;
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (!IsStoring())
        ThrowCause(CArchiveException::readOnly);
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException(); // not a serialisable class
    const auto found = m_storeMap.find(pClassRef);
    if (found != m_storeMap.end()) {
        const DWORD index = found->second;
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(kClassTag | index);
        } else {
            *this << kBigObjectTag;
            *this << static_cast<DWORD>(kBigClassTag | index);
        }
        return;
    }
    *this << kNewClassTag;
    const size_t nameLength = std::strlen(pClassRef->m_lpszClassName);
    *this << static_cast<WORD>(pClassRef->m_wSchema);
    *this << static_cast<WORD>(nameLength);
    Write(pClassRef->m_lpszClassName, static_cast<UINT>(nameLength));
    CheckCount();
    m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (!IsStoring())
        ThrowCause(CArchiveException::readOnly);
    if (!pOb) {
        *this << kNullTag;
        return;
    }
    // Objects are known by address alone, so one that was stored must stay alive until storing is
    // done; a new object at its address would be written as a reference to the old one.
    const auto found = m_storeMap.find(pOb);
    if (found != m_storeMap.end()) {
        const DWORD index = found->second;
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(index);
        } else {
            *this << kBigObjectTag;
            *this << index;
        }
        return;
    }
    // In a new archive the first class becomes 1 and its object 2. Another object of that class is
    // stored with tag 0x8001 and becomes 3, and a second mention of the first object is just the
    // word 2.
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // Numbered before its data is written, so an object that leads back to itself ends in a
    // reference and not in endless recursion.
    m_storeMap[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::LoadClassName(UINT* pSchema)
{
    WORD schema = 0;
    WORD nameLength = 0;
    *this >> schema >> nameLength;
    // Checked before the name is read, as it goes into a fixed array with one place kept for the
    // terminator.
    if (nameLength > kMaxClassNameLength)
        ThrowCause(CArchiveException::badClass);
    char name[kMaxClassNameLength + 1];
    if (Read(name, nameLength) != nameLength)
        ThrowCause(CArchiveException::endOfFile);
    name[nameLength] = '\0';
    *pSchema = schema;
    CRuntimeClass* pClass = CRuntimeClass::FromName(name);
    if (!pClass || pClass->m_wSchema == 0xFFFF)
        ThrowCause(CArchiveException::badClass);
    return pClass;
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (!IsLoading())
        ThrowCause(CArchiveException::writeOnly);
    if (pClassRefRequested && pClassRefRequested->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    MapObject(NULL);

    WORD tag = 0;
    *this >> tag;
    // Short tags are widened to the DWORD form, so that one test serves both: 0x8001 becomes
    // 0x80000001, and 5 stays 5.
    DWORD obTag = 0;
    if (tag == kBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);

    if (!(obTag & kBigClassTag)) { // an object reference, not a class
        // A caller that passes no pObTag expects a class and cannot make use of an object
        // reference.
        if (!pObTag)
            ThrowCause(CArchiveException::badIndex);
        *pObTag = obTag;
        return NULL;
    }

    CRuntimeClass* pClassRef = NULL;
    UINT schema = 0;
    // Tested on the word as read, because 0xFFFF widens to the tag of class index 0x7FFF.
    if (tag == kNewClassTag) {
        pClassRef = LoadClassName(&schema);
        const UINT ownSchema = pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA;
        if (ownSchema != schema) {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                ThrowCause(CArchiveException::badSchema);
            // Later mentions of the class carry its index alone, so the schema found in the file
            // is remembered for them.
            m_schemaMap[pClassRef] = schema;
        }
        CheckCount();
        m_loadArray.push_back({ pClassRef, true });
        ++m_nMapCount;
    } else {
        const DWORD index = obTag & ~kBigClassTag;
        // The array holds untyped pointers to both classes and objects, so the kind is checked
        // before the cast; a damaged index ends here.
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass)
            ThrowCause(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_loadArray[index].p);
        const auto found = m_schemaMap.find(pClassRef);
        schema = found != m_schemaMap.end() ? found->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    }

    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        ThrowCause(CArchiveException::badClass);
    if (pSchema)
        *pSchema = schema;
    else
        m_nObjectSchema = schema;
    if (pObTag)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT schema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &schema, &obTag);

    if (!pClassRef) { // a reference to an object read before, or NULL
        // Tag 0 finds entry 0 and so returns NULL. An index that names a class is refused before
        // the cast.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass)
            ThrowCause(CArchiveException::badIndex);
        CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].p);
        if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            ThrowCause(CArchiveException::badClass);
        return pOb;
    }

    if (m_nDepth >= kMaxObjectDepth)
        ThrowCause(CArchiveException::genericException);
    CObject* pOb = pClassRef->CreateObject();
    if (!pOb)
        ThrowCause(CArchiveException::badClass);
    // Entered before its own data is read, so the data may refer back to it.
    CheckCount();
    // An index is kept, not a reference, because nested objects add to the array and may move it.
    const size_t slot = m_loadArray.size();
    m_loadArray.push_back({ pOb, false });
    ++m_nMapCount;

    // Nested objects set a schema of their own; restoring the outer one keeps them from disturbing
    // the object around them.
    const UINT savedSchema = m_nObjectSchema;
    m_nObjectSchema = schema;
    ++m_nDepth;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // The object was never handed out: it is ours to free.
        --m_nDepth;
        m_nObjectSchema = savedSchema;
        // Cleared so that the array does not go on pointing at the deleted object.
        m_loadArray[slot].p = NULL;
        delete pOb;
        throw;
    }
    --m_nDepth;
    m_nObjectSchema = savedSchema;
    return pOb;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // No class is asked for, so an object of any class is accepted, and the caller has to check
    // the type before casting.
    pOb = ar.ReadObject(NULL);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(NULL);
    return ar;
}
