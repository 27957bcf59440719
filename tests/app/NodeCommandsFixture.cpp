/*
 * Puts a default network of the test's own into the running program and reads the output list back
 * as text, for test classes built on it.
 */
#include "NodeCommandsFixture.h"

#include "support/ListDump.h"
#include "support/Pump.h"

namespace apptest {

void NodeCommandsTest::Start()
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    testsupport::Pump();
    m_pView = DYNAMIC_DOWNCAST(CTessarinView, Frame()->GetActiveView());
    ASSERT_NE(m_pView, nullptr);
}

CNetworkConfig& NodeCommandsTest::NewNetwork()
{
    auto* pNetwork = new CNetworkConfig;
    CTessarinDoc::InitNetworkDefaults(pNetwork);
    Doc()->m_networks.push_back(pNetwork);
    g_selectedNetwork = static_cast<int>(Doc()->m_networks.size()) - 1;
    Doc()->SetModifiedFlag(FALSE);
    return *pNetwork;
}

std::vector<std::string> NodeCommandsTest::OutputLines()
{
    std::vector<std::string> lines;
    for (const std::string& row : testsupport::ListRows(Frame()->m_listOutput.m_hWnd)) {
        const size_t code = row.find(" | ");
        // Drops a row's first column: "x | 111 | text" becomes "111 | text". A row without a
        // separator stays whole.
        lines.push_back(code == std::string::npos ? row : row.substr(code + 3));
    }
    return lines;
}

} // namespace apptest
