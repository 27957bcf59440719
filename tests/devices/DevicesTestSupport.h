// Helpers of the device tests: the fixture helpers of support/FixtureFiles.h under the names the
// device tests first gave them.
#pragma once

#include "support/FixtureFiles.h"

#include <sstream>

namespace devicestest {

using testsupport::ExpectFileError;
using testsupport::FileErrorText;
using testsupport::FixtureBytes;
using testsupport::HostBytes;
using testsupport::Install;
using testsupport::InstallFixture;
using testsupport::ProgramPath;
using testsupport::WindowsPath;

} // namespace devicestest
