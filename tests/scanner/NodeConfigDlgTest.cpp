// The Node Configuration dialog as its callers use it: members in, a modal run, members out after OK; the data
// exchange's ranges and the COS/CC output check keep it open on a bad value; the controls that follow Polled, the
// COS/CC choice and the node's identity.
#include "scanner/NodeConfigDlg.h"

#include "model/VendorIds.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::DialogScript;
using testsupport::MessageBoxScript;

// DialogScript::Expect is given this caption for every script below, so a changed title in the
// dialog template has to be matched here.
constexpr const char* kCaption = "Node Configuration...";

// A node as the canvas fills the dialog from it.
void FillLikeANode(CNodeConfigDlg& dlg)
{
    dlg.m_nMacId = 12;
    dlg.m_nVendorId = 3855;
    dlg.m_nDeviceType = 12;
    // Vendor 3855, type 12 and product code 0x3010 work together: they are why the first test
    // expects IDC_IO_CONFIGURE enabled and both Poll size boxes grey. Changing one of the three
    // can turn those expectations round.
    dlg.m_nProductCode = 0x3010;
    dlg.m_nMajorRev = 2;
    dlg.m_nMinorRev = 7;
    dlg.m_strName = "Valve island";
    dlg.m_bPolled = FALSE; // a polled node's COS/CC output shows 0
    dlg.m_bStrobed = TRUE;
    dlg.m_bCosCyclic = TRUE;
    dlg.m_nCosOrCyclic = 1;
    // Several sizes and times sit on the highest value the range test below accepts: 1000 for Poll
    // input, 8 for Strobe, 255 for COS input and 65535 for the heartbeat. Coming back unchanged
    // therefore also shows that the limits themselves are accepted.
    dlg.m_nPollInSize = 1000;
    dlg.m_nPollOutSize = 6;
    dlg.m_nStrobeInSize = 8;
    dlg.m_nCosInSize = 255;
    dlg.m_nCosOutSize = 200;
    dlg.m_nHeartbeat = 65535;
    dlg.m_nAckTimeout = 16;
    dlg.m_nInhibitTime = 1;
    // A set bit leaves its field out of the key, so its box is unticked. Bits 0 to 4 stand for
    // vendor, device type, product code, major and minor revision; 0x15 is 10101 in binary, which
    // sets bits 0, 2 and 4.
    dlg.m_nKeyMask = 0x15;
    dlg.m_bInScanList = 1;
}

