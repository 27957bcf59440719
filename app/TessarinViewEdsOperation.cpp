// Tools > EDS Operation: runs the view's EDS wizard; after a finish the Device List is rebuilt from the changed
// library. The wizard's work tables are thrown away after every run, finished or cancelled.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/MainFrame.h"
#include "devices/EdsReader.h"
#include "resources/resource.h"

namespace {

// The pages fill these while the user works; nothing in them outlives a run.
constexpr const char* kWorkTables[] = { "\\SYS\\changeIconTable.ini", "\\SYS\\deviceIconTable.ini",
    "\\SYS\\delDeviceTable.ini" };

} // namespace

void CTessarinView::OnToolsEdsOperation()
{
    m_edsWizard.SetWizardMode();
    if (m_edsWizard.DoModal() == ID_WIZFINISH) {
        if (auto* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd()))
            pFrame->RefreshDeviceCatalog();
    }
    // The canvas shows the icons of the changed library.
    Invalidate(TRUE);
    CEdsReader reader;
    const CString appDir = reader.GetAppDir();
    for (const char* table : kWorkTables) {
        // A table that was never written, or cannot be removed, is simply left.
        try {
            CFile::Remove(appDir + table);
        } catch (CFileException* e) {
            e->Delete();
        }
    }
}

void CTessarinView::OnNodeEdsOperation()
{
    if (!HasSelectedNode()) {
        AfxMessageBox(IDS_NO_NODE_SELECTED);
        return;
    }
    OnToolsEdsOperation();
}
