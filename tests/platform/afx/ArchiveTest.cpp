/*
 * Pins down the byte format of CArchive and how it fails on bad input. Store runs a writer over a
 * memory file and returns the bytes; Load runs a reader over given bytes and returns the cause of
 * the archive exception, or none, so most tests compare plain byte lists and cause codes. The
 * serialisable classes at the top supply the object records, with owned, shared and versioned
 * data. Later tests cut and damage stored documents and check that loading still ends in an
 * orderly way.
 */
#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

// Serialisable classes of these tests; at file scope, as their records register them by name.
// Objects for the object records.
class CArcNode : public CObject {
    DECLARE_SERIAL(CArcNode)
public:
    // Deleting a node deletes the chain below m_pOwned but leaves m_pShared alone, so whoever
    // loads a graph has to free shared objects itself, once each.
    ~CArcNode() override { delete m_pOwned; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_nValue << m_pOwned << m_pShared;
        } else {
            // The reading order must mirror the writing order above, since the stream carries no
            // field names.
            ar >> m_nValue >> m_pOwned;
            // The object is read into a local first, so m_pShared is only set once the read has
            // succeeded.
            CObject* shared = NULL;
            ar >> shared;
            m_pShared = shared;
        }
    }
    int m_nValue = 0;
    CArcNode* m_pOwned = NULL; // deleted with the node
    CObject* m_pShared = NULL;  // not owned
};
IMPLEMENT_SERIAL(CArcNode, CObject, 1)

class CArcLeaf : public CObject {
    DECLARE_SERIAL(CArcLeaf)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_nValue;
        else
            ar >> m_nValue;
    }
    int m_nValue = 0;
};
IMPLEMENT_SERIAL(CArcLeaf, CObject, 1)

// A class that reads older schemas itself.
class CArcVersioned : public CObject {
    DECLARE_SERIAL(CArcVersioned)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_nValue;
            return;
        }
        // The schema is taken from the record being read. A schema 1 record holds no value, so
        // reading one there would eat bytes of whatever follows; m_nValue then keeps its 0.
        m_nSchemaSeen = ar.GetObjectSchema();
        if (m_nSchemaSeen >= 2)
            ar >> m_nValue;
    }
    int m_nValue = 0;
    UINT m_nSchemaSeen = 0;
};
// With VERSIONABLE_SCHEMA a record of an older schema is passed on to Serialize. CArcNode lacks
// the flag, and there a differing schema ends in badSchema.
IMPLEMENT_SERIAL(CArcVersioned, CObject, VERSIONABLE_SCHEMA | 2)

// Dynamic but not serialisable: a file naming it must not create one.
class CArcDynamic : public CObject {
    DECLARE_DYNCREATE(CArcDynamic)
};
IMPLEMENT_DYNCREATE(CArcDynamic, CObject)

