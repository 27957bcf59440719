// The address arithmetic of the adapter's data image: the image of a direction by the owner scanner, the start of a
// module's block, the texts of its channels and mapped parameters, and a module's own block words.
#include "afx/afx.h"

#include "remoteio/ModuleDMapping.h"

#include "model/TessarinDoc.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <algorithm>
#include <climits>

namespace {

// The modular scanner's slave data begin 5 words after its tables' start registers; the small family's scanner
// places them at its start registers themselves (6037 and 6287 for unit index 0, 500 registers further a unit).
constexpr int kModularTableOffset = 5;

const CModuleParamRecord* FindParam(const CIoModuleRecord& module, int nIndex)
{
    if (nIndex < 0 || nIndex >= module.params.GetCount())
        return nullptr;
    const POSITION pos = module.params.FindIndex(nIndex);
    return pos != nullptr ? &module.params.GetAt(pos) : nullptr;
}

const CModuleListEntry* FindChannel(const CIoModuleRecord& module, int nIndex, BOOL bInput)
{
    const auto& list = bInput ? module.inputList : module.outputList;
    if (nIndex < 0 || nIndex >= list.GetCount())
        return nullptr;
    const POSITION pos = list.FindIndex(nIndex);
    return pos != nullptr ? &list.GetAt(pos) : nullptr;
}

// The plain words of an entry; a type without a count is reported under its 1-based number.
int CountParamWords(const CModuleParamRecord& param, int nNumber)
{
    const int words = param.PlainWords();
    if (words == 0) {
        CString text;
        text.Format(CString(MAKEINTRESOURCE(IDS_PARAMETER_TYPE_ERROR)), nNumber);
        AfxMessageBox(text);
    }
    return words;
}

CString& FormatWords(CString& out, long long nFirst, long long nWords, BOOL bRegister)
{
    out = CStationOperations::FormatIoRange(nFirst, nWords > 1 ? nFirst + nWords - 1 : nFirst, bRegister);
    return out;
}

} // namespace

CAdapterImage CModuleDMapping::GetAdapterImage(const CTessarinDoc* pDoc, int nAdapterNode, BOOL bInput)
{
    CAdapterImage image;
    const CNetworkConfig* pNetwork = pDoc != nullptr ? pDoc->GetNetwork(g_selectedNetwork) : nullptr;
    const CNodeConfig* pNode = pNetwork != nullptr ? pNetwork->GetNode(nAdapterNode) : nullptr;
    if (pNode == nullptr)
        return image;
    image.bInScanList = pNode->m_bInScanList != 0;
    const CNodeConfig* pScanner = pNetwork->GetNode(pNode->m_nOwnerScanner);
    image.bModularScanner = pScanner != nullptr && pScanner->m_nProductCode == CAdapterImage::kModularScanner;
    // The polled starts are byte positions; the image counts words.
    image.nPolled = static_cast<int>(static_cast<unsigned>(bInput ? pNode->m_nPollInStart : pNode->m_nPollOutStart) / 2);
    // The network's names are crossed: its "slave out" start is where the scanner's input table lies.
    image.nBase = bInput ? pNetwork->m_nSlaveOutStart : pNetwork->m_nSlaveInStart;
    if (image.bModularScanner) {
        image.nBase += kModularTableOffset;
        image.nLength = CAdapterImage::kModularLength;
    } else {
        image.nLength = CAdapterImage::kSmallLength;
    }
    return image;
}

int CModuleDMapping::GetParameterWords(const CIoModuleRecord& module, int n)
{
    const CModuleParamRecord* pParam = FindParam(module, n - 1);
    return pParam != nullptr ? CountParamWords(*pParam, n) : 0;
}

int CModuleDMapping::GetParameterWordOffset(const CIoModuleRecord& module, int n)
{
    int words = 0;
    int index = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr && index < n - 1; ++index) {
        const CModuleParamRecord& param = module.params.GetNext(pos);
        if (param.bMapping != 0)
            words += CountParamWords(param, index + 1);
    }
    return words;
}

