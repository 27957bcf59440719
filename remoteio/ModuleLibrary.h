// The description of one remote-I/O module type, loaded from the "\zrrtuconf\" files below the program folder:
// versions with their channels, parameters with limits, enumerations and unions, parameter groups and
// information lines, all in fixed arrays.
#pragma once

#include "afx/afx.h"
#include "model/IoModuleRecord.h"

#include <memory>

// The data type of a parameter, from the type name of its line.
enum ModuleDataType : int {
    kModuleTypeNone = 0,
    kModuleTypeU8 = 1,
    kModuleTypeS16 = 2,
    kModuleTypeU16 = 3,
    kModuleTypeS32 = 4,
    kModuleTypeU32 = 5,
    kModuleTypeFloat = 6,
};

// A channel line of a version: kind, word offset, bit number, size and comment, as a placed module keeps it.
using ModuleIoChannelEntry = CModuleListEntry;

class ModuleUnionItem {
public:
    CString strKey; // "UParam" + its number
    CString strName;
    CString strText;
    int nValueA {};
    int nValueB {};
};

class ModuleParamDef {
public:
    static constexpr int kEnumTexts = 15;
    static constexpr int kUnionItems = 32;

    // As the library's reset leaves it, so that a parameter no load wrote needs no reset.
    ModuleParamDef() { record.nParamWordB = -1; }

    BYTE bLimited {}; // 0 when the maximum or the minimum is "*"
    CString strName;
    int nDataType {}; // ModuleDataType
    int nField2 {};
    int nMax {};
    int nMin {};
    float fMax {}; // the limits of a float parameter
    float fMin {};
    CString strInitial;
    int nField7 {};
    int nField8 {};
    CString enumTexts[kEnumTexts];
    ModuleUnionItem unionItems[kUnionItems];
    CModuleParamRecord record; // the parameter as a placed module keeps it
};

class ModuleGroupEntry {
public:
    static constexpr int kMembers = 32;

    CString strName;
    int nCount {};
    int members[kMembers] {}; // parameter numbers, from 1
};

class ModuleParamGroup {
public:
    static constexpr int kEntries = 255;

    CString strLabel;
    ModuleGroupEntry entries[kEntries];
    // How many entries from the first the loader has filled since the last reset: a reset clears only those, as
    // the groups alone are over a megabyte.
    int nEntriesFilled {};
};

class ModuleInfoLine {
public:
    CString strKey; // "Info" + its number
    CString strFirst;
    CString strSecond;
};

class ModuleDevInfo {
public:
    static constexpr int kTexts = 15;

    CString strText;
    int nValueA {};
    int nValueB {};
    CString texts[kTexts];
};

// Well over a megabyte: held on the heap by its library, never copied.
class ModuleDescription {
public:
    static constexpr int kVersions = 15;
    static constexpr int kParams = 255;
    static constexpr int kGroups = 32;
    static constexpr int kInfoLines = 15;
    static constexpr int kReserved = 64;

    ModuleDescription() = default;
    ModuleDescription(const ModuleDescription&) = delete;
    ModuleDescription& operator=(const ModuleDescription&) = delete;

    CString strName;
    int nModuleId {};
    CModuleIoDescription versions[kVersions];
    int nVerNumber {};
    int nMaxParamInst {};
    int nMaxParamLength {};
    int nMaxMDSInst {};
    int nMaxDevInst {};
    int nMaxErrInst {};
    int nMaxMSToDInst {};
    ModuleParamDef params[kParams];
    int nParamsFilled {}; // the parameters a load may have written since the last reset, from the first
    ModuleParamGroup groups[kGroups];
    ModuleInfoLine mdsInfo[kInfoLines];
    ModuleDevInfo devInfo[kInfoLines];
    CString reserved[kReserved][2];
};

class CModuleLibrary {
public:
    static constexpr int kValueSize = 255;
    static constexpr WORD kLangEnglish = 1033;
    static constexpr WORD kLangTraditional = 1028;
    static constexpr WORD kLangSimplified = 2052;

    CModuleLibrary();
    virtual ~CModuleLibrary();
    CModuleLibrary(const CModuleLibrary&) = delete;
    CModuleLibrary& operator=(const CModuleLibrary&) = delete;

    ModuleDescription& GetDescription() { return *m_pDescription; }
    const ModuleDescription& GetDescription() const { return *m_pDescription; }

    // Into the library's own description.
    void LoadModule(int nModuleId) { LoadModule(*m_pDescription, nModuleId); }
    void LoadModule(ModuleDescription& desc, int nModuleId);
    void Reset(ModuleDescription& desc);
    // The parameter count LoadModule would give the module, read without building its description.
    static int ReadParamCount(int nModuleId);

    static BOOL GetProgramFolder(CString& strFolder);
    static BOOL LookupModuleName(CString& strName, const CString& strFolder, int nModuleId);
    static void BuildMdsPath(CString& strPath, const CString& strFolder, int nLanguage, int nModuleId);
    static BOOL ReadProfileField(LPCTSTR lpszSection, LPCTSTR lpszKey, int nIndex, LPCTSTR lpszDefault,
        CString& strOut, int nSize, LPCTSTR lpszFile);
    static BOOL SplitField(CString& strOut, const CString& strValue, int nIndex);
    static int ParseHexValue(LPCTSTR lpszValue);
    // The data type code of a type name.
    static int ParseDataType(const CString& strType);
    // The group number of a version's field 1: its last character when the text has at least 6.
    static int ParseGroupNumber(const CString& strGroup);

    void ParseMdsFile(ModuleDescription& desc, const CString& strPath);
    void ApplyLanguageFile(ModuleDescription& desc, const CString& strFolder, int nLanguage, int nModuleId);

private:
    // Both passes read the same sections; the language pass keeps what only the English file gives.
    void ParseSections(ModuleDescription& desc, const CString& strPath, bool bOverlay);

    std::unique_ptr<ModuleDescription> m_pDescription;
};
