// The station work file: "<program>\temp\<MacID>.tmp" records, in ini form, what the adapter holds after a committed
// download or a finished upload; the monitor check reads it back and compares it with the edited station.
//
// The file is composed in memory and written once, through a temporary file renamed over the old one: a full station
// has some 75,000 keys, and one profile write per key would rewrite the growing file every time. The bytes are those
// that per-key profile writes into an emptied file would leave: sections in order, "key=value" lines, CR LF breaks.
//
// Reading goes key by key with the profile functions' rules (case-insensitive names, first match wins, values
// trimmed) on one view of the file, each section found once for all its keys. Each section's existence is asked of
// the file directly, so a full station reads whole however long its list of section names grows.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "afx/AfxFormat.h"
#include "model/StationOperations.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/ProfileText.h"
#include "win/fileapi.h"
#include "win/profile.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr int kFieldUnion = 10;
constexpr int kValueSize = 255;
constexpr LPCTSTR kRtuSection = _T("RTU");

// How many choice texts a union parameter keeps in the file.
int UnionKeys(int nParameterType) { return nParameterType == 3 ? 16 : CModuleParamRecord::kUnionPairs; }

// The parameter counts of module descriptions, each read once per save or load (the count alone: a whole
// description is over a megabyte to build).
class ParamCounts {
public:
    int Get(int nModuleId)
    {
        const auto found = m_counts.find(nModuleId);
        if (found != m_counts.end())
            return found->second;
        const int count = CModuleLibrary::ReadParamCount(nModuleId);
        m_counts.emplace(nModuleId, count);
        return count;
    }

private:
    std::map<int, int> m_counts;
};

NumberedName IndexedKey(std::string_view stem, int nIndex) { return NumberedName(stem, nIndex); }

NumberedName ModuleSection(int nModule) { return NumberedName("Module", nModule); }

NumberedName ParameterSection(int nModule, int nParameter)
{
    NumberedName section("Module", nModule);
    section.Append("~Parameter").Append(nParameter);
    return section;
}

int ReadInt(const win::ProfileFileView& file, win::ProfileFileView::Section section, LPCTSTR pszKey, int nDefault)
{
    return static_cast<int>(file.GetInt(section, pszKey, nDefault));
}

CString ReadText(const win::ProfileFileView& file, win::ProfileFileView::Section section, LPCTSTR pszKey, LPCTSTR pszDefault)
{
    TCHAR value[kValueSize];
    file.GetString(section, pszKey, pszDefault, value, kValueSize);
    CString text(value);
    text.Trim();
    return text;
}

} // namespace

CString CRemoteIoConfigDlg::GetStationFilePath(int nMacId)
{
    CString path;
    path.Format(_T("%s\\temp\\%d.tmp"), GetAppDir().GetString(), nMacId);
    return path;
}

namespace {

void Compose(const CRemoteIoStation& station, CProfileText& out)
{
    constexpr int kRackCount = CRemoteIoStation::kRackCount;
    constexpr int kModuleCount = CRemoteIoStation::kModuleCount;
    out.Section(kRtuSection);
    out.Key(_T("MacID"), station.nMacId);
    out.Key(_T("EnableSoftwareBaudrate"), station.bSoftwareBaudEnable);
    out.Key(_T("SoftwareBaudrate"), station.nSoftwareBaud);
    out.Key(_T("RackNumber"), station.nRackCount);
    for (int r = 0; r < kRackCount; ++r)
        out.Key(IndexedKey(_T("RackID"), r), station.racks[r].nRackId);
    for (int r = 0; r < kRackCount; ++r)
        out.Key(IndexedKey(_T("PowerID"), r), station.racks[r].nPowerId);

    ParamCounts counts;
    for (int m = 0; m < kModuleCount; ++m) {
        const CIoModuleRecord& module = std::as_const(station.modules)[m];
        if (module.nConfigModuleId == 0)
            continue;
        out.Section(ModuleSection(m));
        out.Key(_T("ConfigModuleID"), module.nConfigModuleId);
        out.Key(_T("ErrorProcess"), module.nErrorProcess);
        out.Key(_T("DownFirmWare"), module.nDownFirmware);
        out.Key(_T("ConfigInputPresentLength"), module.nConfigInputLength);
        out.Key(_T("ConfigOutputPresentLength"), module.nConfigOutputLength);
        out.Key(_T("BaseOffsetInputDMapping"), module.nInputDOffset);
        out.Key(_T("BaseOffsetOutputDMapping"), module.nOutputDOffset);

        // A description changed since the module was placed may count more parameters than the record holds.
        const int params = std::min<int>(counts.Get(module.nConfigModuleId), module.params.GetCount());
        POSITION pos = module.params.GetHeadPosition();
        for (int j = 1; j <= params && pos != nullptr; ++j) {
            const CModuleParamRecord& param = module.params.GetNext(pos);
            out.Section(ParameterSection(m, j));
            out.Key(_T("Mapping"), param.bMapping != 0 ? 1 : 0);
            out.Key(_T("ParameterType"), param.nParameterType);
            out.Key(_T("FieldType"), param.nFieldType);
            if (param.nFieldType == kFieldUnion) {
                for (int k = 0; k < UnionKeys(param.nParameterType); ++k)
                    out.Key(IndexedKey(_T("listUnionValue"), k), param.unionPairs[k].strValue);
            } else {
                out.Key(_T("strInital"), param.strInitial);
            }
        }
    }
}

} // namespace

