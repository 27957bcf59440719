// A serial module's stored configuration (register ranges, MODBUS lists, protocol sequences and groups) read from
// its record of the project file, then used as the program uses it: the editor's address texts and packet views,
// and the download built from it (which also writes its dump beside the work files).
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "model/ProjectFileReader.h"
#include "model/ProjectFileRecords.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/ScmAddress.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

CRemoteIoConfigDlg* g_editor = nullptr;

void ShowInEditor(const CSerialModuleConfig& config)
{
    for (const scm::Area area : { scm::Area::Input, scm::Area::Output }) {
        scm::RangeMessage(config, area);
        scm::AddressText(config, area, scm::AreaLength(config, area) - 1);
        int word = 0;
        scm::ParseAreaWord(config, area, scm::AddressText(config, area, 0), word);
    }
    for (const CProtocolGroup& group : config.groups.groups) {
        for (const CProtocolPacket& packet : group.txPackets)
            scm::PacketViewText(packet, config);
        for (const CProtocolPacket& packet : group.rxPackets)
            scm::PacketViewText(packet, config);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Prepare();
    static const auto editor = std::make_unique<CRemoteIoConfigDlg>();
    editor->m_station.racks[0].nRackId = 1;
    g_editor = editor.get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader may look this far past the record's end.
    std::vector<BYTE> bytes(data, data + size);
    bytes.resize(size + CProjectTextTable::kOverRead);
    CProjectTextTable texts;
    CProjectFileReader reader(bytes.data(), size, texts);
    auto config = std::make_unique<CSerialModuleConfig>();
    try {
        projectfile::SerialRecord(reader, *config);
    } catch (CArchiveException* e) {
        e->Delete();
        return 0;
    }
    ShowInEditor(*config);

    CIoModuleRecord& module = g_editor->m_station.modules[0];
    module.nConfigModuleId = CIoModuleRecord::kSerialModuleId;
    module.pSerial = std::move(config);
    g_editor->BuildSerialModuleDownload(0);
    module.pSerial.reset();
    return 0;
}