TEST(NodeConfigDlgTest, TheTemplateShowsTheNodeAndReturnsItUnchangedOnOk)
{
    CNodeConfigDlg dlg;
    FillLikeANode(dlg);
    // The script has to be queued before DoModal, because DoModal does not return until the dialog
    // is closed. The lambda runs inside that call and must end it with Ok.
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_ADDRESS), "12");
        EXPECT_EQ(d.Text(IDC_VENDOR_ID), "3855");
        // The product code is shown in decimal: 0x3010 is 3 * 4096 + 16 = 12304.
        EXPECT_EQ(d.Text(IDC_PRODUCT_CODE), "12304");
        EXPECT_EQ(d.Text(IDC_COS_OUT_SIZE), "200");
        EXPECT_EQ(d.Text(IDC_TIMING_LABEL), "Cyclic:");
        EXPECT_EQ(d.Checked(IDC_CYCLIC), static_cast<UINT>(BST_CHECKED));
        // Mask 0x15: vendor, product code and minor revision are left out of the key.
        EXPECT_EQ(d.Checked(IDC_KEY_VENDOR), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(d.Checked(IDC_KEY_DEVICE_TYPE), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(d.Checked(IDC_KEY_PRODUCT_CODE), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(d.Checked(IDC_KEY_MAJOR_REV), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(d.Checked(IDC_KEY_MINOR_REV), static_cast<UINT>(BST_UNCHECKED));
        // A remote-I/O adapter: its station gives the Poll sizes.
        EXPECT_TRUE(d.Enabled(IDC_IO_CONFIGURE));
        EXPECT_FALSE(d.Enabled(IDC_POLL_IN_SIZE));
        EXPECT_FALSE(d.Enabled(IDC_POLL_OUT_SIZE));
        // Control ids are walked by number, so the identity boxes must keep consecutive ids from
        // IDC_VENDOR_ID to IDC_MINOR_REV. A control given an id inside that run would have to be a
        // read-only edit box as well.
        for (int id = IDC_VENDOR_ID; id <= static_cast<int>(IDC_MINOR_REV); ++id)
            EXPECT_NE(::GetWindowLong(d.Item(id), GWL_STYLE) & ES_READONLY, 0) << id;
        for (const UINT id : { IDC_POLL_IN_SIZE, IDC_POLL_OUT_SIZE,
                 IDC_STROBE_IN_SIZE, IDC_COS_IN_SIZE, IDC_COS_OUT_SIZE,
                 IDC_HEARTBEAT, IDC_ACK_TIMEOUT, IDC_INHIBIT_TIME })
            EXPECT_NE(::GetWindowLong(d.Item(static_cast<int>(id)), GWL_STYLE) & ES_NUMBER, 0) << id;
        // The address box has no ES_NUMBER style, so letters can be typed into it. The range test
        // below relies on this with its "x" row, which the data exchange has to refuse.
        EXPECT_EQ(::GetWindowLong(d.Item(IDC_ADDRESS), GWL_STYLE) & ES_NUMBER, 0);
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);

    // A second dialog filled by the same helper serves as the reference, so a value changed in
    // FillLikeANode needs no change in the comparisons below. The literal texts in the script
    // above do have to follow it.
    CNodeConfigDlg expected;
    FillLikeANode(expected);
    EXPECT_EQ(dlg.m_nMacId, expected.m_nMacId);
    EXPECT_EQ(dlg.m_nVendorId, expected.m_nVendorId);
    EXPECT_EQ(dlg.m_nDeviceType, expected.m_nDeviceType);
    EXPECT_EQ(dlg.m_nProductCode, expected.m_nProductCode);
    EXPECT_EQ(dlg.m_nMajorRev, expected.m_nMajorRev);
    EXPECT_EQ(dlg.m_nMinorRev, expected.m_nMinorRev);
    EXPECT_EQ(dlg.m_strName, expected.m_strName);
    EXPECT_EQ(dlg.m_bPolled, expected.m_bPolled);
    EXPECT_EQ(dlg.m_bStrobed, expected.m_bStrobed);
    EXPECT_EQ(dlg.m_bCosCyclic, expected.m_bCosCyclic);
    EXPECT_EQ(dlg.m_nCosOrCyclic, expected.m_nCosOrCyclic);
    EXPECT_EQ(dlg.m_nPollInSize, expected.m_nPollInSize);
    EXPECT_EQ(dlg.m_nPollOutSize, expected.m_nPollOutSize);
    EXPECT_EQ(dlg.m_nStrobeInSize, expected.m_nStrobeInSize);
    EXPECT_EQ(dlg.m_nCosInSize, expected.m_nCosInSize);
    EXPECT_EQ(dlg.m_nCosOutSize, expected.m_nCosOutSize);
    EXPECT_EQ(dlg.m_nHeartbeat, expected.m_nHeartbeat);
    EXPECT_EQ(dlg.m_nAckTimeout, expected.m_nAckTimeout);
    EXPECT_EQ(dlg.m_nInhibitTime, expected.m_nInhibitTime);
    EXPECT_EQ(dlg.m_nKeyMask, expected.m_nKeyMask);
    EXPECT_EQ(dlg.m_bInScanList, expected.m_bInScanList);
}

TEST(NodeConfigDlgTest, TheKeyMaskIsRebuiltFromTheBoxes)
{
    struct Case {
        BYTE maskIn;
        std::vector<std::pair<UINT, UINT>> ticks; // box, state
        BYTE maskOut;
    };
    // A row lists just the boxes it sets; the others keep the state that maskIn gave them. From
    // 0x00 all five start ticked, so unticking device type, major and minor revision gives 2 + 8 +
    // 16 = 0x1A.
    const Case cases[] = {
        { 0x00, { { IDC_KEY_VENDOR, BST_UNCHECKED } }, 0x01 },
        { 0x1F,
            { { IDC_KEY_VENDOR, BST_CHECKED }, { IDC_KEY_DEVICE_TYPE, BST_CHECKED },
                { IDC_KEY_PRODUCT_CODE, BST_CHECKED }, { IDC_KEY_MAJOR_REV, BST_CHECKED },
                { IDC_KEY_MINOR_REV, BST_CHECKED } },
            0x00 },
        { 0x00,
            { { IDC_KEY_DEVICE_TYPE, BST_UNCHECKED }, { IDC_KEY_MAJOR_REV, BST_UNCHECKED },
                { IDC_KEY_MINOR_REV, BST_UNCHECKED } },
            0x1A },
        // Bits the dialog has no box for are not kept.
        { 0xE0, {}, 0x00 },
    };
    for (const Case& c : cases) {
        CNodeConfigDlg dlg;
        dlg.m_nKeyMask = c.maskIn;
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            for (const auto& [box, state] : c.ticks)
                d.Tick(static_cast<int>(box), state);
            d.Ok();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // The cast makes a failure print the mask as a number; a BYTE would be streamed as a
        // character.
        EXPECT_EQ(dlg.m_nKeyMask, c.maskOut) << "mask in " << int(c.maskIn);
    }
}

TEST(NodeConfigDlgTest, CosCcOutputAbove255IsRefusedAndTheDialogStaysOpen)
{
    CNodeConfigDlg dlg;
    // One DoModal call serves all three scripts. A refused OK leaves the dialog open, and the next
    // script then works on that same dialog; if a bad value were accepted, the dialog would close
    // before the later scripts had their turn.
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_COS_OUT_SIZE, "256");
        // The expected box is registered before Ok, because it comes up while OK is being handled.
        MessageBoxScript::Expect(IDS_COS_OUT_SIZE_INVALID);
        d.Ok();
    });
    // A number past any int is refused the same way.
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_COS_OUT_SIZE, "99999999999999");
        MessageBoxScript::Expect(IDS_COS_OUT_SIZE_INVALID);
        d.Ok();
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_COS_OUT_SIZE, "255");
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nCosOutSize, 255);
    // Two boxes for three OKs: 256 and the overlong number are refused, while 255, the upper
    // limit, passes without a message. The text is compared exactly, including the space at its
    // end.
    ASSERT_EQ(MessageBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].text,
        "COS/CC output data length is invalid. Please enter an integer between 0 and 255. ");
}

