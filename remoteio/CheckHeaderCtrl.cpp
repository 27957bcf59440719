/*
 * Draws the header's text and runs a check box, a child window over item 0, that switches the
 * mapping of the parameter in m_pEntry. CreateCheckBox has to run first, since placing does
 * nothing without the window. UpdateCheckBox carries the entry's state to the box; OnCheckBox
 * carries a click back to the entry and then rewrites the list's rows. The module and its
 * description are asked of the list's owner each time, not kept here.
 */
#include "afx/afx.h"

#include "remoteio/CheckHeaderCtrl.h"

#include "afx/Dc.h"
#include "remoteio/EditableListCtrl.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/ParamListOwner.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CCheckHeaderCtrl, CHeaderCtrl)
    ON_WM_MEASUREITEM_REFLECT()
    ON_BN_CLICKED(CCheckHeaderCtrl::kCheckBoxId, &CCheckHeaderCtrl::OnCheckBox)
END_MESSAGE_MAP()

CCheckHeaderCtrl::~CCheckHeaderCtrl()
{
    if (m_checkBox.GetSafeHwnd() != nullptr)
        m_checkBox.DestroyWindow();
}

// Goes from the header to its list, then to the list's owner, or its parent if it has none. The
// result is null when that window is not a CParamListOwner, so callers must test it.
CParamListOwner* CCheckHeaderCtrl::Dialog() const
{
    CWnd* pList = GetParent();
    if (pList == nullptr)
        return nullptr;
    CWnd* pOwner = pList->GetOwner();
    if (pOwner == nullptr)
        pOwner = pList->GetParent();
    return dynamic_cast<CParamListOwner*>(pOwner);
}

// May be called again: an existing box is kept and only its font renewed. It starts with no size;
// PlaceCheckBox gives it one.
void CCheckHeaderCtrl::CreateCheckBox()
{
    if (m_checkBox.GetSafeHwnd() == nullptr)
        m_checkBox.Create("", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(0, 0, 0, 0), this, kCheckBoxId);
    m_checkBox.SetFont(GetFont(), TRUE);
}

void CCheckHeaderCtrl::SetRowHeight(int nHeight)
{
    m_nRowHeight = nHeight;
    ownerdrawnlist::RemeasureRows(*this);
}

void CCheckHeaderCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nRowHeight);
}

BOOL CCheckHeaderCtrl::HasFixedItem() const
{
    const CParamListOwner* pDlg = Dialog();
    // The number counts from 1 and the array from 0, so 0 or a number past kParams must stop here.
    if (pDlg == nullptr || m_nParamNumber < 1 || m_nParamNumber > ModuleDescription::kParams)
        return FALSE;
    const ModuleParamDef& def = pDlg->GetListedDescription().params[m_nParamNumber - 1];
    for (const ModuleUnionItem& item : def.unionItems)
        if (item.nValueB == 1)
            return TRUE;
    return FALSE;
}

void CCheckHeaderCtrl::PlaceCheckBox(int nFieldType)
{
    CParamListOwner* pDlg = Dialog();
    if (m_checkBox.GetSafeHwnd() == nullptr || pDlg == nullptr)
        return;
    // Comes before the field type, because a digital module hides the box whatever the field is.
    if (CEditableListCtrl::IsDigitalModule(pDlg->GetListedModule())) {
        m_checkBox.ShowWindow(SW_HIDE);
        return;
    }
    if (nFieldType == CEditableListCtrl::kBitField) {
        CRect rc;
        GetItemRect(0, &rc);
        rc.right = rc.left + kCheckBoxWidth;
        m_checkBox.MoveWindow(&rc, TRUE);
        m_checkBox.ShowWindow(HasFixedItem() ? SW_HIDE : SW_SHOW);
    } else {
        m_checkBox.ShowWindow(SW_HIDE);
    }
    m_checkBox.Invalidate(TRUE);
}

void CCheckHeaderCtrl::UpdateCheckBox()
{
    if (m_pEntry == nullptr)
        return;
    PlaceCheckBox(m_pEntry->nFieldType);
    if (m_checkBox.GetSafeHwnd() != nullptr)
        m_checkBox.SetCheck(m_pEntry->bMapping ? BST_CHECKED : BST_UNCHECKED);
}

void CCheckHeaderCtrl::OnCheckBox()
{
    CParamListOwner* pDlg = Dialog();
    auto* pList = dynamic_cast<CEditableListCtrl*>(GetParent());
    if (pDlg == nullptr || pList == nullptr || m_pEntry == nullptr)
        return;
    // A BS_CHECKBOX button does not change its own mark when clicked, so GetCheck still gives the
    // state before the click. A checked box therefore means the mapping is to be removed.
    if (m_checkBox.GetCheck() == BST_CHECKED) {
        m_checkBox.SetCheck(BST_UNCHECKED);
        m_pEntry->bMapping = 0;
    } else {
        // A refusal leaves both the box and the entry unchanged.
        if (!pList->MayMap(m_nParamNumber))
            return;
        m_checkBox.SetCheck(BST_CHECKED);
        m_pEntry->bMapping = 1;
    }
    RefreshParameterRows(*pList, *m_pEntry, m_nParamNumber);
}

void CCheckHeaderCtrl::RefreshParameterRows(CListCtrl& list, const CModuleParamRecord& entry, int n)
{
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const CString index = list.GetItemText(row, 1);
        // A parameter can fill several rows; those with its number in column 1 are marked, and
        // rows without a number are passed over.
        if (!index.IsEmpty() && std::atoi(index) == n)
            list.SetItemText(row, 0, entry.bMapping ? "*" : "");
    }
    if (CParamListOwner* pDlg = Dialog())
        pDlg->ShowEntryMappings(list);
}

void CCheckHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Zeroed and one byte longer than the limit given to GetItem, so the text is terminated even
    // if nothing is filled in.
    char text[257] {};
    HDITEM item {};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    GetItem(0, &item);
    CRect rc;
    GetItemRect(0, &rc);
    rc.bottom -= 1;
    const BOOL boxShown = m_checkBox.GetSafeHwnd() != nullptr && m_checkBox.IsWindowVisible();
    rc.left += boxShown ? 5 : 20;
    const HDC dc = lpDrawItemStruct->hDC;
    const int saved = ::SaveDC(dc);
    ::DrawText(dc, text, -1, &rc, DT_SINGLELINE | DT_VCENTER);
    ::RestoreDC(dc, saved);
}
