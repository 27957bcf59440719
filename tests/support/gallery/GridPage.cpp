// The gallery's grid page (Shift+F5): a grid attached to a dialog's placeholder, with its panes laid out (they are empty
// until the grid paints its cells) and a strip for sheet tabs.
#include "support/gallery/GalleryPages.h"

#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "support/DialogTemplates.h"

#include "afx/Dialog.h"
#include "win/dialogtemplate.h"

#include <string>
#include <vector>

namespace {

constexpr int kPlaceholder = 100;

class GridPageGrid : public CGridWnd {
public:
    void OnSetup() override
    {
        SetSheetCount(2);
        SetColumnCount(4);
        SetRowCount(40);
        GetSettings()->m_nTabWidth = 120;
        for (int row = 0; row < 40; ++row) {
            const std::string name = "Parameter " + std::to_string(row + 1);
            SetCellText(0, row, name.c_str());
        }
    }
};

class GridPageDialog : public CDialog {
public:
    GridPageDialog(CWnd* owner)
    {
        win::DialogTemplate d = testsupport::Dialog(DS_CENTER, 260, 170,
            {
                testsupport::Item("Static", "", kPlaceholder, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 7, 7, 246, 136),
                testsupport::Item("Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 149, 149, 50, 14),
                testsupport::Item("Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 203, 149, 50, 14),
            });
        d.caption = "Grid";
        m_template = win::BuildDialogTemplate(d);
        InitModalIndirect(m_template.data(), owner);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_grid.AttachToDialogItem(kPlaceholder, this);
        return TRUE;
    }

private:
    std::vector<BYTE> m_template;
    GridPageGrid m_grid;
};

void Open(HWND owner)
{
    GridPageDialog dlg(CWnd::FromHandle(owner));
    dlg.DoModal();
}

const bool registered = gallery::RegisterPage({VK_F5, "grid: a grid attached to a dialog, its panes laid out", &Open, true});

} // namespace
