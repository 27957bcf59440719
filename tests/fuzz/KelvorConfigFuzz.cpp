// The stand-in manager's simulation file, parsed as it starts with one.
#include "FuzzSupport.h"

#include "manager/KelvorConfig.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kelvor::KelvorConfig config;
    std::string error;
    kelvor::ParseConfig(std::string(reinterpret_cast<const char*>(data), size), config, error);
    return 0;
}
