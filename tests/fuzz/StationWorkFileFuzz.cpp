// A remote-I/O station's work file "<program>\temp\<MacID>.tmp", read back as the station editor reads it.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare({ "zrrtuconf" });
    fuzz::SettleFile(fuzz::WriteProgramFile("temp/5.tmp", data, size));
    static const auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::LoadStationFile(station.get(), 5);
    return 0;
}
