// The kit's controls that nothing in the program creates: the flag colour control's background, and the Serial
// Port Setting dialog's selections stored as values.
#include "appcontrols/FlagColorCtrl.h"
#include "appcontrols/SerialPortSettingDlg.h"

#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include "afx/WinApp.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::DialogScript;

namespace {

// Goes from white to red and back to white, so clearing the flag is shown to repaint as well as
// setting it.
TEST(FlagColorCtrlTest, TheBackgroundIsRedWithTheFlagAndWhiteWithout)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Flag", WS_POPUP | WS_VISIBLE, 20, 20, 200, 100, nullptr,
        nullptr));
    CFlagColorCtrl flag;
    ASSERT_TRUE(flag.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 110, 60), &parent, 5));
    testsupport::Pump();
    // The middle of the 100 by 50 control; its caption is empty, so the pixel shows the background
    // and no text.
    EXPECT_EQ(testsupport::ClientPixel(flag.m_hWnd, 50, 25), RGB(255, 255, 255));
    flag.SetFlag(TRUE);
    testsupport::Pump();
    EXPECT_EQ(testsupport::ClientPixel(flag.m_hWnd, 50, 25), RGB(255, 0, 0));
    flag.SetFlag(FALSE);
    testsupport::Pump();
    EXPECT_EQ(testsupport::ClientPixel(flag.m_hWnd, 50, 25), RGB(255, 255, 255));
    parent.DestroyWindow();
}

// One selection in one combo box and the value the dialog must then hold. The pointer to member
// lets a single loop check different fields.
struct SelectionCase {
    int id;
    int selection; // -1: none, as a selection outside the list leaves it
    int CSerialPortSettingDlg::*member;
    int expected;
};

TEST(SerialPortSettingDlgTest, EverySelectionIsStoredAsItsValue)
{
    CWinApp app("Kit Test");
    // The rows run in order on one open dialog. Each -1 row follows one that stored a different
    // value, except for the stop bits, so it shows a fall back to the first entry's value. Stop
    // bits map entry 1 to 2, not 1, as in the Windows serial constants, where 1 means one and a
    // half.
    const SelectionCase cases[] = {
        { IDC_SERIAL_PORT, 0, &CSerialPortSettingDlg::m_nPort, 1 },
        { IDC_SERIAL_PORT, 9, &CSerialPortSettingDlg::m_nPort, 10 },
        { IDC_SERIAL_PORT, -1, &CSerialPortSettingDlg::m_nPort, 1 },
        { IDC_SERIAL_BAUD, 0, &CSerialPortSettingDlg::m_nBaudRate, 4800 },
        { IDC_SERIAL_BAUD, 1, &CSerialPortSettingDlg::m_nBaudRate, 9600 },
        { IDC_SERIAL_BAUD, 2, &CSerialPortSettingDlg::m_nBaudRate, 19200 },
        { IDC_SERIAL_BAUD, 3, &CSerialPortSettingDlg::m_nBaudRate, 38400 },
        { IDC_SERIAL_BAUD, 4, &CSerialPortSettingDlg::m_nBaudRate, 57600 },
        { IDC_SERIAL_BAUD, 5, &CSerialPortSettingDlg::m_nBaudRate, 115200 },
        { IDC_SERIAL_BAUD, -1, &CSerialPortSettingDlg::m_nBaudRate, 4800 },
        { IDC_SERIAL_DATA_BITS, 0, &CSerialPortSettingDlg::m_nDataBits, 7 },
        { IDC_SERIAL_DATA_BITS, 1, &CSerialPortSettingDlg::m_nDataBits, 8 },
        { IDC_SERIAL_DATA_BITS, -1, &CSerialPortSettingDlg::m_nDataBits, 7 },
        { IDC_SERIAL_PARITY, 2, &CSerialPortSettingDlg::m_nParity, 2 },
        { IDC_SERIAL_PARITY, -1, &CSerialPortSettingDlg::m_nParity, 0 },
        { IDC_SERIAL_PARITY, 1, &CSerialPortSettingDlg::m_nParity, 1 },
        { IDC_SERIAL_PARITY, 0, &CSerialPortSettingDlg::m_nParity, 0 },
        { IDC_SERIAL_STOP_BIT, 1, &CSerialPortSettingDlg::m_nStopBits, 2 },
        { IDC_SERIAL_STOP_BIT, 0, &CSerialPortSettingDlg::m_nStopBits, 0 },
        { IDC_SERIAL_STOP_BIT, -1, &CSerialPortSettingDlg::m_nStopBits, 0 },
        { IDC_SERIAL_MODE, 1, &CSerialPortSettingDlg::m_nMode, 1 },
    };
    CSerialPortSettingDlg dlg;
    // Values other than the first entries, so the texts read below show that the lists were set
    // from the members.
    dlg.m_nPort = 3;
    dlg.m_nBaudRate = 19200;
    dlg.m_nDataBits = 8;
    // Registered before DoModal, which does not return until the dialog closes; the script runs
    // while it is open.
    DialogScript::Expect("Serial Port Setting", [&](DialogScript& script) {
        // The lists open on the values held.
        EXPECT_EQ(script.Text(IDC_SERIAL_PORT), "COM3");
        EXPECT_EQ(script.Text(IDC_SERIAL_BAUD), "19200");
        EXPECT_EQ(script.Text(IDC_SERIAL_DATA_BITS), "8");
        EXPECT_EQ(script.Text(IDC_SERIAL_PARITY), "No Parity");
        EXPECT_EQ(::SendMessage(script.Item(IDC_SERIAL_PORT), CB_GETCOUNT, 0, 0), 10);
        EXPECT_EQ(::SendMessage(script.Item(IDC_SERIAL_BAUD), CB_GETCOUNT, 0, 0), 6);
        for (const SelectionCase& c : cases) {
            // CB_SETCURSEL does not notify the parent by itself, so CBN_SELCHANGE is sent by hand
            // after it. A selection of -1 clears the box.
            const HWND combo = script.Item(c.id);
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(c.selection), 0);
            ::SendMessage(script.Dialog(), WM_COMMAND, MAKEWPARAM(c.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
            // Read while the dialog is still open: the value is stored on the selection change,
            // without waiting for OK.
            EXPECT_EQ(dlg.*c.member, c.expected) << c.id << " selection " << c.selection;
        }
        // As a person picks.
        script.Pick(IDC_SERIAL_BAUD, "57600");
    });
    // The script above leaves the dialog open; this step presses OK.
    DialogScript::Expect([](DialogScript& script) { script.Ok(); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The last baud row left 4800 in the member, so 57600 can only come from the pick, and it
    // survives OK.
    EXPECT_EQ(dlg.m_nBaudRate, 57600);
}

} // namespace
