#include "app/NodeClipboardEntry.h"

#include "model/TessarinDoc.h"

// An empty station and a default RTU block, as a new network's node has them.
NodeClipboardEntry::NodeClipboardEntry()
{
    CTessarinDoc::ClearRemoteIoStation(&station);
    rtu.SetDefaults();
    rtu.ClearSpecialModules();
}
