// The hive files: where they live, the cached tree of each, and the locked read-modify-write every change goes
// through, so processes sharing a home never lose each other's writes.
#pragma once

#include "win/registryhive.h"

#include <functional>
#include <mutex>
#include <string>

namespace win::detail {

enum class HiveId { LocalMachine, CurrentUser, Users };

// Hive files above this size read as damaged, and no change may make a hive larger.
constexpr uint64_t kMaxHiveSize = 64ull << 20;

// $VELTRANE_HOME/registry, else $XDG_CONFIG_HOME/veltrane/registry, else ~/.config/veltrane/registry.
std::string RegistryFolder();
const char* HiveName(HiveId hive);

class RegistryStore {
public:
    static RegistryStore& Instance();

    // Runs read on the hive's current tree; hiveTimeNs is the hive file's modification time.
    LONG Read(HiveId hive, const std::function<LONG(const RegKey& root, int64_t hiveTimeNs)>& read);

    // Runs change on the current tree under the hive's file lock. When it succeeds and sets changed, the hive is
    // written (a damaged file is first moved aside to "<name>.bad"); when the write fails, the change is dropped.
    LONG Write(HiveId hive, const std::function<LONG(RegKey& root, bool& changed)>& change);

    void Forget();

private:
    RegistryStore() = default;
    struct Impl;
    Impl& impl();
};

} // namespace win::detail
