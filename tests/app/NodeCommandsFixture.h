// The running program with a network of the test's own selected in it, for the canvas's node commands.
#pragma once

#include "StartupFixture.h"

#include "app/TessarinView.h"

#include <string>
#include <vector>

namespace apptest {

class NodeCommandsTest : public StartupTest {
protected:
    // Starts the program (no splash) and finds its view.
    void Start();
    // A network with its defaults appended to the document and selected; the document then counts as unmodified.
    CNetworkConfig& NewNetwork();
    // The Message Output rows as "<code> | <text>".
    static std::vector<std::string> OutputLines();

    CTessarinView* m_pView = nullptr;
};

} // namespace apptest
