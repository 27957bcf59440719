// CEdsReader: the reader of the line-oriented text files of the program: EDS files, the ini-style catalogue tables
// and the RTU description files. It holds no state: construct one where needed, call, let it go. Each call sees
// what is on disk now (the shared read cache behind it is checked against the file at every call).
//
// A file that cannot be opened shows the framework's file-error box (see CEdsErrorScope for how a caller limits
// those to one per user action) and gives the method's empty result.
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

class CEdsReader {
public:
    CEdsReader() = default;
    virtual ~CEdsReader() = default;

    // Character rules (EdsReaderText.cpp).
    BOOL IsCommentLine(CString line);
    CString StripBlanks(CString text);
    CString TrimToken(CString text);
    CString StripToSemicolon(CString text);

    // [Device] values and ini values.
    CString GetDeviceValue(const CString& file, const CString& keyword);
    CString GetIniValue(CString section, CString file, CString key);

    // Numbers: 32-bit, wrapping modulo 2^32.
    int ParseNumber(CString text);
    int ParseIniNumber(CString text);
    int ParseHex(CString text);
    int HexDigitValue(TCHAR c);

    // The program folder, without a trailing backslash.
    CString GetAppDir();
    int CountFiles(CString folder, CString suffix);
    BOOL IsEdsInstalled(CString name);
    void DeleteLinesContaining(CString file, CString text);

    // Entries, [IO_Info] and [Params] (EdsReaderEntries.cpp).
    CString GetEntry(const CString& file, const CString& keyword);
    CString GetEntryField(const CString& file, const CString& keyword, int index);
    CString GetIoInfoValue(const CString& file, const CString& keyword);
    // [IO_Info] Default: the connections a device starts with, one bit each.
    enum DefaultConnection { kDefaultPoll = 1, kDefaultStrobe = 2, kDefaultCos = 4, kDefaultCyclic = 8 };
    int GetDefaultConnections(const CString& file);
    int GetConnectionEntryNames(const CString& file, const CString& connection, CString& inputName, CString& outputName);
    int GetIoEntrySize(const CString& file, const CString& entryName);
    int GetParamDescriptor(const CString& text);
    void GetParamScaling(const CString& text, int& multiplier, int& divisor, int& base, int& offset);
    void GetParamScalingLinks(const CString& text, int& multiplierLink, int& divisorLink, int& baseLink, int& offsetLink);
    int GetParamPrecision(const CString& text);

    // Identity key and icon table (EdsReaderCatalog.cpp).
    CString MakeIdentityKey(const CString& file);
    CString GetIconConfigEntry(CString path, CString key);
    int SetIconConfigEntry(CString path, CString key, CString number);
    // The icon table's rule, for every reader of the table: a line whose first 20 characters are the key gives the
    // (up to) five characters from column 25 as its icon number.
    static BOOL MatchIconConfigLine(const CString& line, const CString& key, CString& number);

    static constexpr int kIdentityKeyLength = 20;
    static constexpr int kIconNumberLength = 5;

    CEdsReader(const CEdsReader&) = delete;
    CEdsReader& operator=(const CEdsReader&) = delete;
};
