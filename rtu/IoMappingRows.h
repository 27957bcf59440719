// The rows of the RTU IO Mapping lists: word by word, what occupies the adapter's input or output data. The row's
// index is its word offset (W); the byte offset (B) is twice it.
#pragma once

#include "afx/String.h"
#include "model/ModbusGatewayConfig.h"
#include "model/RtuConfig.h"
#include "rtu/RcfFiles.h"

#include <map>
#include <vector>

struct IoMappingRow {
    CString strId;
    CString strDescription;
};

// What the rows are built from: the adapter's configuration as its dialog holds it.
struct IoMappingSource {
    int nDiPoints = 0;
    int nDoPoints = 0;
    int nSpecialModules = 0; // the first this many of pModules
    BOOL bControlStatusWords = FALSE;
    const RtuModuleEntry* pModules = nullptr; // CRtuConfig::kSpecialModules entries
    const CModbusGatewayConfig* pGateway = nullptr; // null: no gateway rows
};

// The RCF tables of the modules, each read once, whatever the number of rows that name it.
class CRcfTables {
public:
    const CRcfTable& Get(int nCode);

private:
    std::map<int, CRcfTable> m_tables;
};

namespace iomap {

// A link longer than this many words is listed with this many: the adapter's data length is a byte count.
constexpr int kMaxLinkWords = 255;

// Whether a node of this revision has the gateway: revisions 1.0 to 1.2 have none.
BOOL HasGateway(int nMajorRevision, int nMinorRevision);

// "X0-X17", "X20-X37" ... for points in rows of 16; prefix 'X' or 'Y'.
std::vector<CString> DigitalGroups(int nPoints, TCHAR prefix);

std::vector<IoMappingRow> BuildRows(const IoMappingSource& source, rcf::Side side, CRcfTables& tables);

} // namespace iomap
