// What every child window of a grid knows: the grid and the current sheet's settings, which the grid replaces when
// the sheet changes.
#pragma once

class CGridSettings;
class CGridWnd;

class CGridPaneLink {
public:
    void SetGrid(CGridWnd* pGrid, CGridSettings* pSettings)
    {
        m_pGrid = pGrid;
        m_pSettings = pSettings;
    }
    void SetSettings(CGridSettings* pSettings) { m_pSettings = pSettings; }
    CGridSettings* GetSettings() const { return m_pSettings; }

protected:
    CGridWnd* m_pGrid = nullptr;
    CGridSettings* m_pSettings = nullptr;
};
