// An RTU description file of the program's RTUCONF folder: the model list and the table of its code.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "rtu/RcfFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kCode = 0x0A01;
    fuzz::Prepare();
    fuzz::SettleFile(fuzz::WriteProgramFile("RTUCONF/0A010000.RCF", data, size));
    rcf::LoadModelList();
    CRcfTable table;
    table.Read(kCode);
    return 0;
}
