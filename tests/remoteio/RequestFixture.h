// The station editor's request machine in tests: the editor with its timer handler reachable, and the explicit
// requests it posts as the engine takes them from the mailbox.
#pragma once

#include "remoteio/RemoteIoConfigDlg.h"

#include "online/ExplicitRequestBlock.h"

#include <functional>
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

// The engine's part: a pending request taken from the mailbox, answered, and its reply made ready. The reply's service
// is the request's with bit 7 set, or errorService when given.
inline void ServePending(const std::function<std::vector<BYTE>(const Request&)>& answer, BYTE errorService = 0)
{
    if (ExplicitRequestBlock.state != ExplicitRequestRecord::kPending)
        return;
    const ExplicitRequestRecord& box = ExplicitRequestBlock;
    ExplicitRequestBlock.state = ExplicitRequestRecord::kTaken;
    const Request r { box.service, box.classId, box.instanceId,
        std::vector<BYTE>(box.data, box.data + box.dataLength) };
    const std::vector<BYTE> data = answer(r);
    ExplicitReplyBlock.service = errorService != 0 ? errorService : BYTE(r.service | 0x80);
    ExplicitReplyBlock.dataLength = static_cast<BYTE>(data.size());
    for (size_t k = 0; k < data.size(); ++k)
        ExplicitReplyBlock.data[k] = data[k];
    ExplicitMailbox::Complete(ExplicitRequestRecord::kReplyReady);
}

} // namespace stationtest
