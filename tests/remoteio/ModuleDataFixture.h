// The module data of the library's tests: the shipped data/zrrtuconf, the edge files of tests/fixtures/zrrtuconf,
// and the ids they give their modules.
#pragma once

#include "afx/afx.h"
#include "support/Harness.h"
#include "support/SourcePaths.h"

#include <ostream>
#include <string>

// Failures show the text rather than the bytes of the object.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.GetString() << '"'; }

namespace moduletest {

constexpr int kDigitalIn = 0x0801;   // ZRDIN16-A
constexpr int kAnalogIn = 0x1001;    // ZRAIN4-A, the rich one, with a Traditional Chinese overlay
constexpr int kMismatch = 0x1002;    // EDGE-IDMISMATCH in the fixture (its file says 0x1FFF)
constexpr int kMissingFile = 0x1003; // ZRAMISS-A in the fixture: listed, no file
constexpr int kEdgeTypes = 0x1F01;
constexpr int kEdgeBounds = 0x1F02;
constexpr int kNoParamClass = 0x1F03;
constexpr int kOverlay = 0x1F04;     // with an _CHT.txt of other counts
constexpr int kLowerCaseKey = 0x1F05; // listed under the key "0x1f05"

inline void InstallSampleModules()
{
    testsupport::CopyIntoProgramFolder(testsupport::DataDir() + "/zrrtuconf", "zrrtuconf");
}

inline void InstallEdgeModules()
{
    testsupport::CopyIntoProgramFolder(testsupport::FixturesDir() + "/zrrtuconf");
}

} // namespace moduletest
