// select, addresses, byte order and local names.
#include "win/winsockinternal.h"

#include "win/errors.h"
#include "win/winsockhost.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

using namespace win::sock;

namespace {

// Stores 1 in two bytes and looks at the one at the lower address: it holds 1 when the low byte
// comes first, otherwise 0.
bool IsLittleEndian()
{
    const uint16_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

} // namespace

u_short htons(u_short hostshort)
{
    // The shifts work on a promoted int, so the cast has to cut the extra bits: 0x1234 gives
    // 0x123412, then 0x3412.
    return IsLittleEndian() ? static_cast<u_short>((hostshort >> 8) | (hostshort << 8)) : hostshort;
}
// Swapping two bytes twice restores them, so the same function serves both directions; ntohl does
// likewise.
u_short ntohs(u_short netshort) { return htons(netshort); }
u_long htonl(u_long hostlong)
{
    if (!IsLittleEndian())
        return hostlong;
    // Each term moves one byte to its mirrored place: 0x7f000001 becomes 0x0100007f. The last
    // shift has no mask and counts on u_long being 32 bits wide.
    return ((hostlong & 0xff) << 24) | ((hostlong & 0xff00) << 8) | ((hostlong >> 8) & 0xff00) | (hostlong >> 24);
}
u_long ntohl(u_long netlong) { return htonl(netlong); }

u_long inet_addr(const char* cp)
{
    // Dotted decimal with four parts only; anything else is INADDR_NONE.
    if (cp == nullptr)
        return INADDR_NONE;
    uint32_t parts[4] {};
    int count = 0;
    const char* p = cp;
    while (*p == ' ')
        ++p;
    for (;;) {
        // Each part must start with a digit, which refuses "1..2" and a trailing dot; count == 4
        // refuses a fifth part before it could be written past the array.
        if (*p < '0' || *p > '9' || count == 4)
            return INADDR_NONE;
        uint32_t v = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            v = v * 10 + static_cast<uint32_t>(*p++ - '0');
            // Checked after each digit, so v cannot overflow on a long run: "256" fails by value
            // and "0001" at its fourth digit.
            if (++digits > 3 || v > 255)
                return INADDR_NONE;
        }
        parts[count++] = v;
        if (*p != '.')
            break;
        ++p;
    }
    while (*p == ' ')
        ++p;
    // Catches too few parts, as in "10.0.0", and anything but spaces after the last one.
    if (count != 4 || *p != '\0')
        return INADDR_NONE;
    return htonl((parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3]);
}

char* inet_ntoa(in_addr in)
{
    thread_local char text[16];
    const u_long ip = ntohl(in.S_un.S_addr);
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(ip >> 24), unsigned((ip >> 16) & 255),
                  unsigned((ip >> 8) & 255), unsigned(ip & 255));
    return text;
}

int gethostname(char* name, int namelen)
{
    if (name == nullptr || namelen <= 0)
        return Fail(WSAEFAULT);
    char host[256] {};
    // Passing one byte less keeps the last zero of host in place, so the name is terminated even
    // if it was cut. A failed query falls back to "localhost".
    if (win::host::HostName(host, sizeof host - 1) != 0)
        std::snprintf(host, sizeof host, "localhost");
    // The terminator needs room too: a 3-letter name requires namelen of at least 4. A name that
    // does not fit is refused, not shortened.
    if (static_cast<int>(std::strlen(host)) >= namelen)
        return Fail(WSAEFAULT);
    std::memcpy(name, host, std::strlen(host) + 1);
    return Succeed(0);
}