namespace {

using Bytes = std::vector<BYTE>;

// The left side is taken by value and extended, so chained sums can build an expected record piece
// by piece without changing their parts.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes FileBytes(CMemFile& file)
{
    // Writing leaves the file position at the end, hence the rewind before reading back.
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The archive buffers its output, so it is closed before the file's bytes are collected.
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return FileBytes(file);
}

// Loads bytes with read; returns the cause of the archive exception it ends in, or none.
int Load(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    // Declared after the file, so the archive is destroyed first, while the file it refers to
    // still exists.
    CArchive ar(&file, CArchive::load);
    try {
        // Only archive exceptions become a cause; any other type passes on to the caller, which
        // LoadDocument relies on. The exception arrives by pointer and is released with Delete
        // once its cause has been copied.
        read(ar);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return CArchiveException::none;
}

struct StringCase {
    int length;
    Bytes prefix;
};

TEST(Archive, StringLengthsInAllThreeForms)
{
    // Lengths up to 254 take one byte. From 255 on, 0xFF is followed by 16 bits, and 0xFF 0xFFFF
    // by 32 bits. 0xFFFE already needs the long form, because FF FE FF is the mark of a Unicode
    // string. 70000 is 0x00011170, stored low byte first as 70 11 01 00.
    const StringCase cases[] = {
        { 0, { 0x00 } },
        { 254, { 0xFE } },
        { 255, { 0xFF, 0xFF, 0x00 } },
        { 0xFFFD, { 0xFF, 0xFD, 0xFF } },
        { 0xFFFE, { 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 } },
        { 0xFFFF, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00 } },
        { 70000, { 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 } },
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(static_cast<size_t>(c.length), '\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const CString value(text.data(), c.length);
        const Bytes stored = Store([&](CArchive& ar) { ar << value; });
        EXPECT_EQ(stored, c.prefix + Of(text));

        CString loaded = "old";
        EXPECT_EQ(Load(stored, [&](CArchive& ar) {
            ar >> loaded;
            EXPECT_EQ(ar.GetBytesLeft(), 0u);
        }), CArchiveException::none);
        EXPECT_EQ(loaded, value);
    }
    // Longer forms than needed are read too; a string may hold any byte.
    CString loaded;
    // Length 3 would fit the one-byte form, but here it comes in the 16-bit form. The zero in the
    // middle must not end the string, so the comparison gives the length explicitly.
    EXPECT_EQ(Load({ 0xFF, 0x03, 0x00, 'a', 0, 'c' }, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::none);
    EXPECT_EQ(loaded, CString("a\0c", 3));
    EXPECT_EQ(Load({ 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 'h', 'i' }, [&](CArchive& ar) { ar >> loaded; }),
        CArchiveException::none);
    EXPECT_EQ(loaded, "hi");
    EXPECT_EQ(Store([](CArchive& ar) { ar << "hi"; }), (Bytes { 2, 'h', 'i' })) << "a literal is a string";
}

TEST(Archive, PrimitivesAreLittleEndian)
{
    const Bytes stored = Store([](CArchive& ar) {
        ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<short>(-2) << -3
           << static_cast<DWORD>(0x89ABCDEF) << static_cast<LONG>(0x01020304) << 1.5f << -2.25 << 'x';
    });
    // Traced: -2 as a short is FE FF, -3 as an int is FD FF FF FF, 1.5f is 0x3FC00000 and so 00 00
    // C0 3F, and -2.25 is six zero bytes followed by 02 C0. No padding stands between values of
    // different size.
    EXPECT_EQ(stored, (Bytes { 0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x04,
                          0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0x02, 0xC0, 'x' }));
    BYTE b;
    WORD w;
    short s;
    int i;
    DWORD d;
    LONG l;
    float f;
    double g;
    char c;
    EXPECT_EQ(Load(stored, [&](CArchive& ar) { ar >> b >> w >> s >> i >> d >> l >> f >> g >> c; }),
        CArchiveException::none);
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(d, 0x89ABCDEFu);
    EXPECT_EQ(l, 0x01020304);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(g, -2.25);
    EXPECT_EQ(c, 'x');
}

// Offers one byte less than the type needs; for BYTE and char that is an empty file.
template <class T>
int ReadPastEnd()
{
    T value {};
    return Load(Bytes(sizeof(T) - 1, 0x7F), [&](CArchive& ar) { ar >> value; });
}

TEST(Archive, EveryReadPastTheEndThrowsEndOfFile)
{
    EXPECT_EQ(ReadPastEnd<BYTE>(), CArchiveException::endOfFile);
    EXPECT_EQ(ReadPastEnd<char>(), CArchiveException::endOfFile);
    EXPECT_EQ(ReadPastEnd<WORD>(), CArchiveException::endOfFile);
    EXPECT_EQ(ReadPastEnd<short>(), CArchiveException::endOfFile);
    EXPECT_EQ(ReadPastEnd<int>(), CArchiveException::endOfFile);
    EXPECT_EQ(ReadPastEnd<DWORD>(), CArchiveException::endOfFile);
    EXPECT_EQ(ReadPastEnd<float>(), CArchiveException::endOfFile);
    EXPECT_EQ(ReadPastEnd<double>(), CArchiveException::endOfFile);

    // Strings: a length cut short, or a length beyond the bytes left. Nothing is allocated for the claim: the
    // target keeps its old value.
    const Bytes strings[] = {
        {},
        { 0xFF },
        { 0xFF, 0xFF },
        { 0xFF, 0xFF, 0xFF, 0x00 },
        { 0x05, 'a', 'b' },
        { 0xFF, 0x00, 0xF0, 'a' },                         // 61440 bytes claimed by a 4-byte file
        { 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40 },      // 1 GiB
        { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'x' }, // 4 GiB - 1
    };
    for (const Bytes& bytes : strings) {
        CString target = "kept";
        EXPECT_EQ(Load(bytes, [&](CArchive& ar) { ar >> target; }), CArchiveException::endOfFile) << bytes.size();
        EXPECT_EQ(target, "kept");
        // The small capacity shows that a claimed length, such as 61440, is compared with the
        // bytes at hand before the target grows.
        EXPECT_LT(target.GetAllocLength(), 64);
    }
}

TEST(Archive, UnicodeMarkerIsABadFormat)
{
    CString target;
    // The bytes are a well-formed Unicode "hi", so the failure is a refusal of the form and not a
    // lack of data.
    EXPECT_EQ(Load({ 0xFF, 0xFE, 0xFF, 0x02, 'h', 0, 'i', 0 }, [&](CArchive& ar) { ar >> target; }),
        CArchiveException::genericException);
}

TEST(Archive, RawReadReturnsAShortCount)
{
    Bytes bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 7);
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) {
        BYTE first[3];
        EXPECT_EQ(ar.Read(first, 3), 3u);
        EXPECT_EQ(ar.GetBytesLeft(), 9997u);
        Bytes rest(20000);
        // Raw Read reports what it got and does not throw: 10000 bytes less the 3 already read
        // leave 9997, and a further read returns 0. The extraction operators throw endOfFile
        // instead.
        EXPECT_EQ(ar.Read(rest.data(), 20000), 9997u);
        EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + 9997, bytes.begin() + 3));
        EXPECT_EQ(ar.Read(rest.data(), 1), 0u);
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    }), CArchiveException::none);
}

