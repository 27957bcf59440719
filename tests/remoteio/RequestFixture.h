// The station editor's request machine in tests: the editor with its timer handler reachable, and the explicit
// requests it posts as the engine takes them from the mailbox.
#pragma once

#include "remoteio/RemoteIoConfigDlg.h"

#include <ostream>
#include <vector>

namespace stationtest {

struct TimedDlg : CRemoteIoConfigDlg {
    using CRemoteIoConfigDlg::OnTimer;
};

struct Request {
    BYTE service;
    int classId;
    int instance;
    std::vector<BYTE> data;

    bool operator==(const Request&) const = default;
    int Attribute() const { return data.empty() ? -1 : data[0]; }
    // A Set's little-endian value after the attribute.
    int Value() const { return (data.size() > 1 ? data[1] : 0) | (data.size() > 2 ? data[2] << 8 : 0); }
};

inline std::ostream& operator<<(std::ostream& os, const Request& r)
{
    os << std::hex << "{" << int(r.service) << " " << r.classId << "/" << r.instance << " [";
    for (BYTE b : r.data)
        os << " " << int(b);
    return os << " ]}" << std::dec;
}

} // namespace stationtest
