/*
 * Appends a record of each PlaySound call to one process-wide list under a mutex, until
 * TakePlayedSounds hands the list over and leaves it empty.
 */
#include "win/sound.h"

#include "win/resources.h"

#include <mutex>
#include <utility>

namespace {

struct SoundRecord {
    std::mutex mutex;
    std::vector<win::PlayedSound> played;
};

SoundRecord& Record()
{
    static SoundRecord* const record = new SoundRecord;
    return *record;
}

} // namespace

BOOL PlaySound(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound)
{
    win::PlayedSound call;
    // A resource number arrives as a small integer in the pointer, so it is tested before anything
    // is read as text: 101 becomes "#101".
    if (pszSound && IS_INTRESOURCE(pszSound))
        call.sound = "#" + std::to_string(reinterpret_cast<uintptr_t>(pszSound));
    else if (pszSound)
        call.sound = pszSound;
    call.module = hmod;
    call.flags = fdwSound;
    SoundRecord& record = Record();
    std::lock_guard lock(record.mutex);
    record.played.push_back(std::move(call));
    return TRUE;
}

namespace win {

std::vector<PlayedSound> TakePlayedSounds()
{
    SoundRecord& record = Record();
    std::lock_guard lock(record.mutex);
    return std::exchange(record.played, {});
}

} // namespace win
