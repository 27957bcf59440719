// The network the dialogs work on: the one g_selectedNetwork names in the main frame's document.
#pragma once

class CNetworkConfig;
class CTessarinDoc;

// The main frame's active project document; null when there is no main frame or no document.
CTessarinDoc* SelectedDocument();
// Null when there is no main frame, no document or no selected network.
CNetworkConfig* SelectedNetwork();
