// Edit > Properties: the first selected node in the Node Configuration dialog, its values written back after OK,
// and a MAC ID change that keeps the canvas position, refused with an Output line and a box when the address is
// invalid or taken.
#include "NodeCommandsFixture.h"

#include "resources/resource.h"
#include "scanner/NodeConfigDlg.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"

#include <string>
#include <vector>

namespace {

using namespace apptest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;

constexpr const char* kCaption = "Node Configuration...";

class NodePropertiesTest : public NodeCommandsTest {
protected:
    void SetUp() override
    {
        Start();
        m_net = &NewNetwork();
    }

    CNodeConfig& Place(int position, int macId, const char* name)
    {
        m_net->m_canvasOrder[position] = static_cast<BYTE>(macId);
        CNodeConfig& node = m_net->m_nodes[macId];
        node.m_strName = name;
        node.m_nPollInSize = 4;
        node.m_nPollOutSize = 2;
        node.m_nHeartbeat = 250;
        return node;
    }
    void Select(int position) { m_net->m_selection[position] = static_cast<BYTE>(position); }

    CNetworkConfig* m_net = nullptr;
};

TEST_F(NodePropertiesTest, OnlyTheFirstSelectedNodeIsEdited)
{
    Place(0, 5, "First");
    Place(1, 6, "Second");
    Select(1);
    Select(0);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_ADDRESS), "5");
        EXPECT_EQ(d.Text(IDC_NAME), "First");
        d.Type(IDC_NAME, "Edited");
        d.Ok();
    });
    m_pView->OnEditProperties();
    EXPECT_STREQ(m_net->m_nodes[5].m_strName, "Edited");
    EXPECT_STREQ(m_net->m_nodes[6].m_strName, "Second");
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(NodePropertiesTest, AFreeAddressMovesTheNodeAndKeepsItsPlace)
{
    CNodeConfig& old = Place(2, 5, "Drive");
    old.m_bIsScanner = 1;
    old.m_strIcon = "00017";
    old.m_bInScanList = 1;
    old.m_nPollInStart = 12;
    CNodeConfig& target = m_net->m_nodes[9];
    target.m_bInScanList = 1;
    target.m_nPollInStart = 30;
    target.m_params[0].m_nValue = 44;
    Place(0, 1, "Other");
    Select(2);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_ADDRESS, "9");
        d.Type(IDC_HEARTBEAT, "500");
        d.Ok();
    });
    m_pView->OnEditProperties();

    EXPECT_EQ(m_net->m_canvasOrder[2], 9);
    EXPECT_EQ(m_net->m_selection[2], 2);
    EXPECT_EQ(m_pView->IsNodeAddressFree(5), 1);
    EXPECT_EQ(m_pView->IsNodeAddressFree(9), 0);
    EXPECT_EQ(target.m_bIsScanner, 1);
    EXPECT_STREQ(target.m_strIcon, "00017");
    EXPECT_STREQ(target.m_strName, "Drive");
    EXPECT_EQ(target.m_nHeartbeat, 500);
    EXPECT_EQ(target.m_bInScanList, 0);
    EXPECT_EQ(old.m_bInScanList, 0);
    // What belongs to the address stays with it.
    EXPECT_EQ(target.m_nPollInStart, 30);
    EXPECT_EQ(target.m_params[0].m_nValue, 44);
    EXPECT_EQ(old.m_nPollInStart, 12);
    EXPECT_EQ(old.m_nHeartbeat, 250);
    EXPECT_TRUE(OutputLines().empty());
}