std::string CRemoteIoConfigDlg::ComposeStationFile(const CRemoteIoStation& station)
{
    CProfileText text;
    Compose(station, text);
    return text.Text();
}

BOOL CRemoteIoConfigDlg::SaveStationFile(const CRemoteIoStation* pStation)
{
    if (pStation == nullptr)
        return FALSE;
    CProfileText text;
    Compose(*pStation, text);
    return text.WriteFile(GetStationFilePath(pStation->nMacId), GetAppDir() + _T("\\temp"));
}

BOOL CRemoteIoConfigDlg::WriteStationFile()
{
    if (SaveStationFile(&m_station))
        return TRUE;
    ReportStationFileFailure();
    return FALSE;
}

void CRemoteIoConfigDlg::ReportStationFileFailure()
{
    CString text;
    AfxFormatString1(text, IDS_STATION_FILE_NOT_WRITTEN, GetStationFilePath(m_station.nMacId));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CRemoteIoConfigDlg::LoadStationFile(CRemoteIoStation* pStation, int nMacId)
{
    if (pStation == nullptr)
        return FALSE;
    CStationOperations::ResetRemoteIoStation(pStation);
    // One reading of the file serves every key: it was usually written moments ago.
    const win::ProfileFileView file(GetStationFilePath(nMacId));
    if (!file.Exists())
        return TRUE;

    if (const win::ProfileFileView::Section rtu = file.FindSection(kRtuSection)) {
        pStation->nMacId = static_cast<BYTE>(ReadInt(file, rtu, _T("MacID"), 0));
        pStation->bSoftwareBaudEnable = static_cast<BYTE>(ReadInt(file, rtu, _T("EnableSoftwareBaudrate"), 0));
        pStation->nSoftwareBaud = static_cast<BYTE>(ReadInt(file, rtu, _T("SoftwareBaudrate"), 0));
        pStation->nRackCount = static_cast<BYTE>(ReadInt(file, rtu, _T("RackNumber"), 0));
        for (int r = 0; r < kRackCount; ++r) {
            pStation->racks[r].nRackId = ReadInt(file, rtu, IndexedKey(_T("RackID"), r), kNoRack);
            pStation->racks[r].nPowerId = ReadInt(file, rtu, IndexedKey(_T("PowerID"), r), kNoRack);
        }
    }

    ParamCounts counts;
    for (int m = 0; m < kModuleCount; ++m) {
        const win::ProfileFileView::Section section = file.FindSection(ModuleSection(m));
        if (!section)
            continue;
        CIoModuleRecord& module = pStation->modules[m];
        module.nConfigModuleId = ReadInt(file, section, _T("ConfigModuleID"), 0);
        module.nErrorProcess = static_cast<BYTE>(ReadInt(file, section, _T("ErrorProcess"), 0));
        module.nDownFirmware = ReadInt(file, section, _T("DownFirmWare"), 0);
        module.nConfigInputLength = ReadInt(file, section, _T("ConfigInputPresentLength"), 0);
        module.nConfigOutputLength = ReadInt(file, section, _T("ConfigOutputPresentLength"), 0);
        module.nInputDOffset = ReadInt(file, section, _T("BaseOffsetInputDMapping"), 0);
        module.nOutputDOffset = ReadInt(file, section, _T("BaseOffsetOutputDMapping"), 0);

        // The writer wrote at most the description's count, and no more than the record held: the parameters
        // end at the first section missing.
        const int params = counts.Get(module.nConfigModuleId);
        module.params.RemoveAll();
        for (int j = 1; j <= params; ++j) {
            const win::ProfileFileView::Section paramSection = file.FindSection(ParameterSection(m, j));
            if (!paramSection)
                break;
            CModuleParamRecord param;
            param.bMapping = ReadInt(file, paramSection, _T("Mapping"), 0) != 0 ? 1 : 0;
            param.nParameterType = ReadInt(file, paramSection, _T("ParameterType"), 0);
            param.nFieldType = ReadInt(file, paramSection, _T("FieldType"), 0);
            if (param.nFieldType == kFieldUnion) {
                for (int k = 0; k < UnionKeys(param.nParameterType); ++k) {
                    param.unionPairs[k].strValue = ReadText(file, paramSection, IndexedKey(_T("listUnionValue"), k),
                        _T("2"));
                    param.unionPairs[k].strComment.Empty();
                }
            } else {
                param.strInitial = ReadText(file, paramSection, _T("strInital"), _T(""));
            }
            module.params.AddTail(param);
        }
    }
    return TRUE;
}
