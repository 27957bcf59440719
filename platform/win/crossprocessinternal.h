// Private to the cross-process files (and their tests): the group folder, its slots and the datagram format.
#pragma once

#include "win/crossprocess.h"

#include <cstdint>
#include <string>
#include <sys/un.h>

namespace win {

// One datagram: a message for a window, or the answer to a send. Anything else on a group socket (another size,
// another magic, version or group token, an unknown kind) is dropped unread.
struct CrossProcessDatagram {
    uint32_t magic = 0;
    uint16_t version = 0;
    uint16_t kind = 0;
    uint64_t token = 0; // the group's, from its folder: a datagram from another group does not carry it
    uint32_t senderPid = 0;
    uint32_t targetSlot = 0;
    uint64_t serial = 0; // of a send, echoed by its answer
    uint32_t hwnd = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    int64_t result = 0;
    uint32_t status = 0; // answers: DatagramStatus
    uint32_t reserved = 0;
};
static_assert(sizeof(CrossProcessDatagram) == 72);

constexpr uint32_t kDatagramMagic = 0x58505256; // "VRPX"
constexpr uint16_t kDatagramVersion = 1;

enum class DatagramKind : uint16_t { Post = 1, Send = 2, Answer = 3 };
enum class DatagramStatus : uint32_t { Done = 0, NoWindow = 1, Refused = 2 };

// The runtime folder of the environment as it is now ("" when neither variable is set).
const std::string& GroupFolder();
// The group's token (made on first use, kept in the folder); 0 when the folder cannot be used.
uint64_t GroupToken(const std::string& folder);
std::string SlotPath(const std::string& folder, unsigned slot, const char* suffix); // ".lock", ".windows", ".sock"

// True while the process holding slot lives; a dead holder's window list and socket are removed on the way.
bool SlotAlive(const std::string& folder, unsigned slot);
// The windows a slot's holder registered (no liveness check; the list is cached until its file changes).
std::vector<ForeignWindow> SlotWindows(const std::string& folder, unsigned slot);
// Whether the slot's list names hwnd (and its entry, when out is given), without copying the list; recent accepts
// the list as it was looked at a moment ago.
bool SlotListsWindow(const std::string& folder, unsigned slot, HWND hwnd, ForeignWindow* out, bool recent);

// A non-blocking datagram socket and the address of path in addr; -1 when the path does not fit or no socket is left.
int NewDatagramSocket(const std::string& path, sockaddr_un& addr);

// This process's group socket (-1 when in no group) and whether the calling thread is the one that watches it.
int GroupSocket();
bool IsGroupThread();
// Handles what waits on the group socket (called by its watch and by the waits of the group thread).
void DrainGroupSocket();

} // namespace win
