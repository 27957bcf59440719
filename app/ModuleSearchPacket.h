// The Ethernet module search's datagram: 36 bytes, numbers high byte first. A request carries 0x0405, 1 and the
// search's sequence number; a reply carries the module's code, echoes the sequence, and says in its status whether
// the module was found. Replies are longer: the module's name follows at bytes 40 to 71.
#pragma once

#include "win/wintypes.h"

struct ModuleSearchDatagram {
    WORD nCode = 0;     // request 0x0405; reply: the module's code
    WORD nVersion = 0;  // request 1; not read in a reply
    DWORD dwSequence = 0;
    WORD nStatus = 0;   // reply: bit 15 an error, 1 a module found
    BYTE raw1[6] {};
    WORD nWord1 = 0;
    WORD nWord2 = 0;
    BYTE raw2[4] {};
    DWORD dwLong1 = 0;
    DWORD dwLong2 = 0;
    WORD nWord3 = 0;
    WORD nWord4 = 0;
};

class CModuleSearchPacket {
public:
    static constexpr int kDatagramSize = 36;
    static constexpr WORD kRequestCode = 0x0405;
    static constexpr int kNameOffset = 40;
    static constexpr int kNameSize = 32;

    // The request of a search: code 0x0405, 1, the sequence number and zeros.
    static ModuleSearchDatagram SearchRequest(DWORD dwSequence);
    // Writes the record into pOut (kDatagramSize bytes); kDatagramSize.
    static int BuildSearchRequest(const ModuleSearchDatagram& datagram, BYTE* pOut);
    // Reads kDatagramSize bytes into the record; 1.
    static int ParseSearchReply(const BYTE* pIn, ModuleSearchDatagram& datagram);
};
