// Where the tests and benchmarks find the source tree's files and the build tree's programs. The folders are known
// only to one small file (paths/SourcePaths.cpp), so that every other file compiles the same in any clone and a
// fresh clone elsewhere takes them from the compiler cache.
#pragma once

#include <string>

namespace testsupport {

// The source tree's data/ (the sample program folder).
std::string DataDir();
// The source tree's tests/fixtures/.
std::string FixturesDir();
// A file of the source tree, by its path from the top ("tests/report/read_workbook.py").
std::string SourceFile(const std::string& relative);
// A folder or file of the build tree, by its path from the top ("tests/app/lang").
std::string BuildFile(const std::string& relative);
// The build tree's program folder, where every executable lands.
std::string ProgramDir();

} // namespace testsupport
