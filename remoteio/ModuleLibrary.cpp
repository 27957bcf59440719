#include "remoteio/ModuleLibrary.h"

#include "model/StationOperations.h"
#include "model/UiLanguage.h"
#include "remoteio/ProfileText.h"
#include "win/crt.h"
#include "win/fileapi.h"
#include "win/process.h"
#include "win/profile.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kChannelKeys = CModuleIoDescription::kEntries;
constexpr int kVersionFieldsOverlay = 10; // a language file leaves field 10 to the English file
constexpr int kDevInfoFirstText = 3;

int Clamp(int nValue, int nLimit) { return std::clamp(nValue, 0, nLimit); }

std::string_view Trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One section of a description file, found once for all its keys in the one reading of the file that serves the
// whole pass: a load asks for thousands of keys, and each call of the profile functions would look at the file on
// disk again. Keys read by the rules of a key read, into its buffer of kValueSize characters.
class CProfileSection {
public:
    CProfileSection(const win::ProfileFileView& file, LPCTSTR lpszSection)
        : m_file(file), m_section(file.FindSection(lpszSection))
    {
    }

    bool Exists() const { return static_cast<bool>(m_section); }
    // The key's value (empty when the section or the key is missing); its length.
    DWORD Get(LPCTSTR lpszKey, TCHAR (&value)[CModuleLibrary::kValueSize]) const
    {
        return m_file.GetString(m_section, lpszKey, _T(""), value, CModuleLibrary::kValueSize);
    }

private:
    const win::ProfileFileView& m_file;
    win::ProfileFileView::Section m_section;
};

// One value of a section, cut into its comma-separated fields, each trimmed. Read once for all its fields, it
// gives what reading the key once per field gives. The value stays in the line's own buffer: a load reads thousands
// of keys, most of them numbers, and a number is read where its field stands (the character after a field is a
// comma, a blank or the value's end, none of which continues a number).
class CFieldLine {
public:
    // A group entry's name, count and 32 members; fields beyond read as empty.
    static constexpr int kMaxFields = 2 + ModuleGroupEntry::kMembers;

    BOOL Read(const CProfileSection& section, LPCTSTR lpszKey)
    {
        const DWORD length = std::min<DWORD>(section.Get(lpszKey, m_value), CModuleLibrary::kValueSize - 1);
        m_value[length] = _T('\0');
        m_line = Trimmed(std::string_view(m_value, length));
        m_nFields = 0;
        std::string_view rest = m_line;
        while (m_nFields < kMaxFields) {
            const size_t comma = rest.find(',');
            m_fields[m_nFields++] = Trimmed(rest.substr(0, comma));
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        return !m_line.empty();
    }

    BOOL IsEmpty() const { return m_line.empty(); }
    CString Field(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nFields)
            return CString();
        return CString(m_fields[nIndex].data(), static_cast<int>(m_fields[nIndex].size()));
    }
    BOOL HasField(int nIndex) const { return nIndex >= 0 && nIndex < m_nFields && !m_fields[nIndex].empty(); }
    int Decimal(int nIndex) const { return HasField(nIndex) ? _ttoi(m_fields[nIndex].data()) : 0; }
    int Hex(int nIndex) const { return HasField(nIndex) ? CModuleLibrary::ParseHexValue(m_fields[nIndex].data()) : 0; }
    float Real(int nIndex) const
    {
        if (!HasField(nIndex))
            return 0.0f;
        // Out-of-range values would make the narrowing undefined.
        const double value = _ttof(m_fields[nIndex].data());
        if (value != value)
            return 0.0f;
        return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    }

private:
    TCHAR m_value[CModuleLibrary::kValueSize];
    std::string_view m_line;
    std::string_view m_fields[kMaxFields];
    int m_nFields = 0;
};

NumberedName Numbered(LPCTSTR lpszPrefix, int n) { return NumberedName(lpszPrefix, n); }

void ResetParam(ModuleParamDef& def)
{
    def.bLimited = 0;
    def.strName.Empty();
    def.nDataType = def.nField2 = def.nMax = def.nMin = def.nField7 = def.nField8 = 0;
    def.fMax = def.fMin = 0.0f;
    def.strInitial.Empty();
    for (CString& text : def.enumTexts)
        text.Empty();
    // Cleared in place: a new item per slot would make and drop three texts, for 32 slots of every parameter.
    for (ModuleUnionItem& item : def.unionItems) {
        item.strKey.Empty();
        item.strName.Empty();
        item.strText.Empty();
        item.nValueA = item.nValueB = 0;
    }
    def.record = CModuleParamRecord();
    def.record.nParamWordB = -1;
}