TEST(Archive, RoundTripThroughAFileAcrossBuffers)
{
    // Odd sizes, so numbers and strings straddle every buffer boundary of a small buffer.
    const std::string name = testsupport::Folders().program + "/SYS/round.bin";
    // Both loops call this, so the expected text is derived from i alone. Lengths run from 0 to
    // 299: some strings exceed the 200-byte buffer, and those from 255 on use the longer length
    // prefix.
    auto text = [](int i) {
        return CString(std::string(static_cast<size_t>(i % 300), static_cast<char>('a' + i % 26)).c_str());
    };
    {
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store, 200);
        for (int i = 0; i < 3000; ++i)
            ar << static_cast<BYTE>(i) << i * 0.25 << text(i) << static_cast<short>(-i);
    }
    // The block above has to end first: it destroys the archive, which writes out its buffer, and
    // then the file, before the same name is opened for reading.
    CFile file(name.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 200);
    for (int i = 0; i < 3000; ++i) {
        BYTE b;
        double d;
        CString s;
        short w;
        ar >> b >> d >> s >> w;
        ASSERT_EQ(b, static_cast<BYTE>(i));
        ASSERT_EQ(d, i * 0.25);
        ASSERT_EQ(s, text(i));
        ASSERT_EQ(w, -i);
    }
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

TEST(Archive, TextLines)
{
    const Bytes stored = Store([](CArchive& ar) {
        // WriteString stores bare characters without a length, so the two calls run together and
        // "d" is ended by the start of the second. CR LF, LF and a lone CR each end a line.
        ar.WriteString("a\r\nb\nc\rd");
        ar.WriteString("\r\n\r\nlast");
    });
    std::vector<std::string> lines;
    EXPECT_EQ(Load(stored, [&](CArchive& ar) {
        CString line;
        // The last line has no terminator and is still returned; only the call after it gives
        // false. The empty line does not stop the loop.
        while (ar.ReadString(line))
            lines.emplace_back(line);
    }), CArchiveException::none);
    EXPECT_EQ(lines, (std::vector<std::string> { "a", "b", "c", "d", "", "last" }));
}

