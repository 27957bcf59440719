/*
 * Hands out one process-wide mutex, constructed thread-safely on the first call.
 */
#include "model/AsReadRecords.h"

std::mutex& AsReadBuildLock()
{
    static std::mutex lock;
    return lock;
}
