// PlaySound: the layer has no audio. Each call is recorded (tests read the record) and answers TRUE, as a played
// sound does.
#pragma once

#include "win/wintypes.h"

#include <string>
#include <vector>

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_NOWAIT 0x00002000L
#define SND_ALIAS 0x00010000L
#define SND_ALIAS_ID 0x00110000L
#define SND_FILENAME 0x00020000L
#define SND_RESOURCE 0x00040004L
#define SND_PURGE 0x0040
#define SND_APPLICATION 0x0080

// By name (file, alias or resource name by fdwSound) or resource number (MAKEINTRESOURCE with SND_RESOURCE).
BOOL PlaySound(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound);
inline BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound) { return PlaySound(pszSound, hmod, fdwSound); }

namespace win {

struct PlayedSound {
    std::string sound; // the name, "#<n>" for a resource number, "" for NULL (stop)
    HMODULE module = nullptr;
    DWORD flags = 0;
};

// The calls since the last take, oldest first.
std::vector<PlayedSound> TakePlayedSounds();

} // namespace win
