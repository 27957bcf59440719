/*
 * Fills numbered inserts into format texts, loads strings by id and cuts pieces out of
 * separator-joined text. The AfxFormatString forms by id load the text first and then share the
 * one parser that works on a plain format string.
 */
#include "afx/AfxFormat.h"

#include <cstdio>
#include <cstring>

void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString)
{
    // Built apart from rString, so the format or an insert may point into rString itself.
    CString out;
    for (LPCTSTR p = lpszFormat ? lpszFormat : ""; *p != '\0'; ++p) {
        const char next = p[1];
        const bool digit = next >= '0' && next <= '9';
        // A percent sign before anything else is copied alone and the next character is looked at
        // afresh: "%%1" gives a percent sign followed by insert 1.
        if (*p != '%' || !(digit || (next >= 'A' && next <= 'Z'))) {
            out += *p;
            continue;
        }
        // "%1" gives 0, "%9" gives 8, "%A" gives 9 and "%Z" gives 34; "%0" gives -1, which the
        // range check turns into a question mark.
        const int index = digit ? next - '1' : 9 + (next - 'A');
        ++p;
        if (index < 0 || index >= nString || rglpsz == nullptr)
            out += '?';
        else if (rglpsz[index] != nullptr)
            out += rglpsz[index];
    }
    rString = out;
}

void AfxFormatStrings(CString& rString, UINT nIDS, LPCTSTR const* rglpsz, int nString)
{
    CString format;
    if (!format.LoadString(nIDS)) {
        std::fprintf(stderr, "AfxFormatStrings: no string %u\n", nIDS);
        rString.Empty();
        return;
    }
    AfxFormatStrings(rString, format, rglpsz, nString);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) { AfxFormatStrings(rString, nIDS, &lpsz1, 1); }

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    const LPCTSTR strings[2] = { lpsz1, lpsz2 };
    AfxFormatStrings(rString, nIDS, strings, 2);
}

BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep)
{
    rString.Empty();
    if (lpszFullString == nullptr || iSubString < 0)
        return FALSE;
    LPCTSTR piece = lpszFullString;
    for (; iSubString > 0; --iSubString) {
        piece = std::strchr(piece, chSep);
        // Searching for '\0' would find the terminator, and stepping past it would leave the
        // string, so that separator offers piece 0 only.
        if (piece == nullptr || chSep == '\0')
            return FALSE;
        ++piece;
    }
    LPCTSTR end = chSep == '\0' ? nullptr : std::strchr(piece, chSep);
    // The last piece has no separator behind it and runs to the end of the text; an empty text
    // still has an empty piece 0.
    rString = CString(piece, end ? static_cast<int>(end - piece) : static_cast<int>(std::strlen(piece)));
    return TRUE;
}

CString AfxLoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

CString AfxLoadText(UINT nID, LPCTSTR lpszDefault)
{
    CString text;
    return text.LoadString(nID) ? text : CString(lpszDefault);
}

CString AfxDecimalText(int nValue)
{
    CString text;
    text.Format("%d", nValue);
    return text;
}
