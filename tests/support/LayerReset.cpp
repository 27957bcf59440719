// State of the layer that outlives a test case and that a later case in the same process must not inherit.
#include "support/Harness.h"

#include "win/handles.h"

namespace testsupport {
namespace {

const PerTestHook layerReset(nullptr, [] { win::HandleTable::Instance().EndSkipForTesting(); });

} // namespace
} // namespace testsupport