CModuleDMapping::CModuleDMapping(const CTessarinDoc* pDoc, int nAdapterNode, const CRemoteIoStation* pStation,
    int nModule)
    : m_pDoc(pDoc)
    , m_nAdapterNode(nAdapterNode)
    , m_pStation(pStation)
    , m_nModule(nModule)
{
}

long long CModuleDMapping::WordsBefore(BOOL bInput) const
{
    return m_pStation != nullptr ? CStationOperations::SumModuleWords(*m_pStation, m_nModule, bInput) : 0;
}

CModuleDMapping::CBlockStart CModuleDMapping::GetBlockStart(const CIoModuleRecord& module, BOOL bInput) const
{
    const CAdapterImage image = GetAdapterImage(m_pDoc, m_nAdapterNode, bInput);
    const BOOL bAutomatic = m_pStation == nullptr || m_pStation->bOffsetMapping == 0;
    const long long offset = bInput ? module.nInputDOffset : module.nOutputDOffset;
    CBlockStart start;
    if (bAutomatic) {
        start.nFirst = WordsBefore(bInput) + 1;
        if (image.bInScanList) {
            start.nFirst += image.FirstRegister();
            start.bRegister = TRUE;
        }
    } else if (!image.bInScanList) {
        start.nFirst = offset;
    } else if (offset < 1) {
        // An undefined offset has no register: the offset from the polled start is shown.
        start.nFirst = image.nPolled + offset;
    } else {
        start.nFirst = image.FirstRegister() + offset;
        start.bRegister = TRUE;
    }
    return start;
}

BOOL CModuleDMapping::GetFirstRegister(const CIoModuleRecord& module, BOOL bInput, int& nRegister) const
{
    const CBlockStart start = GetBlockStart(module, bInput);
    if (!start.bRegister || start.nFirst > INT_MAX || start.nFirst < INT_MIN)
        return FALSE;
    nRegister = static_cast<int>(start.nFirst);
    return TRUE;
}

CString& CModuleDMapping::FormatParameterMapping(CString& out, const CIoModuleRecord& module, int n,
    BOOL bInput) const
{
    out.Empty();
    const CBlockStart start = GetBlockStart(module, bInput);
    const long long present = bInput ? module.nConfigInputLength : module.nConfigOutputLength;
    const long long words = GetParameterWords(module, n);
    const long long first = start.nFirst + present + GetParameterWordOffset(module, n);
    if (bInput && start.bRegister && m_pStation != nullptr && m_pStation->bOffsetMapping == 0) {
        // Past the image the scanner does not carry the words: no address.
        const CAdapterImage image = GetAdapterImage(m_pDoc, m_nAdapterNode, bInput);
        if (first + words - 1 > image.nBase + 1 + image.nLength)
            return out;
    }
    return FormatWords(out, first, words, start.bRegister);
}

CString& CModuleDMapping::FormatChannelMapping(CString& out, const CIoModuleRecord& module, int s,
    BOOL bInput) const
{
    out.Empty();
    const CModuleListEntry* pChannel = FindChannel(module, s, bInput);
    if (pChannel == nullptr)
        return out;
    // A bit channel takes its whole words only.
    const long long words = pChannel->nKind == 0 ? pChannel->nSize : pChannel->nSize / 16;
    const CBlockStart start = GetBlockStart(module, bInput);
    return FormatWords(out, start.nFirst + pChannel->nWordOffset, words, start.bRegister);
}

CString& CModuleDMapping::FormatInputChannelMapping(CString& out, const CIoModuleRecord& module, int s) const
{
    return FormatChannelMapping(out, module, s, TRUE);
}

CString& CModuleDMapping::FormatOutputChannelMapping(CString& out, const CIoModuleRecord& module, int s) const
{
    return FormatChannelMapping(out, module, s, FALSE);
}

