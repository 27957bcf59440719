// The eight D-range ints of a serial configuration (CSerialModuleConfig::nDRange), by index.
#pragma once

namespace serialrange {

enum Index : int {
    kInputDBase = 0,
    kOutputDBase = 1,
    kStationInputBase = 2,
    kStationOutputBase = 3,
    kSerialInStart = 4,
    kSerialInWords = 5,
    kSerialOutStart = 6,
    kSerialOutWords = 7,
};

} // namespace serialrange
