// The view's two clipboards: the nodes Edit > Cut or Copy took from the canvas (TessarinViewClipboard.cpp) and the
// network PROJECT > Copy took from the Project List (TessarinViewProjectCommands.cpp).
#pragma once

#include "app/NodeClipboardEntry.h"

#include <memory>

class CNetworkConfig;

struct ViewClipboardState {
    static constexpr int kNodeCount = 64;

    // Every node entry unused again; the entries themselves stay.
    void EmptyNodes();

    // kNodeCount entries, entry k holding the node of canvas position k; made once with the view (they are large),
    // never per command.
    std::unique_ptr<NodeClipboardEntry[]> nodes = std::make_unique<NodeClipboardEntry[]>(kNodeCount);
    std::unique_ptr<CNetworkConfig> pNetwork; // PROJECT > Copy's network; null until the first Copy
    int bNetworkFull = 0; // 1 while pNetwork holds the network of the last PROJECT > Copy, else 0
};