// Each out-of-range value gets the framework's message once, the dialog stays open, and the value typed next is
// taken.
TEST(NodeConfigDlgTest, ValuesOutOfRangeGetTheFrameworkMessageOnce)
{
    struct Case {
        UINT id;
        const char* bad;
        const char* message;
        const char* good;
    };
    // Most bad values lie just past a limit, such as 9 for a maximum of 8. The last row differs:
    // 99999999999 is more than a 32-bit unsigned number can hold (4294967295), so the expected
    // message is the one for an unreadable number, not the one naming a range.
    const Case cases[] = {
        { IDC_ADDRESS, "256", "Please enter an integer between 0 and 255.", "70" },
        { IDC_ADDRESS, "x", "Please enter an integer between 0 and 255.", "0" },
        { IDC_POLL_IN_SIZE, "1001", "Please enter an integer between 0 and 1000.", "1000" },
        { IDC_POLL_OUT_SIZE, "1001", "Please enter an integer between 0 and 1000.", "0" },
        { IDC_STROBE_IN_SIZE, "9", "Please enter an integer between 0 and 8.", "8" },
        { IDC_COS_IN_SIZE, "256", "Please enter an integer between 0 and 255.", "255" },
        { IDC_HEARTBEAT, "65536", "Please enter an integer between 0 and 65535.", "65535" },
        { IDC_ACK_TIMEOUT, "70000", "Please enter an integer between 0 and 65535.", "1" },
        { IDC_INHIBIT_TIME, "99999999999", "Please enter a positive integer.", "2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.bad);
        CNodeConfigDlg dlg;
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            d.Type(static_cast<int>(c.id), c.bad);
            MessageBoxScript::ExpectText(c.message);
            d.Ok();
        });
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            // After the refusal the focus must be back on the box that held the bad value, so the
            // user can correct it at once.
            EXPECT_EQ(d.Focus(), static_cast<int>(c.id));
            d.Type(static_cast<int>(c.id), c.good);
            d.Ok();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        UINT value = 0;
        // A row for another control needs its own case here. Without one, value stays 0 and says
        // nothing about the member the dialog filled.
        switch (c.id) {
        case IDC_ADDRESS: value = dlg.m_nMacId; break;
        case IDC_POLL_IN_SIZE: value = dlg.m_nPollInSize; break;
        case IDC_POLL_OUT_SIZE: value = dlg.m_nPollOutSize; break;
        case IDC_STROBE_IN_SIZE: value = dlg.m_nStrobeInSize; break;
        case IDC_COS_IN_SIZE: value = dlg.m_nCosInSize; break;
        case IDC_HEARTBEAT: value = dlg.m_nHeartbeat; break;
        case IDC_ACK_TIMEOUT: value = dlg.m_nAckTimeout; break;
        case IDC_INHIBIT_TIME: value = dlg.m_nInhibitTime; break;
        default: break;
        }
        // The comparison is made on text, so good is both what is typed and what is expected. It
        // must be written as std::to_string prints it, without leading zeros.
        EXPECT_EQ(std::to_string(value), c.good);
    }
    // The count is taken after the loop and covers all the runs: nine rows, nine boxes. A second
    // message for a single bad value would make it ten.
    EXPECT_EQ(MessageBoxScript::Shown().size(), std::size(cases));
}

