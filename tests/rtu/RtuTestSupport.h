// The RCF folders of the RTU tests: the shipped data/RTUCONF and the edge files of tests/fixtures/rtuconf (a
// program folder of its own), and the codes their models carry.
#pragma once

#include "afx/afx.h"
#include "support/Harness.h"
#include "support/SourcePaths.h"

#include <ostream>
#include <string>

// Failures show the text rather than the bytes of the object.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.GetString() << '"'; }

namespace rtutest {

constexpr int kAnalogIn = 0x0A01;  // KMQAD04-LX: Auto input link CR 0x20 of 4
constexpr int kAnalogOut = 0x0A02; // KMQDA02-LX: no Auto input link, Auto output link CR 0x20 of 2
constexpr int kOddName = 0x0A03;   // listed by ODDNAME.RCF; no file of its own
constexpr int kTwoOfThree = 0x0A04; // CRNumber 2 over C0-C2, neither entry on a side
constexpr int kManyCr = 0x0A05;    // 310 RW entries
constexpr int kDuplicate = 0x0A07; // 0A070000.RCF and DUPCODE.RCF
constexpr int kBracket = 0x0A08;   // C1 holds a bracket

inline void InstallSampleModels()
{
    testsupport::CopyIntoProgramFolder(testsupport::DataDir() + "/RTUCONF", "RTUCONF");
}

inline void InstallEdgeModels() { testsupport::CopyIntoProgramFolder(testsupport::FixturesDir() + "/rtuconf"); }

} // namespace rtutest
