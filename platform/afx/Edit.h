// CEdit: the framework's wrapper of the layer's "Edit" control; each member is one message of the control.
#pragma once

#include "afx/ControlWnd.h"
#include "win/controls.h"

// Holds no state of its own: text, selection, limit and modified flag live in the control, so the
// members need a created window to act on.
class CEdit : public CControlWnd<"Edit"> {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    // By the message's convention 0 and -1 select the whole text, and a start of -1 drops the
    // selection. The caret is scrolled into view unless bNoScroll is set.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE)
    {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
        if (!bNoScroll)
            SendMessage(EM_SCROLLCARET);
    }
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE)
    {
        // Start is the low word and end the high one: 0x00050002 selects from 2 to 5. Positions
        // above 65535 need the two-int overload.
        SetSel(static_cast<int>(dwSelection & 0xFFFF), static_cast<int>(dwSelection >> 16), bNoScroll);
    }
    void GetSel(int& nStartChar, int& nEndChar) const
    {
        DWORD start = 0;
        DWORD end = 0;
        // The control writes full 32-bit positions through the two pointers, so this form also
        // serves texts too long for the packed result of the other GetSel.
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        nStartChar = static_cast<int>(start);
        nEndChar = static_cast<int>(end);
    }
    DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
    }
    // Zero asks the control for its own largest limit, not for an empty field.
    void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
    void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly))); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    // The first WORD of lpszBuffer holds its size, as the message wants.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
    {
        // The size takes two characters of the buffer, so a smaller one cannot carry it.
        if (nMaxLength < 2)
            return 0;
        // Low byte first: 300 is 0x012C, stored as 0x2C and then 0x01. The control overwrites both
        // with text and adds no terminator, so callers must use the returned count.
        lpszBuffer[0] = static_cast<TCHAR>(nMaxLength & 0xFF);
        lpszBuffer[1] = static_cast<TCHAR>((nMaxLength >> 8) & 0xFF);
        return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
    }
    int LineIndex(int nLine = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine))); }
    // EM_LINELENGTH reads its argument as a character index, so for a given line pass the result
    // of LineIndex.
    int LineLength(int nLine = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine))); }
    int LineFromChar(int nIndex = -1) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex))); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    // The message takes the horizontal amount first, hence the swapped arguments.
    void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void Cut() { SendMessage(WM_CUT); }
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
};
