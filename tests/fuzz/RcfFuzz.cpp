// An RTU description file of the program's RTUCONF folder: the model list and the table of its code, read as the
// special module dialog reads them when it opens, as one user action.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsTextCache.h"
#include "rtu/RcfFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kCode = 0x0A01;
    fuzz::Prepare();
    fuzz::SettleFile(fuzz::WriteProgramFile("RTUCONF/0A010000.RCF", data, size));
    {
        CEdsErrorScope action;
        rcf::LoadModelList();
        CRcfTable table;
        table.Read(kCode);
    }
    // The text the reader keeps is dropped, as the reader drops it when the file is replaced: all an input allocates
    // is freed within it, so libFuzzer's leak check never runs an input twice to tell a kept text from a leak.
    CEdsTextCache::Invalidate(rcf::GetFilePath(kCode));
    return 0;
}