TEST(Archive, DirectionIsEnforced)
{
    int value = 0;
    // The cause names what the archive is, not what was tried: storing into a loading archive
    // gives readOnly, loading from a storing one writeOnly.
    EXPECT_EQ(Load({ 1, 2, 3, 4 }, [&](CArchive& ar) { ar << value; }), CArchiveException::readOnly);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    try {
        ar >> value;
        ADD_FAILURE() << "a storing archive was read";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
        e->Delete();
    }
}

TEST(Archive, FlushCloseAbortAndDestruction)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << 1;
        EXPECT_EQ(file.GetLength(), 0u) << "buffered";
        ar.Flush();
        EXPECT_EQ(file.GetLength(), 4u);
        ar << 2;
    } // the destructor closes
    EXPECT_EQ(file.GetLength(), 8u);
    {
        // With bNoFlushOnDelete the destructor drops the buffered 3, so the length stays at the 8
        // bytes of the two earlier values.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << 3;
    }
    EXPECT_EQ(file.GetLength(), 8u);
    {
        CArchive ar(&file, CArchive::store);
        ar << 4;
        // Abort discards the buffered 4, and the destructor that follows must not write it after
        // all.
        ar.Abort();
    }
    EXPECT_EQ(file.GetLength(), 8u);

    // A loading archive hands back what it read ahead, so the file stands after the last value read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    int value = 0;
    ar >> value;
    EXPECT_EQ(ar.GetBytesLeft(), 4u);
    EXPECT_EQ(ar.GetFile(), &file);
    // The file holds two ints. Only the first was extracted, so closing has to put the position
    // back to 4 even if the buffer had taken in all 8 bytes.
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 4u);
}

TEST(Archive, ObjectRecords)
{
    CArcNode shared;
    shared.m_nValue = 7;
    auto* owned = new CArcNode;
    owned->m_nValue = 8;
    owned->m_pShared = &shared;
    CArcNode root;
    root.m_nValue = 5;
    // The root's destructor frees this node; the shared one lives on the stack and is reached from
    // two places, which is what the last record tests.
    root.m_pOwned = owned;
    root.m_pShared = &shared;

    const Bytes stored = Store([&](CArchive& ar) { ar << &root; });
    // FF FF announces a new class: schema 1, name length 8, name. Classes and objects draw numbers
    // from one sequence, and an object gets its number before its contents are written, so the
    // root is 2 and its child 3. A tag with the top bit set, such as 0x8001, means a new object of
    // class 1; without it, as in 0x0004, it means an object already stored.
    const Bytes expected = Bytes { 0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00 } + Of("CArcNode") // class 1
        + Bytes { 5, 0, 0, 0 }                                                           // root, object 2
        + Bytes { 0x01, 0x80, 8, 0, 0, 0 }                                                // owned: class 1, object 3
        + Bytes { 0, 0 }                                                                  // owned->m_pOwned: NULL
        + Bytes { 0x01, 0x80, 7, 0, 0, 0, 0, 0, 0, 0 }                                    // shared: object 4
        + Bytes { 0x04, 0x00 };                                                           // root->m_pShared: object 4
    EXPECT_EQ(stored, expected);

    CObject* loaded = NULL;
    EXPECT_EQ(Load(stored, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::none);
    auto* node = DYNAMIC_DOWNCAST(CArcNode, loaded);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_nValue, 5);
    ASSERT_NE(node->m_pOwned, nullptr);
    EXPECT_EQ(node->m_pOwned->m_nValue, 8);
    EXPECT_EQ(node->m_pShared, node->m_pOwned->m_pShared) << "one object read once";
    // No node frees the shared object, so it is deleted here once; deleting the root then takes
    // the owned node with it.
    CObject* sharedLoaded = node->m_pShared;
    EXPECT_EQ(static_cast<CArcNode*>(sharedLoaded)->m_nValue, 7);
    delete sharedLoaded;
    delete node;
}

