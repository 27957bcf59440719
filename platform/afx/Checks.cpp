/*
 * Reports a bad index on stderr, then aborts without running destructors or atexit handlers.
 */
#include "afx/Checks.h"

#include <cstdio>
#include <cstdlib>

void AfxAbortOutOfRange(const char* where, long long index, long long size)
{
    std::fprintf(stderr, "%s: index %lld is outside 0..%lld; stopping\n", where, index, size);
    std::abort();
}
