// The communication manager's driver list "DriverInfo.dri", read into the driver table.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "online/CommLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    const std::string hostPath = fuzz::WriteProgramFile("DriverInfo.dri", data, size);
    fuzz::SettleFile(hostPath);
    const std::string path = fuzz::WindowsPath(hostPath);
    DriverTable table;
    CCommLink::ReadDriverInfo(table, path.c_str());
    return 0;
}
