// The probe's log, recorded messages and per-window handlers belong to one test case: a handler left behind
// would run (with its case's locals gone) for a later case's window that was given the same handle.
#include "InputProbe.h"

#include "support/Harness.h"

namespace {

const testsupport::PerTestHook probeReset([] { inputtest::P() = inputtest::Probe {}; },
    [] { inputtest::P() = inputtest::Probe {}; });

} // namespace