// A limit field: "*" anywhere means the parameter has no limits at all.
void ReadLimit(ModuleParamDef& def, const CFieldLine& line, int nIndex, bool bMaximum)
{
    if (line.Field(nIndex).Find(_T('*')) >= 0) {
        def.bLimited = 0;
        def.nMax = def.nMin = 0;
        def.fMax = def.fMin = 0.0f;
        return;
    }
    def.bLimited = 1;
    if (def.nDataType == kModuleTypeFloat)
        (bMaximum ? def.fMax : def.fMin) = line.Real(nIndex);
    else
        (bMaximum ? def.nMax : def.nMin) = line.Decimal(nIndex);
}

bool IsFile(const CString& strPath)
{
    const DWORD attributes = ::GetFileAttributes(strPath);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

CModuleLibrary::CModuleLibrary()
    : m_pDescription(std::make_unique<ModuleDescription>())
{
    Reset(*m_pDescription);
}

CModuleLibrary::~CModuleLibrary() = default;

void CModuleLibrary::LoadModule(ModuleDescription& desc, int nModuleId)
{
    Reset(desc);
    CString strFolder;
    if (!GetProgramFolder(strFolder))
        return;
    CString strPath;
    BuildMdsPath(strPath, strFolder, kLangEnglish, nModuleId);
    ParseMdsFile(desc, strPath);
    ApplyLanguageFile(desc, strFolder, GetUiLanguageId(), nModuleId);
}

int CModuleLibrary::ReadParamCount(int nModuleId)
{
    CString strFolder;
    if (!GetProgramFolder(strFolder))
        return 0;
    // The language file, where LoadModule reads one, gives the count over the English file's.
    CString strPath;
    const int language = GetUiLanguageId();
    if (language == kLangTraditional || language == kLangSimplified)
        BuildMdsPath(strPath, strFolder, language, nModuleId);
    if (strPath.IsEmpty() || !IsFile(strPath))
        BuildMdsPath(strPath, strFolder, kLangEnglish, nModuleId);
    return Clamp(static_cast<int>(::GetPrivateProfileInt(_T("ParamClass"), _T("MaxParamInst"), 0, strPath)),
                 ModuleDescription::kParams);
}

// Everything the loader may have written goes, the channel entries of every version included: a reused library
// must not show the previous module's channels.
void CModuleLibrary::Reset(ModuleDescription& desc)
{
    desc.strName.Empty();
    desc.nModuleId = 0;
    for (CModuleIoDescription& version : desc.versions) {
        std::fill(std::begin(version.nFields), std::end(version.nFields), 0);
        version.inputs.Clear();
        version.outputs.Clear();
    }
    desc.nVerNumber = desc.nMaxParamInst = desc.nMaxParamLength = desc.nMaxMDSInst = 0;
    desc.nMaxDevInst = desc.nMaxErrInst = desc.nMaxMSToDInst = 0;
    // Over 40,000 texts in all: only those a load wrote are reset.
    for (int i = 0; i < std::min(desc.nParamsFilled, ModuleDescription::kParams); ++i)
        ResetParam(desc.params[i]);
    desc.nParamsFilled = 0;
    for (ModuleParamGroup& group : desc.groups) {
        group.strLabel.Empty();
        for (int v = 0; v < group.nEntriesFilled; ++v) {
            ModuleGroupEntry& entry = group.entries[v];
            entry.strName.Empty();
            entry.nCount = 0;
            std::fill(std::begin(entry.members), std::end(entry.members), 0);
        }
        group.nEntriesFilled = 0;
    }
    for (ModuleInfoLine& line : desc.mdsInfo) {
        line.strKey.Empty();
        line.strFirst.Empty();
        line.strSecond.Empty();
    }
    for (ModuleDevInfo& line : desc.devInfo) {
        line.strText.Empty();
        line.nValueA = line.nValueB = 0;
        for (CString& text : line.texts)
            text.Empty();
    }
    for (CString(&pair)[2] : desc.reserved) {
        pair[0].Empty();
        pair[1].Empty();
    }
}

BOOL CModuleLibrary::GetProgramFolder(CString& strFolder)
{
    strFolder = CStationOperations::GetAppDir();
    return !strFolder.IsEmpty();
}

BOOL CModuleLibrary::LookupModuleName(CString& strName, const CString& strFolder, int nModuleId)
{
    CString strKey;
    strKey.Format(_T("0X%04X"), nModuleId);
    TCHAR buffer[kValueSize] {};
    ::GetPrivateProfileString(_T("Module"), strKey, _T(""), buffer, kValueSize,
        strFolder + _T("\\zrrtuconf\\Module\\Module_ID.ini"));
    strName = buffer;
    strName.Trim();
    return !strName.IsEmpty();
}

void CModuleLibrary::BuildMdsPath(CString& strPath, const CString& strFolder, int nLanguage, int nModuleId)
{
    strPath = strFolder;
    CString strName;
    if (!LookupModuleName(strName, strFolder, nModuleId))
        return;
    strPath += _T("\\zrrtuconf\\Module");
    if (nLanguage == kLangTraditional)
        strPath += _T("\\Language\\") + strName + _T("_CHT.txt");
    else if (nLanguage == kLangSimplified)
        strPath += _T("\\Language\\") + strName + _T("_CHS.txt");
    else
        strPath += _T("\\") + strName + _T(".mds");
}

BOOL CModuleLibrary::ReadProfileField(LPCTSTR lpszSection, LPCTSTR lpszKey, int nIndex, LPCTSTR lpszDefault,
    CString& strOut, int nSize, LPCTSTR lpszFile)
{
    strOut.Empty();
    TCHAR buffer[kValueSize] {};
    ::GetPrivateProfileString(lpszSection, lpszKey, lpszDefault ? lpszDefault : _T(""), buffer,
        static_cast<DWORD>(std::clamp(nSize, 1, kValueSize)), lpszFile);
    CString strValue(buffer);
    strValue.Trim();
    if (strValue.IsEmpty())
        return FALSE;
    return SplitField(strOut, strValue, nIndex);
}

BOOL CModuleLibrary::SplitField(CString& strOut, const CString& strValue, int nIndex)
{
    CString strRest = strValue + _T(",");
    strOut.Empty();
    for (int i = 0; i <= nIndex; ++i) {
        const int comma = strRest.Find(_T(','));
        if (comma < 0) {
            strOut.Empty();
            break;
        }
        strOut = strRest.Left(comma);
        strOut.Trim();
        strRest = strRest.Mid(comma + 1);
        strRest.Trim();
    }
    return !strOut.IsEmpty();
}

int CModuleLibrary::ParseHexValue(LPCTSTR lpszValue)
{
    // The bits of the value, so 0xFFFFFFFF reads as -1 rather than saturating.
    return static_cast<int>(_tcstoul(lpszValue, nullptr, 16));
}

int CModuleLibrary::ParseDataType(const CString& strType)
{
    CString s = strType;
    s.MakeUpper();
    const auto has = [&s](LPCTSTR sub) { return s.Find(sub) >= 0; };
    if (has(_T("S16")))
        return kModuleTypeS16;
    if (has(_T("U16")))
        return kModuleTypeU16;
    if (has(_T("S32")) || has(_T("SL32")))
        return kModuleTypeS32;
    if (has(_T("U32")) || has(_T("UL32")))
        return kModuleTypeU32;
    if (has(_T("FLTP32")) || has(_T("FLT32")))
        return kModuleTypeFloat;
    if (has(_T("U8")))
        return kModuleTypeU8;
    return kModuleTypeNone;
}

int CModuleLibrary::ParseGroupNumber(const CString& strGroup)
{
    if (strGroup.GetLength() < 6)
        return 0;
    const TCHAR last = strGroup[strGroup.GetLength() - 1];
    return last >= _T('0') && last <= _T('9') ? last - _T('0') : 0;
}

void CModuleLibrary::ParseMdsFile(ModuleDescription& desc, const CString& strPath)
{
    ParseSections(desc, strPath, false);
}

// A missing language file leaves the English description as it is.
void CModuleLibrary::ApplyLanguageFile(ModuleDescription& desc, const CString& strFolder, int nLanguage,
    int nModuleId)
{
    if (nLanguage != kLangTraditional && nLanguage != kLangSimplified)
        return;
    CString strPath;
    BuildMdsPath(strPath, strFolder, nLanguage, nModuleId);
    if (!IsFile(strPath))
        return;
    ParseSections(desc, strPath, true);
}

namespace {

// The pass of a description file: one reading of its file, and whether it is a language file over the English one.
struct CSectionPass {
    const win::ProfileFileView& file;
    bool bOverlay;
};

void ReadDevice(ModuleDescription& desc, const win::ProfileFileView& file)
{
    const CProfileSection section(file, _T("Device"));
    CFieldLine line;
    line.Read(section, _T("Module"));
    desc.strName = line.Field(0);
    line.Read(section, _T("ModuleID"));
    desc.nModuleId = line.Hex(0);

    const win::ProfileFileView::Section paramClass = file.FindSection(_T("ParamClass"));
    const auto count = [&file, paramClass](LPCTSTR key) { return static_cast<int>(file.GetInt(paramClass, key, 0)); };
    // The counts are stored within the arrays they count, so no reader can run past them.
    desc.nVerNumber = Clamp(count(_T("VerNumber")), ModuleDescription::kVersions);
    desc.nMaxParamInst = Clamp(count(_T("MaxParamInst")), ModuleDescription::kParams);
    desc.nMaxParamLength = count(_T("MaxParamLength"));
    desc.nMaxMDSInst = count(_T("MaxMDSInst"));
    desc.nMaxDevInst = count(_T("MaxDevInst"));
    desc.nMaxErrInst = count(_T("MaxErrInst"));
    desc.nMaxMSToDInst = count(_T("MaxMSToDInst"));
}

// The version lines; their numbers name the channel sections read last.
void ReadVersions(ModuleDescription& desc, const CSectionPass& pass, int* versionNumbers)
{
    const CProfileSection section(pass.file, _T("Version"));
    CFieldLine line;
    for (int i = 0; i < desc.nVerNumber; ++i) {
        line.Read(section, Numbered(_T("Version"), i + 1));
        int* fields = desc.versions[i].nFields;
        versionNumbers[i] = line.Decimal(0);
        fields[0] = line.Hex(0);
        fields[1] = CModuleLibrary::ParseGroupNumber(line.Field(1));
        const int last = pass.bOverlay ? kVersionFieldsOverlay : CModuleIoDescription::kFieldCount;
        for (int f = 2; f < last; ++f)
            fields[f] = line.Decimal(f);
        fields[CModuleIoDescription::kInputCountField] = Clamp(fields[CModuleIoDescription::kInputCountField],
            CModuleIoDescription::kEntries);
        fields[CModuleIoDescription::kOutputCountField] = Clamp(fields[CModuleIoDescription::kOutputCountField],
            CModuleIoDescription::kEntries);
    }
}

void ReadEnumTexts(ModuleParamDef& def, const CProfileSection& enumTexts, int n)
{
    CFieldLine texts;
    texts.Read(enumTexts, Numbered(_T("Param"), n));
    for (int t = 0; t < ModuleParamDef::kEnumTexts; ++t) {
        def.enumTexts[t] = texts.Field(t);
        if (def.enumTexts[t].IsEmpty())
            break;
    }
}

void ReadUnionItems(ModuleParamDef& def, const win::ProfileFileView& file, int n)
{
    const CProfileSection unionItems(file, Numbered(_T("UnionParam"), n));
    CFieldLine item;
    for (int v = 0; v < ModuleParamDef::kUnionItems; ++v) {
        const NumberedName key = Numbered(_T("UParam"), v + 1);
        if (!item.Read(unionItems, key))
            break;
        ModuleUnionItem& stored = def.unionItems[v];
        stored.strKey = key;
        stored.strName = item.Field(0);
        stored.strText = item.Field(1);
        stored.nValueA = item.Decimal(2);
        stored.nValueB = item.Decimal(3);
    }
}

void ReadParams(ModuleDescription& desc, const CSectionPass& pass)
{
    const CProfileSection section(pass.file, _T("Params"));
    const CProfileSection enumTexts(pass.file, _T("EnumPar"));
    CFieldLine line;
    desc.nParamsFilled = std::max(desc.nParamsFilled, desc.nMaxParamInst);
    for (int n = 1; n <= desc.nMaxParamInst; ++n) {
        ModuleParamDef& def = desc.params[n - 1];
        line.Read(section, Numbered(_T("Param"), n));
        def.strName = line.Field(0);
        if (!pass.bOverlay) {
            def.nDataType = CModuleLibrary::ParseDataType(line.Field(1));
            def.nField2 = line.Decimal(2);
            def.record.nFieldType = line.Decimal(3);
            ReadLimit(def, line, 4, true);
            ReadLimit(def, line, 5, false);
            def.strInitial = line.Field(6);
            def.nField7 = line.Hex(7);
            def.nField8 = line.Decimal(8);
        }
        if (def.record.nFieldType == 3)
            ReadEnumTexts(def, enumTexts, n);
        else if (def.record.nFieldType == 10)
            ReadUnionItems(def, pass.file, n);
    }
}

void ReadGroups(ModuleDescription& desc, const CSectionPass& pass)
{
    CFieldLine line;
    for (int g = 0; g < ModuleDescription::kGroups; ++g) {
        const CProfileSection section(pass.file, Numbered(_T("Groups"), g + 1));
        for (int v = 0; v < ModuleParamGroup::kEntries; ++v) {
            line.Read(section, Numbered(_T("Group"), v + 1));
            if (!line.HasField(0))
                break;
            ModuleParamGroup& group = desc.groups[g];
            group.nEntriesFilled = std::max(group.nEntriesFilled, v + 1);
            ModuleGroupEntry& entry = group.entries[v];
            entry.strName = line.Field(0);
            if (pass.bOverlay)
                continue;
            entry.nCount = Clamp(line.Decimal(1), ModuleGroupEntry::kMembers);
            for (int m = 0; m < entry.nCount; ++m)
                entry.members[m] = line.Decimal(2 + m);
        }
    }
}

void ReadInfoLines(ModuleDescription& desc, const win::ProfileFileView& file)
{
    const CProfileSection mdsInfo(file, _T("MDSInfo"));
    CFieldLine line;
    for (int n = 0; n < ModuleDescription::kInfoLines; ++n) {
        const NumberedName key = Numbered(_T("Info"), n + 1);
        if (!line.Read(mdsInfo, key))
            break;
        desc.mdsInfo[n].strKey = key;
        desc.mdsInfo[n].strFirst = line.Field(0);
        desc.mdsInfo[n].strSecond = line.Field(1);
    }
    const CProfileSection devInfo(file, _T("DevInfo"));
    for (int n = 0; n < ModuleDescription::kInfoLines; ++n) {
        if (!line.Read(devInfo, Numbered(_T("Info"), n + 1)))
            break;
        ModuleDevInfo& info = desc.devInfo[n];
        info.strText = line.Field(0);
        info.nValueA = line.Decimal(1);
        info.nValueB = line.Decimal(2);
        for (int t = 0; t < ModuleDevInfo::kTexts; ++t) {
            info.texts[t] = line.Field(kDevInfoFirstText + t);
            if (info.texts[t].IsEmpty())
                break;
        }
    }
}

void ReadChannelDescriptions(ModuleDescription& desc, const win::ProfileFileView& file, const int* versionNumbers)
{
    CFieldLine line;
    for (int k = 0; k < desc.nVerNumber; ++k) {
        CString suffix;
        suffix.Format(_T("%04d"), versionNumbers[k]);
        for (const bool input : { true, false }) {
            const CString prefix = input ? _T("InDescr") : _T("OutDescr");
            const CProfileSection section(file, prefix + suffix);
            auto& entries = input ? desc.versions[k].inputs : desc.versions[k].outputs;
            for (int u = 0; u < kChannelKeys; ++u) {
                // An empty line over an untouched entry changes nothing: most of the 64 stay without storage. A
                // missing section has only empty lines, so its keys need no look-up unless an entry has storage.
                if (!section.Exists() && !entries.HasStorage(u))
                    continue;
                if (!line.Read(section, Numbered(prefix, u + 1)) && !entries.HasStorage(u))
                    continue;
                ModuleIoChannelEntry& entry = entries[u];
                entry.strText = line.Field(0);
                entry.nKind = line.Decimal(1);
                entry.nWordOffset = line.Decimal(2);
                entry.nBitNumber = line.Decimal(3);
                entry.nSize = line.Decimal(4);
            }
        }
    }
}

} // namespace

void CModuleLibrary::ParseSections(ModuleDescription& desc, const CString& strPath, bool bOverlay)
{
    const win::ProfileFileView file(strPath);
    const CSectionPass pass { file, bOverlay };
    ReadDevice(desc, pass.file);
    int versionNumbers[ModuleDescription::kVersions] {};
    ReadVersions(desc, pass, versionNumbers);
    ReadParams(desc, pass);
    ReadGroups(desc, pass);
    ReadInfoLines(desc, pass.file);
    ReadChannelDescriptions(desc, pass.file, versionNumbers);
}
