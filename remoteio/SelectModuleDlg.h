// The Select Module dialog: the rack type or the module for the station editor's selection. On OK it has applied the
// choice to the editor's station itself: a rack type through the editor's new-type member and its rack-type change,
// a module into the selected record. It keeps the station within 8 racks and 68 module slots.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

class CRemoteIoConfigDlg;

class CSelectModuleDlg : public CDialog {
public:
    enum { IDD = IDD_SELECT_MODULE };
    enum ChoiceKind { kNoChoice = 0, kRackChoice = 1, kModuleChoice = 2 };

    explicit CSelectModuleDlg(CRemoteIoConfigDlg* pEditor);

    // The choice OK applies: a rack type (0-3) for a rack selection or a new rack, a module identifier for a slot.
    void ChooseRack(int nType);
    void ChooseModule(int nModuleId);
    // Applies the choice to the editor's station; FALSE, with nothing changed, when the choice does not fit the
    // selection or the station (a ninth rack, more than 68 slots, the serial module on an extension rack) or the
    // user cancelled a question on the way.
    BOOL ApplyChoice();

    int m_nChoiceKind = kNoChoice;
    int m_nChoice = 0;

protected:
    void OnOK() override;

private:
    CRemoteIoConfigDlg* m_pEditor;
};
