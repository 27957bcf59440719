/*
 * Builds the rows of the IO mapping lists for one side, input or output, from the adapter's
 * configuration. BuildRows appends in a fixed order: the status or control word, the module links,
 * the digital points, then the gateway links. That order matters, because a row's place in the
 * vector is its word offset. The names of modules and their links come from the CRcfTables that
 * the caller keeps and passes in.
 */
#include "rtu/IoMappingRows.h"

#include <algorithm>

const CRcfTable& CRcfTables::Get(int nCode)
{
    // operator[] adds an empty table for a new code, and IsReadFor tells it from one already read.
    // Map nodes do not move, so a reference handed out stays valid while other codes are added.
    CRcfTable& table = m_tables[nCode];
    if (!table.IsReadFor(nCode))
        table.Read(nCode);
    return table;
}

namespace iomap {

namespace {

int Clamp(int value, int high) { return std::clamp(value, 0, high); }

void AddModuleRows(const IoMappingSource& source, rcf::Side side, CRcfTables& tables, std::vector<IoMappingRow>& rows)
{
    const int modules = Clamp(source.nSpecialModules, CRtuConfig::kSpecialModules);
    for (int p = 0; p < modules; ++p) {
        const RtuModuleEntry& module = source.pModules[p];
        const CRcfTable& table = tables.Get(module.nCode);
        const int links = Clamp(side == rcf::Input ? module.nInputLinks : module.nOutputLinks, RtuModuleEntry::kLinks);
        for (int i = 0; i < links; ++i) {
            const RtuModuleLink& link = module.links[i];
            const int cr = side == rcf::Input ? link.nInputCr : link.nOutputCr;
            const int length = std::min(side == rcf::Input ? link.nInputLength : link.nOutputLength, kMaxLinkWords);
            // The id goes on the link's first row only. For the second module, a link of length 3
            // at CR 10 gives "2-[name]" with the name of CR 10, then two rows with an empty id for
            // CR 11 and CR 12.
            IoMappingRow first;
            first.strId.Format("%d-[", p + 1);
            first.strId += table.m_strName + "]";
            first.strDescription = table.FindLinkName(cr);
            rows.push_back(first);
            for (int k = 1; k < length; ++k)
                rows.push_back({ CString(), table.FindLinkName(cr + k) });
        }
    }
}

void AddGatewayRows(const CModbusGatewayConfig& gateway, rcf::Side side, std::vector<IoMappingRow>& rows)
{
    // The dialog edits stations 1 to 8 only.
    for (int s = 0; s < CModbusGatewayConfig::kStations / 2; ++s) {
        const CModbusGatewayStation& station = gateway.stations[s];
        if (!station.bEnable)
            continue;
        const int links = Clamp(side == rcf::Input ? station.nReadLinks : station.nWriteLinks,
            CModbusGatewayStation::kLinks);
        const GatewayLink* table = side == rcf::Input ? station.readLinks : station.writeLinks;
        for (int i = 0; i < links; ++i) {
            for (int k = 0; k < table[i].nLength; ++k) {
                // Here the id is repeated for each word: a link at 0010H of length 2 gives rows
                // 0010H and 0011H.
                IoMappingRow row { station.strName, CString() };
                row.strDescription.Format("%04XH", static_cast<unsigned>(table[i].nAddress + k));
                rows.push_back(row);
            }
        }
    }
}

} // namespace

// The minor number counts only under major 1, so 2.0 passes although its minor is below 3.
BOOL HasGateway(int nMajorRevision, int nMinorRevision) { return !(nMajorRevision == 1 && nMinorRevision < 3); }

std::vector<CString> DigitalGroups(int nPoints, TCHAR prefix)
{
    std::vector<CString> groups;
    if (nPoints <= 0)
        return groups;
    const int full = nPoints / 16;
    // 40 points give full 2 and rest 8: X0-X17, X20-X37, then X40-X47. Row 5 starts at 100 + 20 =
    // 120.
    const int rest = nPoints % 16;
    // Point numbers are octal in form: 16 points to a row, four rows to a hundred.
    const auto base = [](int q) { return (q / 4) * 100 + (q % 4) * 20; };
    const auto group = [prefix](int first, int last) {
        CString text;
        text.Format("%c%d-%c%d", prefix, first, prefix, last);
        return text;
    };
    if (full == 0) {
        groups.push_back(group(0, 7));
        return groups;
    }
    for (int q = 0; q < full; ++q)
        groups.push_back(group(base(q), base(q) + 17));
    if (rest > 0)
        groups.push_back(group(base(full), base(full) + 7));
    return groups;
}

std::vector<IoMappingRow> BuildRows(const IoMappingSource& source, rcf::Side side, CRcfTables& tables)
{
    const bool input = side == rcf::Input;
    std::vector<IoMappingRow> rows;
    if (source.bControlStatusWords)
        rows.push_back({ "RTU", input ? "Status Word" : "Control Word" });
    if (source.pModules != nullptr)
        AddModuleRows(source, side, tables, rows);
    const std::vector<CString> groups = DigitalGroups(input ? source.nDiPoints : source.nDoPoints, input ? 'X' : 'Y');
    for (size_t i = 0; i < groups.size(); ++i)
        rows.push_back({ i == 0 ? CString(input ? "DI(X)" : "DO(Y)") : CString(), groups[i] });
    if (source.pGateway != nullptr)
        AddGatewayRows(*source.pGateway, side, rows);
    return rows;
}

} // namespace iomap
