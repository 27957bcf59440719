// A remote-I/O module's parameter file (".mds"), loaded into a module description as the station editor loads one.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "remoteio/ModuleLibrary.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kModuleId = 0x1001; // named ZRAIN4-A in Module_ID.ini
    fuzz::Prepare({ "zrrtuconf" });
    fuzz::SettleFile(fuzz::WriteProgramFile("zrrtuconf/Module/ZRAIN4-A.mds", data, size));
    static const auto library = std::make_unique<CModuleLibrary>();
    library->LoadModule(kModuleId);
    CModuleLibrary::ReadParamCount(kModuleId);
    return 0;
}
