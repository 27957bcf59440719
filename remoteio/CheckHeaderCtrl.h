// The header of the Module Configuration list. Over the left end of "Mapping to Device" it carries a check box of
// its own for a bit-field parameter, whose rows are single bits without a mapping box: checking it maps the whole
// parameter within the module's word limit, unchecking it removes the mapping. Hidden for any other parameter and
// for DIO modules.
#pragma once

#include "afx/Button.h"
#include "afx/HeaderCtrl.h"

class CListCtrl;
class CParamListOwner;
class CModuleParamRecord;
class ModuleParamDef;

class CCheckHeaderCtrl : public CHeaderCtrl {
public:
    static constexpr UINT kCheckBoxId = 50456;
    static constexpr int kCheckBoxWidth = 15;

    CCheckHeaderCtrl() = default;
    ~CCheckHeaderCtrl() override;

    // Set by the dialog when it lists a parameter and by the list when a parameter row is selected.
    int m_nParamNumber = 0; // 1-based
    const ModuleParamDef* m_pDef = nullptr;
    CModuleParamRecord* m_pEntry = nullptr;
    CButton m_checkBox;

    void CreateCheckBox();
    void SetRowHeight(int nHeight);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Places the box over header item 0 for a bit field (field type 10) and shows it unless an item is fixed;
    // hides it for any other field type and for DIO modules.
    void PlaceCheckBox(int nFieldType);
    void UpdateCheckBox();
    // TRUE when an item of the parameter's bit field is fixed (its field 3 is 1).
    BOOL HasFixedItem() const;
    // Column 0 of every row of parameter n after a change of its mapping, then the Input and Output cells.
    void RefreshParameterRows(CListCtrl& list, const CModuleParamRecord& entry, int n);

protected:
    afx_msg void OnCheckBox();
    DECLARE_MESSAGE_MAP()

private:
    CParamListOwner* Dialog() const;
    int m_nRowHeight = 0;
};
