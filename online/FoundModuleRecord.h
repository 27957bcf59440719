// One scanner module that going online found in the PLC: its position, its node address and mode as the module
// reports them (-1 when it could not tell), and the CRC of its configuration block.
#pragma once

struct FoundModuleRecord {
    int slot = 0;
    int rack = 0;
    int nodeAddress = 0;
    int scannerMode = 0;
    int blockCrc = 0;
};