// Tries name as a dotted address first and then as a name of this machine. The result belongs to
// the calling thread and is overwritten by its next call, so callers must copy what they want to
// keep and must not free it.
hostent* gethostbyname(const char* name)
{
    if (!Started()) {
        SetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    if (name == nullptr) {
        SetLastError(WSAEFAULT);
        return nullptr;
    }
    // Local names only: this machine and loopback addresses never need a resolver.
    char self[256] {};
    gethostname(self, sizeof self);
    u_long address = inet_addr(name);
    if (address == INADDR_NONE) {
        // Case is ignored, and an empty name stands for this machine. Every name accepted here
        // resolves to loopback, the machine's own name included.
        const bool local = strcasecmp(name, "localhost") == 0 || strcasecmp(name, self) == 0 || name[0] == '\0';
        if (!local) {
            SetLastError(WSAHOST_NOT_FOUND);
            return nullptr;
        }
        address = htonl(INADDR_LOOPBACK);
    }
    struct Result {
        std::string name;
        u_long address = 0;
        char* addresses[2] {};
        char* aliases[1] {};
        hostent entry {};
    };
    // The entry points into this same object, at its name, address and lists. The pointers are set
    // again on each call because assigning name may move its storage.
    thread_local Result result;
    result.name = name[0] == '\0' ? self : name;
    result.address = address;
    result.addresses[0] = reinterpret_cast<char*>(&result.address);
    result.addresses[1] = nullptr;
    result.aliases[0] = nullptr;
    result.entry.h_name = result.name.data();
    result.entry.h_aliases = result.aliases;
    result.entry.h_addrtype = AF_INET;
    result.entry.h_length = 4;
    result.entry.h_addr_list = result.addresses;
    SetLastError(0);
    return &result.entry;
}

// The first argument is ignored. Each socket in each set becomes one entry with bit 1, 2 or 4 for
// read, write or except; PollMany waits on them all, and the answers are sorted back into sets by
// that bit.
int select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout)
{
    if (!Started())
        return Fail(WSANOTINITIALISED);
    struct Entry {
        SOCKET s;
        // Holding the shared pointer keeps the record alive during the wait, even if the socket is
        // dropped from the handle table meanwhile.
        SocketPtr sock;
        int events;
    };
    std::vector<Entry> entries;
    auto collect = [&](fd_set* set, int bit) -> bool {
        if (set == nullptr)
            return true;
        for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
            auto sock = Find(set->fd_array[i]);
            if (!sock)
                return false;
            entries.push_back(Entry { set->fd_array[i], sock, bit });
        }
        return true;
    };
    if (!collect(readfds, 1) || !collect(writefds, 2) || !collect(exceptfds, 4))
        return Fail(WSAENOTSOCK);
    if (entries.empty())
        return Fail(WSAEINVAL);
    std::vector<int> fds, events, ready(entries.size());
    for (const Entry& e : entries) {
        fds.push_back(e.sock->fd);
        // Drops the except bit, which PollMany has no request for; such an entry goes in with 0
        // and still learns of errors and hang-ups.
        events.push_back(e.events & 3);
    }
    int timeoutMs = -1;
    // No timeout means wait without limit, -1 for poll. 1 second and 500000 microseconds give
    // 1500.
    if (timeout != nullptr)
        timeoutMs = static_cast<int>(timeout->tv_sec) * 1000 + static_cast<int>(timeout->tv_usec) / 1000;
    int err = 0;
    if (win::host::PollMany(fds.data(), events.data(), ready.data(), static_cast<int>(fds.size()),
                            timeoutMs < 0 ? -1 : timeoutMs, err) < 0)
        return Fail(err);
    // Results are gathered in separate sets, so the caller's sets stay as they were if an earlier
    // step fails. After a time-out they are replaced by empty ones and the result is 0.
    fd_set readOut {}, writeOut {}, exceptOut {};
    int count = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // The mask 5 counts a hang-up or error as readable, since a recv would then return at
        // once. The except set reports an error just while a connect is under way, which is how a
        // failed connect shows up.
        const bool hit = (e.events == 1 && (ready[i] & 5)) || (e.events == 2 && (ready[i] & 2)) ||
                         (e.events == 4 && (ready[i] & 4) && e.sock->connecting);
        if (!hit)
            continue;
        // Counts entries, not sockets: one that is both readable and writable adds 2 when it was
        // in both sets.
        ++count;
        win::FdSet(e.s, e.events == 1 ? &readOut : e.events == 2 ? &writeOut : &exceptOut);
    }
    if (readfds)
        *readfds = readOut;
    if (writefds)
        *writefds = writeOut;
    if (exceptfds)
        *exceptfds = exceptOut;
    return Succeed(count);
}
