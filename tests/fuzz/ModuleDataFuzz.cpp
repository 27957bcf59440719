// A remote-I/O module's parameter file (".mds"), loaded into a module description as the station editor loads one.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "remoteio/ModuleLibrary.h"
#include "win/profilestore.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kModuleId = 0x1001; // named ZRAIN4-A in Module_ID.ini
    fuzz::Prepare({ "zrrtuconf" });
    const std::string path = fuzz::WriteProgramFile("zrrtuconf/Module/ZRAIN4-A.mds", data, size);
    fuzz::SettleFile(path);
    static const auto library = std::make_unique<CModuleLibrary>();
    library->LoadModule(kModuleId);
    CModuleLibrary::ReadParamCount(kModuleId);
    // What the input left goes with it, so that what its reading allocated is freed within the input and libFuzzer
    // need not run it again to look for a leak: the description as the next load's reset leaves it, and the profile
    // cache's reading of the file (the next input is another file, read anew either way).
    library->Reset(library->GetDescription());
    win::detail::ForgetProfile(path);
    return 0;
}
