// The framework's text helpers: %1..%9 inserts in string-table texts, texts loaded by id, numbers as text, and pieces
// of separator-joined strings.
#pragma once

#include "afx/String.h"

// Replaces "%1".."%9" (and "%A".."%Z" as the 10th to 35th) with the given strings; an insert beyond the strings
// given (or "%0") becomes "?"; everything else, "%%" included, is copied as it stands.
void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString);
// The same on string nIDS; a missing string leaves rString empty and logs a line.
void AfxFormatStrings(CString& rString, UINT nIDS, LPCTSTR const* rglpsz, int nString);
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);

// String nID of the string table; "" when the table has none.
CString AfxLoadText(UINT nID);
// String nID, or lpszDefault when the table has none (a text that must show even without the program's table).
CString AfxLoadText(UINT nID, LPCTSTR lpszDefault);
// nValue in decimal, as "%d" writes it.
CString AfxDecimalText(int nValue);

// Piece iSubString (from 0) of lpszFullString split at chSep; FALSE, with rString empty, when there is no such
// piece.
BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep = '\n');
