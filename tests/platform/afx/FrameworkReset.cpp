// Cases of this folder share one process: each starts with the framework's default application name and no
// temporary wrappers left from an earlier case.
#include "afx/AfxResources.h"
#include "afx/HandleMap.h"
#include "afx/ThreadState.h"

#include "support/Harness.h"

namespace {

void Reset()
{
    AfxSetAppName(nullptr);
    AfxGetThreadState().m_nTempMapLock = 0;
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
}

const testsupport::PerTestHook frameworkReset(Reset, Reset);

} // namespace
