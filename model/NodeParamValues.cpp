#include "model/NodeParamValues.h"

#include "model/ProjectFileRecords.h"
#include "model/ProjectTextTable.h"

#include <cstring>
#include <mutex>
#include <utility>

class CNodeParamValues::Texts {
public:
    CProjectTextTable table;
};

std::shared_ptr<CNodeParamValues::Texts> CNodeParamValues::NewTexts() { return std::make_shared<Texts>(); }

namespace {

// One lock for every array's first build: builds are rare and short, and the texts they share are shared by the
// arrays of a whole file.
std::mutex& BuildLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

CNodeParamValues::CNodeParamValues(const CNodeParamValues& other)
    : m_records(other.Built())
{
}

CNodeParamValues::CNodeParamValues(CNodeParamValues&& other) noexcept
    : m_records(std::move(other.m_records))
    , m_fileBytes(std::move(other.m_fileBytes))
    , m_nFileBytes(std::exchange(other.m_nFileBytes, 0))
    , m_texts(std::move(other.m_texts))
    , m_unbuilt(other.m_unbuilt.exchange(false))
{
}

CNodeParamValues& CNodeParamValues::operator=(const CNodeParamValues& other)
{
    if (this != &other) {
        const Records& records = other.Built();
        // What this array kept from a file is replaced whole: no need to make records of it first.
        m_unbuilt.store(false);
        m_texts.reset();
        m_fileBytes.reset();
        m_nFileBytes = 0;
        m_records = records;
    }
    return *this;
}

CNodeParamValues& CNodeParamValues::operator=(CNodeParamValues&& other) noexcept
{
    if (this != &other) {
        m_records = std::move(other.m_records);
        m_fileBytes = std::move(other.m_fileBytes);
        m_nFileBytes = std::exchange(other.m_nFileBytes, 0);
        m_texts = std::move(other.m_texts);
        m_unbuilt.store(other.m_unbuilt.exchange(false));
    }
    return *this;
}

CNodeParamValues::~CNodeParamValues() = default;

void CNodeParamValues::Clear()
{
    m_unbuilt.store(false);
    m_texts.reset();
    m_fileBytes.reset();
    m_nFileBytes = 0;
    m_records.Clear();
}

bool CNodeParamValues::IsNew() const
{
    if (m_fileBytes)
        return false;
    const Records& records = m_records;
    for (int i = 0; i < size(); i += kBlockSize)
        if (records.HasStorage(i))
            return false;
    return !records.HoldsFill();
}

void CNodeParamValues::KeepFileBytes(std::unique_ptr<BYTE[]> bytes, size_t size, std::shared_ptr<Texts> texts)
{
    m_fileBytes = std::move(bytes);
    m_nFileBytes = size;
    m_texts = std::move(texts);
    m_unbuilt.store(true, std::memory_order_release);
}

void CNodeParamValues::DropFileBytes()
{
    Build();
    m_fileBytes.reset();
    m_nFileBytes = 0;
}

// The records the reader makes from the same bytes: a block of zero values leaves no storage, nor does a zero value
// where the block has none yet; texts go through the file's shared texts at their parameter's place.
void CNodeParamValues::Build() const
{
    std::lock_guard lock(BuildLock());
    if (!m_unbuilt.load(std::memory_order_relaxed))
        return;
    constexpr size_t kBlockBytes = static_cast<size_t>(kBlockSize) * 5;
    static_assert(kBlockBytes <= sizeof(projectfile::kZeros));
    m_records.Clear();
    const BYTE* p = m_fileBytes.get();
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
            if (length == 0 && nValue == 0 && !m_records.HasStorage(i))
                continue;
            CNodeParamValue& value = m_records[i];
            value.m_nValue = nValue;
            m_texts->table.AssignAt(p, length, i, value.m_strText);
            p += length;
        }
    }
    projectfile::MarkUncountedTexts(m_records, &CNodeParamValue::m_strText, 0, kStoredCount);
    m_texts.reset();
    m_unbuilt.store(false, std::memory_order_release);
}
