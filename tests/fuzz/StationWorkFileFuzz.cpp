// A remote-I/O station's work file "<program>\temp\<MacID>.tmp", read back as the station editor reads it.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "model/StationOperations.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "win/profilestore.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare({ "zrrtuconf" });
    const std::string path = fuzz::WriteProgramFile("temp/5.tmp", data, size);
    fuzz::SettleFile(path);
    static const auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::LoadStationFile(station.get(), 5);
    // What the input left goes with it, so that what its reading allocated is freed within the input and libFuzzer
    // need not run it again to look for a leak: the station as the next load's reset leaves it, and the profile
    // cache's reading of the file (the next input is another file, read anew either way).
    CStationOperations::ResetRemoteIoStation(station.get());
    win::detail::ForgetProfile(path);
    return 0;
}
