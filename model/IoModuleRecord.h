// One module slot of a remote-I/O station and the records its lists hold.
#pragma once

#include "afx/afx.h"
#include "model/LazyArray.h"
#include "model/SerialModuleConfig.h"

#include <memory>
#include <vector>

// One present-value channel of a module: four ints and a comment.
class CModuleListEntry {
public:
    int nKind{}; // 0 word entry, anything else a bit entry
    int nWordOffset{};
    int nBitNumber{};
    int nSize{};
    CString strText;
};

// One choice of a union parameter: its value text and its comment.
class CParamUnionPair {
public:
    CString strValue;
    CString strComment;
};

class CModuleParamRecord {
public:
    static constexpr int kUnionPairs = 32;

    int nParameterType{};
    int nFieldType{};
    int nParamWordB{};
    BYTE bMapping{};
    CString strInitial;
    CString strParamText;
    int nParamWordC{};
    CParamUnionPair unionPairs[kUnionPairs];

    // The words the value takes in the module's I/O data by the plain rule, mapped or not: 1 for types 2 and 3,
    // 2 for types 4, 5 and 6, 0 for any other. Every count of a module's mapped words uses it, so that the
    // station's sizes and the module dialogs agree.
    int PlainWords() const
    {
        switch (nParameterType) {
        case 2:
        case 3: return 1;
        case 4:
        case 5:
        case 6: return 2;
        default: return 0;
        }
    }
};

// One version block of a module description.
class CModuleIoDescription {
public:
    static constexpr int kFieldCount = 11;
    static constexpr int kInputCountField = 8;
    static constexpr int kOutputCountField = 9;
    static constexpr int kEntries = 64;

    int nFields[kFieldCount]{};
    // Most descriptions count a few entries: the rest take no memory.
    CLazyArray<CModuleListEntry, kEntries, 8> inputs;
    CLazyArray<CModuleListEntry, kEntries, 8> outputs;
};

// Member order matters: the station clear zeroes the ints from nModuleId to nOutputDOffset as one run.
// Copies carry rules of their own (marks not copied, bIdKindOne recomputed, serial configuration only for the
// serial module), so the record is never copied implicitly.
class CIoModuleRecord {
public:
    static constexpr int kSerialModuleId = 0x5841;
    static constexpr int kNameLength = 32;

    CIoModuleRecord() = default;
    CIoModuleRecord(const CIoModuleRecord&) = delete;
    CIoModuleRecord& operator=(const CIoModuleRecord&) = delete;

    BYTE bMark{};
    BYTE bScanMark{};
    char szName[kNameLength]{};
    int nModuleId{};
    int nModuleA{};
    int nModuleB{};
    int nInputDescCount{};
    int nOutputDescCount{};
    int nConfigModuleId{}; // 0 = empty slot
    int bIdKindOne{};
    int nModuleC{};
    BYTE nErrorProcess{};
    BYTE nModuleState{};
    int nModuleE{};
    int nModuleError{};
    int nConfigInputLength{};
    int nConfigOutputLength{};
    int nVersion{};
    int nDownFirmware{};
    CString strText;
    int nInputDOffset{};
    int nOutputDOffset{};
    int nModuleG{};
    int nModuleH{};
    int nModuleI{};
    CList<CModuleParamRecord, const CModuleParamRecord&> params;
    CList<CModuleListEntry, const CModuleListEntry&> inputList;
    CList<CModuleListEntry, const CModuleListEntry&> outputList;
    std::vector<CModuleIoDescription> ioDescriptions;
    std::unique_ptr<CSerialModuleConfig> pSerial;
};
