/*
 * Exercises a file kept in memory in two roles: growing a block of its own, and working in a
 * buffer that the caller supplies. Contents reads the whole file back and restores the position,
 * so it can be called between writes without disturbing them. Failures arrive as thrown exception
 * pointers, which the tests catch and release with Delete.
 */
#include "afx/MemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Contents(CMemFile& file)
{
    const DWORD position = file.GetPosition();
    std::string bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    EXPECT_EQ(file.Read(bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
    file.Seek(static_cast<LONG>(position), CFile::begin);
    return bytes;
}

TEST(MemFile, GrowsReadsAndSeeks)
{
    CMemFile file(16);
    const std::string text(100, 'a');
    file.Write(text.data(), static_cast<UINT>(text.size()));
    EXPECT_EQ(file.GetLength(), 100u);
    EXPECT_EQ(Contents(file), text);

    // Writing past the end leaves zeros in the gap, never old heap bytes.
    file.Seek(10, CFile::end);
    // The length becomes 100 + 10 + 1 = 111.
    file.Write("z", 1);
    EXPECT_EQ(Contents(file), text + std::string(10, '\0') + "z");

    char buffer[8];
    file.Seek(-2, CFile::end);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 2u) << "a read at the end is short, not an error";
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);

    // The position was at the end, 111, and is pulled back to 3; the seek by -4 below would
    // therefore land on -1.
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetPosition(), 3u);
    try {
        file.Seek(-4, CFile::current);
        ADD_FAILURE() << "a negative position was accepted";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
}

TEST(MemFile, AttachedBufferStaysTheCallers)
{
    BYTE fixed[4] = { 1, 2, 3, 4 };
    {
        CMemFile file(fixed, sizeof fixed); // no growth: the buffer is the whole file
        EXPECT_EQ(file.GetLength(), 4u);
        file.Seek(0, CFile::end);
        try {
            file.Write("x", 1);
            ADD_FAILURE() << "a fixed buffer grew";
        } catch (CMemoryException* e) {
            e->Delete();
        }
    }

    BYTE growable[4] = { 9, 9, 9, 9 };
    CMemFile file(growable, sizeof growable, 8);
    // With a growth step the buffer is only capacity and the file starts empty.
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("ab", 2);
    EXPECT_EQ(std::memcmp(growable, "ab", 2), 0) << "bytes that fit go into the caller's buffer";
    // 2 + 8 = 10 bytes do not fit in 4, so the file moves to a new block.
    file.Write("cdefghij", 8);
    EXPECT_EQ(growable[2], 9) << "growing never writes past the caller's buffer";
    BYTE* detached = file.Detach();
    ASSERT_NE(detached, growable) << "growth moved the file to a block of its own";
    EXPECT_EQ(std::memcmp(detached, "abcdefghij", 10), 0);
    // Detach hands the block over, so the caller frees it.
    std::free(detached);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("k", 1); // a detached file starts again with a block of its own
    EXPECT_EQ(Contents(file), "k");
}

} // namespace
