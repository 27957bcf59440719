/*
 * Answers one index-based query from the toolbar customise dialog out of a plain array of command
 * ids: the index is checked first, then the button is filled in, then the text is copied into the
 * dialog's buffer if it gave one.
 */
#include "afx/afx.h"

#include "uikit/toolbars/CustomizeButtonInfo.h"

#include "afx/String.h"
#include "win/crt.h"

#include <cstring>

BOOL AnswerCustomizeButtonInfo(NMTOOLBAR* pInfo, const UINT* pCommands, int nCount, INT_PTR iString)
{
    const int n = pInfo != nullptr ? pInfo->iItem : -1;
    if (n < 0 || n >= nCount || pCommands == nullptr)
        return FALSE;
    const UINT nID = pCommands[n];
    TBBUTTON& b = pInfo->tbButton;
    b = TBBUTTON {};
    b.iBitmap = n;
    b.idCommand = static_cast<int>(nID);
    b.fsState = TBSTATE_ENABLED;
    b.iString = iString;
    if (pInfo->pszText != nullptr && pInfo->cchText > 0) {
        CString full;
        const int newline = full.LoadString(nID) ? full.Find('\n') : -1;
        const CString text = newline >= 0 ? full.Mid(newline + 1) : CString("???");
        // At most cchText - 1 bytes, never half a character.
        const char* src = text;
        const char* end = src;
        // Stepping with CharNext keeps both bytes of a double-byte character together. With
        // cchText 4, two such characters give ends 2 and 4; 4 exceeds 3, so 2 bytes are copied and
        // the terminator follows.
        for (const char* next = end; *end != '\0'; end = next) {
            next = ::CharNext(end);
            if (next - src > pInfo->cchText - 1)
                break;
        }
        const auto length = static_cast<size_t>(end - src);
        std::memcpy(pInfo->pszText, src, length);
        pInfo->pszText[length] = '\0';
    }
    return TRUE;
}
