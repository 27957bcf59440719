// The scanner settings of a network record, named once for all that copy them: Network > Scanner setting (whose
// dialog has the record's member names), the snapshot an upload keeps and the network a paste makes. Each is a
// tuple of references (std::tie) to the members, in one order.
#pragma once

#include <tuple>

namespace scannersettings {

// The settings Network > Scanner setting takes back as typed.
template <class Fields>
auto Typed(Fields& f)
{
    return std::tie(f.m_nExpectedPacketRate, f.m_nScanInterval, f.m_nPolledInputSize, f.m_nPolledOutputSize,
        f.m_bExtBaudEnable, f.m_nExtBaudIndex);
}

// The slave's start addresses.
template <class Fields>
auto SlaveStarts(Fields& f)
{
    return std::tie(f.m_nSlaveOutStart, f.m_nSlaveInStart);
}

// The mode with every setting above: what an upload writes besides the canvas order.
template <class Fields>
auto WithMode(Fields& f)
{
    return std::tuple_cat(std::tie(f.m_nScannerMode), Typed(f), SlaveStarts(f));
}

} // namespace scannersettings
