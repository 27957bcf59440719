// The process's resident memory, for the benchmarks that judge a footprint.
#pragma once

#include <unistd.h>

#include <fstream>

inline double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}
