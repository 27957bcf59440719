// CGridMaskedEdit: the in-cell editor that takes only what fits a cell's edit mask (id 124). Each mask character is
// one position: "09#L?Aa&C" are input classes, a backslash makes the next character a literal, anything else is a
// literal the editor types by itself.
#pragma once

#include "grid/GridEdit.h"

#include "afx/String.h"

class CGridMaskedEdit : public CGridEdit {
public:
    // Null or empty: no mask, every character allowed.
    void SetMask(LPCTSTR pszMask);
    // Whether a typed character may go in at the caret; types the literals in front of it.
    bool CheckChar(UINT ch);
    // The text rewritten against the mask: literals put in, characters that fit no position dropped.
    CString Reformat(const CString& text) const;
    const CString& GetClassTemplate() const { return m_classTemplate; }
    const CString& GetLiteralTemplate() const { return m_literalTemplate; }
    // Whether a character fits an input class.
    static bool Fits(char maskChar, UINT ch);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    int m_bInserting = 0;
    int m_bMaskActive = 0;
    CString m_strMask;
    CString m_classTemplate;
    CString m_literalTemplate;
};
