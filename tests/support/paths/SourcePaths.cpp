/*
 * Builds test paths from directories fixed at compile time; the macros must expand to string
 * literals, because they join with neighbouring literals, and a relative path needs no leading
 * slash, since one is added here.
 */
#include "support/SourcePaths.h"

#if !defined(VELTRANE_SOURCE_DIR) || !defined(VELTRANE_BUILD_DIR) || !defined(VELTRANE_PROGRAM_DIR)
#error "the build defines VELTRANE_SOURCE_DIR, VELTRANE_BUILD_DIR and VELTRANE_PROGRAM_DIR for this file"
#endif

namespace testsupport {

std::string DataDir() { return VELTRANE_SOURCE_DIR "/data"; }
std::string FixturesDir() { return VELTRANE_SOURCE_DIR "/tests/fixtures"; }
std::string SourceFile(const std::string& relative) { return VELTRANE_SOURCE_DIR "/" + relative; }
std::string BuildFile(const std::string& relative) { return VELTRANE_BUILD_DIR "/" + relative; }
std::string ProgramDir() { return VELTRANE_PROGRAM_DIR; }

} // namespace testsupport
