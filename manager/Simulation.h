// What stands behind the manager's drivers: routing of a request to a PLC, and the manager errors when none is
// reached. Touched by the window thread only.
#pragma once

#include "manager/FrameCodec.h"
#include "manager/KelvorConfig.h"
#include "manager/Plc.h"

#include <map>
#include <memory>
#include <utility>

namespace kelvor {

// Manager error codes (byte 3 of an error reply).
enum ManagerError : uint8_t {
    kErrUnsupported = 1,
    kErrNoDriver = 2,
    kErrNoPlc = 4,
    kErrNoTarget = 7,
    kErrDriverStopped = 9,
    kErrDriverFault = 10,
};

struct Outcome {
    Outcome(Bytes r, int delay = 0) : reply(std::move(r)), delayMs(delay) { }
    Bytes reply;
    int delayMs = 0; // real milliseconds before the reply goes out
    nlohmann::json notes = nlohmann::json::object(); // decoded fields for the log (block type, MAC ID ...)
    std::string violation;                           // a protocol violation inside the request (a bad block CRC)
};

class Simulation {
public:
    explicit Simulation(const KelvorConfig& config);
    virtual ~Simulation() = default;

    Outcome Answer(const Request& request);
    // What the request addresses (Plc::Classify) with the family of its PLC under "plc"; empty when it reaches none.
    nlohmann::json Classify(const Request& request);
    // Whether the PLC a header names speaks the Modbus-code family (framing of some commands depends on it).
    bool IsModbusFamily(uint16_t driver, uint8_t station);
    ReplyForm Form() const;
    Plc* FindPlc(uint16_t driver, uint8_t station);
    // The PLCs' counting D registers one up; whether any PLC has some.
    bool CountUp();

private:
    const DriverConfig* FindDriver(uint16_t id) const;
    const KelvorConfig& config_;
    std::map<std::pair<int, int>, std::unique_ptr<Plc>> plcs_; // by (driver, station)
};

} // namespace kelvor
