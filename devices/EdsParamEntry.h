// CEdsParamEntry: one parameter of a node's EDS file as the parameter dialog and its grid hold it, and
// CEdsParamTable, the 4096 of them indexed by parameter number - 1.
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

#include <array>
#include <cstddef>
#include <memory>

class CEdsParamEntry {
public:
    // Descriptor bits the program acts on; the others are kept and ignored.
    static constexpr DWORD kDescEnumerated = 0x02;
    static constexpr DWORD kDescScaled = 0x04;
    static constexpr DWORD kDescReadOnly = 0x10;

    // Which raw value a value text shows.
    enum Which { kMinimum = 0, kMaximum = 1, kDefault = 2, kValue = 3 };

    CEdsParamEntry() = default;

    // Back to a new entry's state: empty texts, zero numbers, scaling 1, 1, 1, 0.
    void Reset();
    int GetRaw(int which) const;

    CString m_strLinkPath; // as written in the file, quotes included
    CString m_strName;
    int m_nMinimum = 0;
    int m_nMaximum = 0;
    int m_nDefault = 0;
    int m_nValue = 0;
    WORD m_nDataType = 0;
    CString m_strHelp;
    BYTE m_bHasEnum = 0;
    BYTE m_bReadOnly = 0;
    BYTE m_bPresent = 0;
    WORD m_nDataSize = 0;
    CString m_strUnits;
    DWORD m_nDescriptor = 0;
    int m_nMultiplier = 1;
    int m_nDivisor = 1;
    int m_nBase = 1;
    int m_nOffset = 0;
    BYTE m_nDecimals = 0;
};

// The 4096 entries, made by blocks of 64 as they are first written: a dialog that is only constructed and destroyed
// (the report generator's use) pays nothing for them, and a file's parameters only for the blocks they reach. An
// entry never moves once made. Read access to an entry never written gives a new entry.
class CEdsParamTable {
public:
    static constexpr int kSize = 4096;

    CEdsParamTable() = default;
    CEdsParamTable(const CEdsParamTable& other);
    CEdsParamTable& operator=(const CEdsParamTable& other);

    CEdsParamEntry& operator[](int index)
    {
        std::unique_ptr<CEdsParamEntry[]>& block = m_blocks[static_cast<size_t>(index) / kBlock];
        return (block ? block : MakeBlock(block))[static_cast<size_t>(index) % kBlock];
    }
    const CEdsParamEntry& operator[](int index) const
    {
        const std::unique_ptr<CEdsParamEntry[]>& block = m_blocks[static_cast<size_t>(index) / kBlock];
        return block ? block[static_cast<size_t>(index) % kBlock] : NewEntry();
    }
    static constexpr int size() { return kSize; }
    // Whether index names an entry of the table (parameter numbers 1 to 4096).
    static bool IsIndex(int index) { return index >= 0 && index < kSize; }

    // Clears the present and enumeration flags of every entry, as each new reading of the file starts.
    void ClearFlags();
    int CountPresent() const;

private:
    static constexpr size_t kBlock = 64;

    static std::unique_ptr<CEdsParamEntry[]>& MakeBlock(std::unique_ptr<CEdsParamEntry[]>& block);
    static const CEdsParamEntry& NewEntry();

    std::array<std::unique_ptr<CEdsParamEntry[]>, kSize / kBlock> m_blocks;
};
