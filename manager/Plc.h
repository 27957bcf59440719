// A PLC behind one of the manager's drivers, of either request family. The manager routes a request to it by
// (driver, station); the PLC answers with a reply body or its own refusal.
#pragma once

#include "manager/FrameCodec.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kelvor {

class DMemory;
class Scanner;

// What the PLC answers: a reply body (after the three header bytes), a Modbus exception code, or a PLC error code
// of the command family.
struct PlcAnswer {
    Bytes body;
    uint8_t exception = 0; // 1 unknown function, 2 unknown address, 3 bad value
    uint16_t plcError = 0; // command | 0x8000 with this code
    // The status byte of a normal reply in place of the configured one (the D registers' answers start 1, 0, station,
    // as the monitor reads them).
    std::optional<uint8_t> status;
    nlohmann::json notes = nlohmann::json::object();
    std::string violation;
};

inline PlcAnswer PlcRefusal(uint16_t code)
{
    PlcAnswer a;
    a.plcError = code;
    return a;
}

inline PlcAnswer ModbusException(uint8_t code)
{
    PlcAnswer a;
    a.exception = code;
    return a;
}

class Plc {
public:
    virtual ~Plc() = default;

    virtual bool IsModbusFamily() const = 0;
    virtual PlcAnswer Handle(const Request& request) = 0;
    // What a request addresses, without touching the PLC: the part of a scanner's block cycle ("blockWrite",
    // "trigger", "statusPoll", "replyRead"), the scanner's slot, the type of the block written or answered and the
    // explicit message's service, MAC ID and attribute. The fault rules match on it.
    virtual nlohmann::json Classify(const Request& request) const = 0;
    virtual bool Running() const = 0;
    virtual Scanner* ScannerOfSlot(int slot) = 0;
    // The control channel's view (RUN, identification, unit or module table) and its changes: "run", "cpuWord",
    // "units" or "modules" (ids by slot; a scanner's slot keeps its scanner), and in the command family "cpuType"
    // and "tableStatus". A change with any value refused changes nothing (false, with the value named).
    virtual nlohmann::json Describe() const = 0;
    virtual bool Apply(const nlohmann::json& values, std::string& error) = 0;
    // Its D registers (the control channel's dmem, the demo's counters).
    virtual DMemory& Memory() = 0;
};

} // namespace kelvor