TEST(Archive, VersionableSchemaReachesTheReader)
{
    // The record ends right after the 13-character class name. That is complete for schema 1,
    // where Serialize reads no value.
    const Bytes old = Bytes { 0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00 } + Of("CArcVersioned");
    CArcVersioned* loaded = NULL;
    EXPECT_EQ(Load(old, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::none);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_nSchemaSeen, 1u);
    delete loaded;
    CArcNode* wrongSchema = NULL;
    const Bytes newer = Bytes { 0xFF, 0xFF, 0x02, 0x00, 0x08, 0x00 } + Of("CArcNode");
    EXPECT_EQ(Load(newer, [&](CArchive& ar) { ar >> wrongSchema; }), CArchiveException::badSchema);
}

TEST(Archive, DamagedObjectRecords)
{
    const Bytes nodeClass = Bytes { 0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00 } + Of("CArcNode");
    // A class record and the value 1, without the two pointers: cases append those to place a
    // chosen tag. After a null owner (0, 0), the next two bytes are read as m_pShared.
    const Bytes node = nodeClass + Bytes { 1, 0, 0, 0 };
    struct Case {
        const char* label;
        Bytes bytes;
        int cause;
    };
    // Tags are 16 bits, low byte first, and 0x7FFF announces a 32-bit tag behind it. There the
    // class mark is the top bit of the wider number, so 09 00 00 80 asks for class 9.
    const Case cases[] = {
        { "unknown class", Bytes { 0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00 } + Of("CNope"), CArchiveException::badClass },
        { "not serialisable", Bytes { 0xFF, 0xFF, 0xFF, 0xFF, 0x0B, 0x00 } + Of("CArcDynamic"),
            CArchiveException::badClass },
        { "name too long", Bytes { 0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF }, CArchiveException::badClass },
        { "name cut short", Bytes { 0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'C' }, CArchiveException::endOfFile },
        { "class index 0", Bytes { 0x00, 0x80 }, CArchiveException::badIndex },
        { "class index unknown", Bytes { 0x05, 0x80 }, CArchiveException::badIndex },
        { "object index unknown", Bytes { 0x05, 0x00 }, CArchiveException::badIndex },
        { "big tag cut short", Bytes { 0xFF, 0x7F, 0x01 }, CArchiveException::endOfFile },
        { "big class index unknown", Bytes { 0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80 }, CArchiveException::badIndex },
        // Entry 1 is a class: as an object it must not be handed out.
        { "class used as object", node + Bytes { 0, 0, 0x01, 0x00 }, CArchiveException::badIndex },
        // Entry 2 is an object: as a class it must not be created from.
        { "object used as class", node + Bytes { 0, 0, 0x02, 0x80 }, CArchiveException::badIndex },
        { "object data cut short", nodeClass + Bytes { 1, 0 }, CArchiveException::endOfFile },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Load(c.bytes, [](CArchive& ar) {
            CObject* first = NULL;
            ar >> first;
            delete first; // a node's m_pShared is not owned: the cases refer to nothing else
            CObject* second = NULL;
            ar >> second;
            delete second;
        }), c.cause);
    }

    // A reference of the wrong kind for the reader.
    CArcVersioned* versioned = NULL;
    // These bytes stop before the node's pointers, so reading its contents would end in endOfFile.
    // Getting badClass shows that the type is checked before the contents are read.
    EXPECT_EQ(Load(node, [&](CArchive& ar) { ar >> versioned; }), CArchiveException::badClass);
}

TEST(Archive, DeepNestingIsRefusedWithoutCrashOrLeak)
{
    Bytes bytes = Bytes { 0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00 } + Of("CArcNode") + Bytes { 0, 0, 0, 0 };
    // Each six-byte piece is a new node of class 1 with value 0, and it stands where the previous
    // node's m_pOwned is read, so loading recurses once per piece. The expected cause is not
    // endOfFile: the nesting is refused before the data runs out.
    for (int i = 0; i < 5000; ++i)
        bytes.insert(bytes.end(), { 0x01, 0x80, 0, 0, 0, 0 });
    EXPECT_EQ(Load(bytes, [](CArchive& ar) {
        CObject* root = NULL;
        ar >> root;
        delete root;
    }), CArchiveException::genericException);
}

