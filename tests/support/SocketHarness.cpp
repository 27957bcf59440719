// The socket side of the harness: the loopback guard is on in every test process, the socket wait's slices follow
// the virtual-time rule, and the start-up failure switch is reset between tests.
#include "support/Harness.h"
#include "support/LoopbackPeer.h"
#include "support/SocketHarness.h"
#include "win/loopbackguard.h"
#include "win/tickclock.h"
#include "win/winsock.h"

#include <cstdlib>

namespace testsupport {

// No real wait once a peer is known to withhold its reply, or after two real seconds without a byte: then every
// slice moves virtual time by its length, so an armed time-out runs out at once in real terms.
constexpr ULONGLONG kRealPatienceMs = 2000;

win::SocketSliceMode DefaultSocketSliceRule(const win::SocketSliceInfo& info)
{
    if (!win::IsVirtualClock())
        return win::SocketSliceMode::RealWait;
    if (PeerWithholding() || info.realMsWithoutBytes >= kRealPatienceMs)
        return win::SocketSliceMode::VirtualSlice;
    return win::SocketSliceMode::RealWait;
}

namespace {

const bool g_guardOn = [] {
    ::setenv("VELTRANE_LOOPBACK_ONLY", "1", 1);
    return true;
}();

const PerTestHook g_sockets(
    [] {
        ::setenv("VELTRANE_LOOPBACK_ONLY", "1", 1);
        win::SetSocketSliceHook(DefaultSocketSliceRule);
        win::SetSocketStartupFailureForTesting(false);
        win::ClearLoopbackGuardRecord();
        SetPeerWithholding(false);
    },
    [] {
        win::SetSocketStartupFailureForTesting(false);
        SetPeerWithholding(false);
    });

} // namespace
} // namespace testsupport