TEST_F(NodePropertiesTest, AnInvalidOrTakenAddressIsRefusedAndTheOtherEditsApply)
{
    struct Case {
        const char* typed;
        const char* line;
    };
    const Case cases[] = {
        { "7", "106 | Device address #7 had used, cannot change current address to #7" },
        { "70", "105 | Device address #70 is invalid, cannot change current address to #70" },
        { "255", "105 | Device address #255 is invalid, cannot change current address to #255" },
    };
    CNodeConfig& node = Place(0, 5, "Valve");
    Place(1, 7, "Taken");
    Select(0);
    int heartbeat = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Frame()->m_listOutput.DeleteAllItems();
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            d.Type(IDC_ADDRESS, c.typed);
            d.Type(IDC_HEARTBEAT, std::to_string(heartbeat));
            d.Ok();
        });
        const std::string text = std::string(c.line).substr(6);
        MessageBoxScript::ExpectText(text);
        m_pView->OnEditProperties();
        EXPECT_EQ(OutputLines(), std::vector<std::string> { c.line });
        EXPECT_EQ(m_net->m_canvasOrder[0], 5);
        EXPECT_EQ(m_net->m_canvasOrder[1], 7);
        EXPECT_EQ(node.m_nHeartbeat, heartbeat);
        EXPECT_STREQ(m_net->m_nodes[7].m_strName, "Taken");
        heartbeat += 100;
    }
}

TEST_F(NodePropertiesTest, OnlyConnectionChangesTakeTheNodeOutOfTheScanList)
{
    struct Case {
        UINT control;
        const char* typed; // empty: tick the box instead
        BYTE inListAfter;
    };
    const Case cases[] = {
        { IDC_HEARTBEAT, "1000", 1 },
        { IDC_ACK_TIMEOUT, "20", 1 },
        { IDC_NAME, "Renamed", 1 },
        { IDC_CYCLIC, "", 1 },
        { IDC_KEY_VENDOR, "", 1 },
        { IDC_POLL_IN_SIZE, "6", 0 },
        { IDC_POLL_OUT_SIZE, "6", 0 },
        { IDC_STROBE_IN_SIZE, "1", 0 },
        { IDC_COS_IN_SIZE, "3", 0 },
        { IDC_COS_OUT_SIZE, "3", 0 },
        { IDC_POLLED, "", 0 },
        { IDC_STROBED, "", 0 },
        { IDC_COS_CYCLIC, "", 0 },
    };
    CNodeConfig& node = Place(0, 5, "Valve");
    Select(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        node.m_bInScanList = 1;
        node.m_nPollInSize = 4;
        node.m_nPollOutSize = 2;
        node.m_nStrobeInSize = 0;
        node.m_nCosInSize = 0;
        node.m_nCosOutSize = 0;
        node.m_bPolled = node.m_bStrobed = node.m_bCosCyclic = node.m_bCyclic = 0;
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            if (*c.typed != '\0')
                d.Type(static_cast<int>(c.control), c.typed);
            else
                d.Click(static_cast<int>(c.control));
            d.Ok();
        });
        m_pView->OnEditProperties();
        EXPECT_EQ(node.m_bInScanList, c.inListAfter);
    }
    EXPECT_EQ(node.m_nKeyMask, 0x01);
    EXPECT_EQ(node.m_bCosCyclic, 1);
}

TEST_F(NodePropertiesTest, OkMarksTheProjectModifiedAndCancelChangesNothing)
{
    CNodeConfig& node = Place(0, 5, "Valve");
    Select(0);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_ADDRESS, "9");
        d.Type(IDC_NAME, "Gone");
        d.Cancel();
    });
    m_pView->OnEditProperties();
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(m_net->m_canvasOrder[0], 5);
    EXPECT_STREQ(node.m_strName, "Valve");

    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Ok(); });
    m_pView->OnEditProperties();
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_STREQ(node.m_strName, "Valve");
    EXPECT_EQ(node.m_nPollInSize, 4);

    // Through the menu command, as the user gives it.
    Doc()->SetModifiedFlag(FALSE);
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Ok(); });
    Frame()->SendMessage(WM_COMMAND, ID_EDIT_PROPERTIES);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(NodePropertiesTest, WithoutASelectedNodeItSaysSo)
{
    Place(0, 5, "Valve");
    MessageBoxScript::Expect(IDS_NO_NODE_SELECTED);
    m_pView->OnEditProperties();
    EXPECT_FALSE(Doc()->IsModified());
}

} // namespace
