// The gallery's wizard-grids page (F10): the EDS wizard's five device grids filled with sample rows and icons
// of the program's icon library; the uninstall boxes tick by mouse and space bar, and a double click on an icon of the
// change-icon or folder grid opens "Select A Icon" and shows the icon chosen; "Find Device..." opens a page of the
// wizard's kind holding a filled uninstall grid, whose own button finds rows by part of the product name.
#include "support/gallery/GalleryPages.h"

#include "edswizard/EdsIconConfirmList.h"
#include "edswizard/EdsIconGrid.h"
#include "edswizard/EdsMultiIconGrid.h"
#include "edswizard/EdsUninstallConfirmList.h"
#include "edswizard/EdsUninstallGrid.h"
#include "edswizard/EdsWizardPage.h"
#include "edswizard/SelectIconDlg.h"
#include "resources/resource.h"

#include "support/DialogTemplates.h"

#include "afx/Dialog.h"
#include "afx/PropertySheet.h"
#include "win/dialogtemplate.h"

#include <string>
#include <vector>

namespace {

// Puts the EDS wizard's grid classes into two dialogs whose templates are built in memory rather
// than loaded from resources. WizardGridsDialog is the main one: its constructor lays out the
// items, and OnInitDialog attaches the five grids and fills them from these sample arrays. Double
// clicks come back through callbacks to Pick, and the "Find Device..." button runs a property
// sheet holding one FindHostPage. That page has a grid and rows of its own, so the two share only
// the sample texts.
const char* const kVendors[] = {"Alpha Controls", "Beta Motion", "Gamma Fluidics", "Delta Sensors"};
const char* const kProducts[] = {"Alpha VALVE 24V", "beta valve manifold", "Gamma drive", "Delta photo eye"};
const char* const kIcons[] = {"00000", "00003", "00007", "00012", "99999"};

// A wizard page of the gallery's own: a filled uninstall grid and the "Find Device..." button that searches it.
class FindHostPage : public CEdsWizardPage {
public:
    FindHostPage() : CEdsWizardPage(0, 0, 0)
    {
        std::vector<win::DialogItemTemplate> items;
        items.push_back(testsupport::Item("Static", "", IDC_EDS_UNINSTALL_GRID, WS_VISIBLE | SS_BLACKFRAME, 7, 7,
            292, 140));
        items.push_back(testsupport::Item("Button", "Find Device...", IDC_EDS_FIND_DEVICE, WS_VISIBLE | WS_TABSTOP,
            229, 153, 70, 14));
        win::DialogTemplate d = testsupport::Dialog(WS_CHILD, 306, 174, std::move(items));
        d.caption = "Find Device";
        m_template = win::BuildDialogTemplate(d);
        InitIndirect(m_template.data(), m_template.size());
        SetDeviceGrid(&m_grid, IDC_EDS_UNINSTALL_GRID);
        EnableFindDevice(1);
    }

    BOOL OnInitDialog() override
    {
        CEdsWizardPage::OnInitDialog();
        // Row texts repeat every 4 rows, so 24 rows hold each product six times: "Gamma drive" is
        // in rows 2, 6, 10, 14, 18 and 22, which gives a search several rows to find.
        const int rows = 24;
        m_grid.SetRowCount(rows);
        for (int row = 0; row < rows; ++row) {
            m_grid.SetRowTexts(row, kVendors[row % 4], kProducts[row % 4]);
            m_grid.SetRowCheckBox(row);
        }
        return TRUE;
    }

