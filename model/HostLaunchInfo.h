// What the host programming software passed on the command line when it launched the program. One record for the
// whole process, all zero until the application's start-up parses the command line; read everywhere after that.
#pragma once

struct HostLaunchInfoRecord {
    int languageId;
    char projectName[256]; // the host project's path and name, zero-terminated
    int hostSlot;
    int launchedByHost; // non-zero: started by the host
    int hostValues[5];
};

inline HostLaunchInfoRecord HostLaunchInfo {};
