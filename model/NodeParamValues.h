// A node's parameter values, indexed like an array of 4,096; most are never written and take no memory (blocks of
// 256: a node read with every stored value set takes four allocations, and an unwritten one little room in its
// record).
//
// A node read from a project file may keep the file's bytes of its stored values instead of records (see
// AsReadRecords.h): the first kStoredCount values, each an int and a text whose length is a single byte below 0xFF.
#pragma once

#include "afx/afx.h"
#include "model/AsReadRecords.h"
#include "model/LazyArray.h"

class CNodeParamValue {
public:
    CString m_strText;
    int m_nValue{};
};

class CNodeParamValues : public CAsReadRecords<CNodeParamValues, CLazyArray<CNodeParamValue, 4096, 256>> {
public:
    static constexpr int kStoredCount = 1024; // what the project file keeps: the first values
    static constexpr int kLeastStoredBytes = kStoredCount * 5; // an int and an empty text each

    // The records the reader makes from the same bytes.
    static void MakeRecords(Array& records, const BYTE* bytes, size_t size, CProjectTextTable& texts);
};
