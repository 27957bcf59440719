#include "model/NodeParamValues.h"

#include "model/ProjectFileRecords.h"
#include "model/ProjectTextTable.h"

#include <cstring>

// A block of zero values leaves no storage, nor does a zero value where the block has none yet; texts go through the
// file's shared texts at their parameter's place.
void CNodeParamValues::MakeRecords(Array& records, const BYTE* bytes, size_t, CProjectTextTable& texts)
{
    constexpr size_t kBlockBytes = static_cast<size_t>(kBlockSize) * 5;
    static_assert(kBlockBytes <= sizeof(projectfile::kZeros));
    const BYTE* p = bytes;
    for (int first = 0; first < kStoredCount; first += kBlockSize) {
        if (std::memcmp(p, projectfile::kZeros, kBlockBytes) == 0) {
            p += kBlockBytes;
            continue;
        }
        for (int i = first; i < first + kBlockSize; ++i) {
            int nValue;
            std::memcpy(&nValue, p, sizeof nValue);
            const BYTE length = p[4];
            p += 5;
            if (length == 0 && nValue == 0 && !records.HasStorage(i))
                continue;
            CNodeParamValue& value = records[i];
            value.m_nValue = nValue;
            texts.AssignAt(p, length, i, value.m_strText);
            p += length;
        }
    }
    projectfile::MarkUncountedTexts(records, &CNodeParamValue::m_strText, 0, kStoredCount);
}
