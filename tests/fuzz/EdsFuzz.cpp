// An EDS file in the program's EDS folder, read as the program reads one: the identity key, the device entries,
// the I/O information and default connections, and the parameter table of the Parameters Edit dialog.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsTextCache.h"
#include "model/NodeConfig.h"
#include "scanner/ParamTableReader.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare({ "SYS" });
    const std::string hostPath = fuzz::WriteProgramFile("EDS/fuzz.eds", data, size);
    fuzz::SettleFile(hostPath);
    const CString path = fuzz::WindowsPath(hostPath).c_str();
    // One user action, as a drop of the device on the network is.
    CEdsErrorScope action;
    CEdsReader reader;
    reader.MakeIdentityKey(path);
    reader.GetDeviceValue(path, "ProdName");
    reader.GetEntry(path, "ProdName");
    reader.GetEntryField(path, "ProdCode", 0);
    reader.GetIoInfoValue(path, "Input1");
    reader.GetDefaultConnections(path);
    CString input;
    CString output;
    reader.GetConnectionEntryNames(path, "Poll", input, output);
    reader.GetIoEntrySize(path, input);
    reader.GetIoEntrySize(path, output);

    static const auto node = std::make_unique<CNodeConfig>();
    // The table as the Parameters Edit dialog reads it when it opens, without the dialog around it.
    CParamTableReader table;
    table.m_strEdsFile = "fuzz.eds";
    table.ReadParamTable(*node);
    // The text the reader keeps is dropped, as the reader drops it when the file is replaced: all an input allocates
    // is freed within it, so libFuzzer's leak check never runs an input twice to tell a kept text from a leak.
    CEdsTextCache::Invalidate(path);
    return 0;
}
