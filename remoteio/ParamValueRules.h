// The rules of the values typed into the Module Configuration list's editors: decimal, float, binary, octal and
// hexadecimal digits, an address with its mask, a date and a time. Each commit gives the text stored in the
// parameter's entry and the text shown in its cell, or the message that refuses it. No window is involved, so the
// rules are tested as a table.
#pragma once

#include "afx/afx.h"

class ModuleParamDef;

class CParamValueRules {
public:
    // The stored and shown forms of a value; FALSE with the message id (and its extra text) when it is refused.
    struct Commit {
        BOOL bOk = FALSE;
        CString strStored;
        CString strShown;
        UINT nMessage = 0;
        CString strExtra; // appended to the message
    };
    static Commit Accepted(const CString& stored, const CString& shown);
    static Commit Refused(UINT nMessage, const CString& extra = CString());

    // Decimal digits (a leading "-" for the signed types) within the type's range and the definition's limits;
    // stored as lower-case hexadecimal.
    static Commit CommitDecimal(const CString& text, int nDataType, const ModuleParamDef& def);
    // A decimal float within the definition's limits; stored as the hexadecimal of its bit pattern.
    static Commit CommitFloat(const CString& text, const ModuleParamDef& def);
    // Digits of field type 11 (binary), 12 (octal) or 13 (hexadecimal) that fit the data type.
    static Commit CommitDigits(const CString& text, int nDataType, int nFieldType);
    // "address:mask" with a decimal mask of at most 255.
    static Commit CommitAddress(const CString& address, const CString& mask);

    // "yyyy/MM/dd" and "HH/mm/ss" as a picker's time; FALSE for a text no picker could show.
    static BOOL ParseDateText(const CString& text, SYSTEMTIME& st);
    static BOOL ParseTimeText(const CString& text, SYSTEMTIME& st);
    // The parts of a stored "address:mask"; empty without the colon.
    static CString GetAddressPart(const CString& text);
    static CString GetMaskPart(const CString& text);
    static CString ComposeAddressText(const CString& address, const CString& mask);

    // The forms an editor shows of a stored hexadecimal value: decimal (signed for the signed types) and binary.
    static unsigned long long ReadStoredHex(const CString& text);
    static CString FormatDecimal(unsigned long long value, int nDataType);
    static CString FormatBinary(unsigned long long value);
};
