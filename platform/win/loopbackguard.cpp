/*
 * Decides whether an IPv4 destination may be reached while an environment variable restricts the
 * process to loopback. A check reads the variable, then tests the first byte of the address; a
 * refusal goes to stderr and to a process-wide record. One mutex guards that record, and readers
 * get a copy of it.
 */
#include "win/loopbackguard.h"

#include "win/winsock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace win {
namespace {

// Built on first use, so the guard also works when a static initialiser elsewhere calls it.
std::mutex& RecordMutex()
{
    static std::mutex m;
    return m;
}

std::vector<std::string>& Record()
{
    static std::vector<std::string> record;
    return record;
}

std::string Describe(const void* address, int len)
{
    if (address == nullptr || len < static_cast<int>(sizeof(sockaddr_in)))
        return "(unreadable address)";
    sockaddr_in a {};
    // Copied, not cast: the caller's buffer need not be aligned for a sockaddr_in.
    std::memcpy(&a, address, sizeof a);
    const uint32_t ip = ntohl(a.sin_addr.S_un.S_addr);
    char text[40];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255, ip & 255,
                  unsigned(ntohs(a.sin_port)));
    return text;
}

} // namespace

bool LoopbackGuardAllows(uint32_t addressNetworkOrder) { return (ntohl(addressNetworkOrder) >> 24) == 127; }

bool LoopbackGuardActive()
{
    const char* value = std::getenv("VELTRANE_LOOPBACK_ONLY");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

bool LoopbackGuardCheck(const void* address, int len, const char* call)
{
    if (!LoopbackGuardActive())
        return true;
    bool allowed = false;
    if (address != nullptr && len >= static_cast<int>(sizeof(sockaddr_in))) {
        sockaddr_in a {};
        std::memcpy(&a, address, sizeof a);
        allowed = a.sin_family == AF_INET && LoopbackGuardAllows(a.sin_addr.S_un.S_addr);
    }
    if (!allowed)
        LoopbackGuardNote(std::string(call) + " " + Describe(address, len) + " refused");
    return allowed;
}

void LoopbackGuardNote(const std::string& line)
{
    std::fprintf(stderr, "loopback guard: %s\n", line.c_str());
    std::lock_guard lock(RecordMutex());
    Record().push_back(line);
}

std::vector<std::string> LoopbackGuardRecord()
{
    std::lock_guard lock(RecordMutex());
    return Record();
}

void ClearLoopbackGuardRecord()
{
    std::lock_guard lock(RecordMutex());
    Record().clear();
}

} // namespace win