    // One page: Finish and Cancel close it.
    BOOL OnSetActive() override
    {
        // Called first so that the button choice below has the last word; its result is passed on
        // unchanged.
        const BOOL result = CEdsWizardPage::OnSetActive();
        SetWizardButtons(PSWIZB_FINISH);
        ShowBackButton(FALSE);
        return result;
    }

private:
    // A member because InitIndirect is given a pointer to these bytes: they stay valid as long as
    // the page.
    std::vector<BYTE> m_template;
    CEdsUninstallGrid m_grid;
};

class WizardGridsDialog : public CDialog {
public:
    explicit WizardGridsDialog(CWnd* owner)
    {
        std::vector<win::DialogItemTemplate> items;
        // Dialog units, in two columns. Both end at y 234 (124 + 110 on the left, 182 + 52 on the
        // right) and the right one at x 607 (307 + 300), so the 614 x 262 dialog keeps a margin of
        // 7 there and below the buttons, which end at 241 + 14.
        const struct {
            int id;
            short x, y, cx, cy;
        } places[] = {{IDC_EDS_ICON_GRID, 7, 7, 292, 110}, {IDC_EDS_MULTI_ICON_GRID, 307, 7, 300, 110},
            {IDC_EDS_UNINSTALL_GRID, 7, 124, 292, 110}, {IDC_EDS_ICON_CONFIRM_LIST, 307, 124, 300, 52},
            {IDC_EDS_UNINSTALL_LIST, 307, 182, 300, 52}};
        for (const auto& p : places)
            items.push_back(testsupport::Item("Static", "", p.id, WS_VISIBLE | SS_BLACKFRAME, p.x, p.y, p.cx, p.cy));
        items.push_back(testsupport::Item("Button", "Find Device...", kFindHost, WS_VISIBLE | WS_TABSTOP, 487, 241,
            64, 14));
        // IDCANCEL lets CDialog's own cancel handling close the dialog, so OnCommand needs no case
        // for it.
        items.push_back(testsupport::Item("Button", "Close", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 557, 241, 50, 14));
        win::DialogTemplate d = testsupport::Dialog(DS_CENTER, 614, 262, std::move(items));
        d.caption = "Wizard grids";
        m_template = win::BuildDialogTemplate(d);
        InitModalIndirect(m_template.data(), owner);
        m_icon.m_onIconDoubleClick = [this](int row) { Pick(m_icon, row); };
        m_multiIcon.m_onIconDoubleClick = [this](int row) { Pick(m_multiIcon, row); };
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        const struct {
            CEdsDeviceGrid* grid;
            UINT id;
        } grids[] = {{&m_icon, IDC_EDS_ICON_GRID}, {&m_multiIcon, IDC_EDS_MULTI_ICON_GRID},
            {&m_uninstall, IDC_EDS_UNINSTALL_GRID}, {&m_iconConfirm, IDC_EDS_ICON_CONFIRM_LIST},
            {&m_uninstallConfirm, IDC_EDS_UNINSTALL_LIST}};
        for (const auto& g : grids) {
            g.grid->AttachToDialogItem(g.id, this);
            // The two confirm lists get 4 rows without icons, the other grids 12 with them. Texts
            // repeat every 4 rows and icons every 5, so row 4 pairs the first vendor with the
            // fifth icon, "99999".
            const bool icons = g.grid != &m_iconConfirm && g.grid != &m_uninstallConfirm;
            const int rows = icons ? 12 : 4;
            g.grid->SetRowCount(rows);
            for (int row = 0; row < rows; ++row) {
                g.grid->SetRowTexts(row, kVendors[row % 4], kProducts[row % 4]);
                if (icons)
                    g.grid->SetRowIconFile(row, IconLibraryFolder() + "\\" + kIcons[row % 5] + ".ICO");
            }
        }
        for (int row = 0; row < m_uninstall.GetRowCount(); ++row)
            m_uninstall.SetRowCheckBox(row);
        return TRUE;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kFindHost && HIWORD(wParam) == BN_CLICKED) {
            // Both objects can be locals because DoModal returns only after the sheet has closed;
            // page is declared first so that it outlives sheet.
            FindHostPage page;
            CPropertySheet sheet("Find Device", this);
            sheet.AddPage(&page);
            sheet.SetWizardMode();
            sheet.DoModal();
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

private:
    static constexpr int kFindHost = 100;

    void Pick(CEdsDeviceGrid& grid, int row)
    {
        CSelectIconDlg picker;
        // Cancelling the picker leaves the row's icon as it was.
        if (picker.DoModal() == IDOK)
            grid.SetRowIconFile(row, picker.m_strIconPath);
    }

    std::vector<BYTE> m_template;
    CEdsIconGrid m_icon;
    CEdsMultiIconGrid m_multiIcon;
    CEdsUninstallGrid m_uninstall;
    CEdsIconConfirmList m_iconConfirm;
    CEdsUninstallConfirmList m_uninstallConfirm;
};

// Blocks until the dialog is closed, so the dialog can be a local.
void Open(HWND owner)
{
    WizardGridsDialog dialog(CWnd::FromHandle(owner));
    dialog.DoModal();
}

const bool registered = gallery::RegisterPage(
    {VK_F10, "F10 wizard grids: the EDS wizard's device grids, uninstall boxes and the icon picker", &Open});

} // namespace
