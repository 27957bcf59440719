// The network the scanner dialogs work on: the one g_selectedNetwork names in the main frame's document.
#pragma once

class CNetworkConfig;

// Null when there is no main frame, no document or no selected network.
CNetworkConfig* SelectedNetwork();
