#include "model/ProjectFileWriter.h"

#include "model/ProjectFileRecords.h"

using Layout = CProjectFileLayout;

// Not cleared: only what is written is handed over.
CProjectFileWriter::CProjectFileWriter(CArchive& ar)
    : m_ar(ar)
    , m_buffer(new BYTE[kBufferSize])
    , m_pCur(m_buffer.get())
    , m_pEnd(m_pCur + kBufferSize)
{
}

// Whatever Flush did not hand over belongs to a write that failed: the archive is abandoned with it.
CProjectFileWriter::~CProjectFileWriter() = default;

void CProjectFileWriter::Flush()
{
    const size_t size = static_cast<size_t>(m_pCur - m_buffer.get());
    m_pCur = m_buffer.get();
    if (size == 0)
        return;
    WriteToFile(m_buffer.get(), size);
}

// What the archive holds was written before this: it goes first.
void CProjectFileWriter::WriteToFile(const void* buffer, size_t size)
{
    m_ar.Flush();
    if (CFile* file = m_ar.GetFile())
        file->Write(buffer, static_cast<UINT>(size));
    else
        m_ar.Write(buffer, static_cast<UINT>(size)); // which reports that there is no file
}

void CProjectFileWriter::WriteLarge(const void* buffer, UINT length)
{
    Flush();
    if (length <= kBufferSize) {
        std::memcpy(m_pCur, buffer, length);
        m_pCur += length;
        return;
    }
    WriteToFile(buffer, length);
}

// The archive writes the length forms of long texts.
void CProjectFileWriter::PutLongText(const CString& text)
{
    if (static_cast<UINT>(text.GetLength()) <= kMostShortText) { // only the buffer was full
        Flush();
        PutText(text);
        return;
    }
    Flush();
    m_ar << text;
}

void CProjectFileWriter::WriteHead(DWORD stamp, const CString& product, int nNetworks, int nSelected)
{
    Fields(Layout::Head {}, stamp, product);
    if (!Layout::AtLeast(stamp, Layout::kCurrentStamp))
        return;
    Fields(Layout::CurrentHead {}, nNetworks, nNetworks > 0 ? nSelected : -1);
}

void CProjectFileWriter::WriteNetwork(const CNetworkConfig& network)
{
    projectfile::NetworkRecord(*this, network);
}

void CProjectFileWriter::WriteNode(const CNodeConfig& node, BYTE canvasEntry)
{
    projectfile::NodeRecord(*this, node, canvasEntry);
}

void CProjectFileWriter::WriteSettings(const CCommSettings& s)
{
    projectfile::SettingsRecord(*this, s);
}
