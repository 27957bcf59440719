// The socket side of the harness, for fixtures with a peer of their own.
#pragma once

#include "win/winsock.h"

namespace testsupport {

// The harness's rule for the socket wait's slices: virtual once a loopback peer withholds its reply or after two
// real seconds without a byte, real otherwise (and always on the real clock).
win::SocketSliceMode DefaultSocketSliceRule(const win::SocketSliceInfo& info);

} // namespace testsupport