TEST(NodeConfigDlgTest, IoConfigureServesOnlyTheMakersAdapters)
{
    struct Case {
        UINT vendor;
        UINT type;
        UINT product;
        bool enabled;
    };
    // Vendor, type and product code must all fit. The accepted product codes run from 0x3000 to
    // 0x30FF, with 0x2FFF and 0x3100 tried just outside; the last two rows each spoil one other
    // condition, the vendor or the type.
    const Case cases[] = {
        { kHomeVendorId, 12, 0x3000, true },
        { kAlternateVendorId, 12, 0x30FF, true },
        { kHomeVendorId, 12, 0x3010, true },
        { kHomeVendorId, 12, 0x3100, false },
        { kHomeVendorId, 12, 0x2FFF, false },
        { 1001, 12, 0x3010, false },
        { kHomeVendorId, 7, 0x3010, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vendor) + "/" + std::to_string(c.type) + "/" + std::to_string(c.product));
        CNodeConfigDlg dlg;
        dlg.m_nVendorId = c.vendor;
        dlg.m_nDeviceType = c.type;
        dlg.m_nProductCode = c.product;
        // Starting from the opposite of the expected state makes the check fail if the script does
        // not run.
        bool enabled = !c.enabled;
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            enabled = d.Enabled(IDC_IO_CONFIGURE);
            d.Cancel();
        });
        dlg.DoModal();
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST(NodeConfigDlgTest, TheCosCcOutputFollowsPolledAndTheLabelFollowsTheChoice)
{
    CNodeConfigDlg dlg;
    dlg.m_nCosOutSize = 7;
    // 0 chooses COS, with the label "Heartbeat:", and 1 chooses Cyclic, with the label "Cyclic:".
    dlg.m_nCosOrCyclic = 0;
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_COS_OUT_SIZE), "7");
        EXPECT_TRUE(d.Enabled(IDC_COS_OUT_SIZE));
        EXPECT_EQ(d.Text(IDC_TIMING_LABEL), "Heartbeat:");
        // The click is the script's last act, and its effect is read in the next script.
        d.Click(IDC_POLLED);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_COS_OUT_SIZE), "0");
        EXPECT_FALSE(d.Enabled(IDC_COS_OUT_SIZE));
        d.Click(IDC_POLLED);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        // Ticking Polled overwrote the 7 with 0. Unticking it enables the box again but does not
        // bring the 7 back.
        EXPECT_EQ(d.Text(IDC_COS_OUT_SIZE), "0");
        EXPECT_TRUE(d.Enabled(IDC_COS_OUT_SIZE));
        d.Click(IDC_CYCLIC);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_TIMING_LABEL), "Cyclic:");
        d.Click(IDC_COS);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_TIMING_LABEL), "Heartbeat:");
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // OK stores what the box holds, so the 7 set before opening is lost although Polled ends up
    // unticked.
    EXPECT_EQ(dlg.m_nCosOutSize, 0);
    EXPECT_EQ(dlg.m_bPolled, FALSE);
    EXPECT_EQ(dlg.m_nCosOrCyclic, 0);

    // Opened on a polled node with Cyclic chosen: the box shows 0 and is grey, the label says Cyclic.
    CNodeConfigDlg polled;
    polled.m_bPolled = TRUE;
    polled.m_nCosOutSize = 9;
    polled.m_nCosOrCyclic = 1;
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_COS_OUT_SIZE), "0");
        EXPECT_FALSE(d.Enabled(IDC_COS_OUT_SIZE));
        EXPECT_EQ(d.Text(IDC_TIMING_LABEL), "Cyclic:");
        d.Ok();
    });
    ASSERT_EQ(polled.DoModal(), IDOK);
    // The 9 was replaced by the 0 shown at opening, so confirming a polled node without touching
    // anything sets its COS/CC output size to 0.
    EXPECT_EQ(polled.m_nCosOutSize, 0);
}

TEST(NodeConfigDlgTest, CancelEndsWithoutOk)
{
    CNodeConfigDlg dlg;
    dlg.m_nKeyMask = 0x03;
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_ADDRESS, "9");
        d.Tick(IDC_KEY_VENDOR, BST_CHECKED);
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Ticking the vendor box would clear bit 0 and turn 0x03 into 0x02. After Cancel the member
    // still holds 0x03, so ticks alone do not reach it.
    EXPECT_EQ(dlg.m_nKeyMask, 0x03);
}

} // namespace