// A mixed document, written by the archive, then damaged: every damage ends in an exception or a load, never a
// crash, a hang or a leak. Its objects own nothing, so a damaged reference cannot make the test free one twice.
void WriteDocument(CArchive& ar)
{
    CArcLeaf leaves[3];
    ar << static_cast<DWORD>(0x20121205) << CString("Veltrane") << 3;
    // Name lengths 0, 150 and 300 bring in both the one-byte and the 16-bit length form. leaves[0]
    // is stored in each round, the first time in full and later as a reference, so damage can hit
    // either kind of record.
    for (int i = 0; i < 3; ++i) {
        leaves[i].m_nValue = i;
        ar << CString(std::string(static_cast<size_t>(i * 150), 'n').c_str()) << static_cast<BYTE>(i) << i * 1000
           << static_cast<WORD>(i) << 0.5 * i << &leaves[i] << &leaves[0];
    }
}

int LoadDocument(const Bytes& bytes)
{
    // References give the same pointer several times; the set makes sure each object is deleted
    // once. A null entry does no harm to delete.
    std::set<CObject*> objects;
    int cause = CArchiveException::none;
    try {
        cause = Load(bytes, [&](CArchive& ar) {
        DWORD stamp;
        CString product;
        int count;
        ar >> stamp >> product >> count;
        for (int i = 0; i < 3; ++i) {
            CString name;
            BYTE b;
            int n;
            WORD w;
            double d;
            CObject* leaf = NULL;
            CObject* first = NULL;
            ar >> name >> b >> n >> w >> d >> leaf;
            objects.insert(leaf);
            // Read apart from the leaf, which is already in the set by now. In one chained
            // statement, a throw here would lose the leaf just loaded.
            ar >> first;
            objects.insert(first);
        }
    });
    } catch (CException* e) { // not an archive exception, but still a clean failure
        e->Delete();
        // -1 keeps other exceptions apart from the archive causes, so the truncation test below
        // cannot take one for endOfFile.
        cause = -1;
    }
    for (CObject* object : objects)
        delete object;
    return cause;
}

TEST(Archive, TruncatedAndDamagedArchivesFailCleanly)
{
    const Bytes document = Store(WriteDocument);
    EXPECT_EQ(LoadDocument(document), CArchiveException::none);
    // Cuts at each length from 0 to one byte short of the whole. As the last field is needed too,
    // none of them may load successfully.
    for (size_t cut = 0; cut < document.size(); ++cut) {
        const Bytes truncated(document.begin(), document.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(LoadDocument(truncated), CArchiveException::endOfFile) << cut;
    }

    // The fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        Bytes damaged = document;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k)
            damaged[random() % damaged.size()] = static_cast<BYTE>(random());
        // The result is ignored on purpose: a changed byte may hit plain data and load normally.
        // What counts is that the call returns.
        LoadDocument(damaged);
    }
}

TEST(ArchiveException, ReportsTheFrameworkText)
{
    const std::string name = testsupport::Folders().program + "/project.tzd";
    CArchiveException error(CArchiveException::endOfFile, name.c_str());
    const std::string text = "The end of " + name + " was reached before all of its data was read.";
    EXPECT_EQ(std::string(error.GetErrorText()), text);
    testsupport::MessageBoxScript::ExpectText(text);
    error.ReportError();
    const auto shown = testsupport::MessageBoxScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].helpId, 61875u);
    // Masked to the icon bits, so the test does not depend on the buttons.
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));

    // An archive over a file names that file.
    {
        // Creates an empty file and closes it at once, so that the first read below has nothing to
        // return.
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite);
    }
    CFile file(name.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    try {
        int value;
        ar >> value;
        ADD_FAILURE() << "an empty file gave a value";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e->m_strFileName, file.GetFilePath());
        e->Delete();
    }
}

} // namespace
