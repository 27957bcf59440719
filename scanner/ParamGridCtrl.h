// CParamGridCtrl: the grid of the Parameters Edit dialog. So far it holds the value texts, which the dialog and the
// grid both show: a raw value turned into its decimal, scaled or option text.
#pragma once

#include "afx/String.h"
#include "scanner/EdsParamEntry.h"
#include "win/wintypes.h"

class CParamGridCtrl {
public:
    // x with the given decimal places (more than 4 show 5), leading blanks dropped.
    static CString FormatDecimals(double x, BYTE decimals);
    // One of the entry's raw values (CEdsParamEntry::Which) as the user reads it, without units: scaled when the
    // descriptor says so ("0" when the divisor is 0), with the entry's decimal places.
    static CString FormatParamValue(const CEdsParamEntry& entry, int which);

    // The option texts of an [EnumPar] entry, one a line, each ended by "\n": a comma after a closing quote ends an
    // option, any other belongs to it; the ';' ends the last one.
    static CString SplitOptions(CString enumEntry);
    // Line n (from 0) of a list made by SplitOptions; "" when there is none.
    static CString GetOptionLine(CString list, int n);
    // The option that stands for raw: option k is the raw value minimum + k.
    static CString GetOptionText(const CEdsParamEntry& entry, CString list, int raw);
};
