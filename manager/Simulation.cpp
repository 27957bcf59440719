#include "manager/Simulation.h"

#include <algorithm>
#include <cstring>

namespace kelvor {

Simulation::Simulation(const KelvorConfig& config) : config_(config)
{
    for (const DriverConfig& d : config_.drivers)
        for (const PlcConfig& p : d.plcs)
            plcs_.emplace(std::make_pair(d.id, p.station), ModbusPlc(p));
}

ModbusPlc* Simulation::FindPlc(uint16_t driver, uint8_t station)
{
    const auto it = plcs_.find({ driver, station });
    return it == plcs_.end() ? nullptr : &it->second;
}

ReplyForm Simulation::Form() const
{
    return ReplyForm { static_cast<uint8_t>(config_.normalStatus), static_cast<uint8_t>(config_.errorStatus),
                       config_.pad };
}

const DriverConfig* Simulation::FindDriver(uint16_t id) const
{
    for (const DriverConfig& d : config_.drivers)
        if (d.id == id)
            return &d;
    return nullptr;
}

bool Simulation::IsModbusFamily(uint16_t, uint8_t) const
{
    return true; // the only family so far
}

Outcome Simulation::Answer(const Request& request)
{
    const ReplyForm form = Form();
    const DriverConfig* driver = FindDriver(request.driver);
    if (!driver)
        return { ManagerErrorReply(request, kErrNoDriver, form) };
    if (driver->status == 0)
        return { ManagerErrorReply(request, kErrDriverStopped, form) };
    if (driver->error)
        return { ManagerErrorReply(request, kErrDriverFault, form) };
    if (driver->commInterface == 3) {
        const bool known = std::any_of(driver->targets.begin(), driver->targets.end(), [&](const auto& t) {
            return std::memcmp(t.data(), request.target, 6) == 0;
        });
        if (!known)
            return { ManagerErrorReply(request, kErrNoTarget, form) };
    }
    ModbusPlc* plc = FindPlc(request.driver, request.station);
    if (!plc)
        return { ManagerErrorReply(request, kErrNoPlc, form), config_.noPlcDelayMs };
    if (request.isCommand)
        return { config_.unsupportedAsManagerError ? ManagerErrorReply(request, kErrUnsupported, form)
                                                   : ExceptionReply(request, 1, form) };
    const PlcAnswer answer = plc->Handle(request);
    if (answer.exception != 0 && config_.unsupportedAsManagerError && answer.exception == 1)
        return { ManagerErrorReply(request, kErrUnsupported, form) };
    if (answer.exception != 0)
        return { ExceptionReply(request, answer.exception, form) };
    Outcome outcome { NormalReply(request, answer.body, form) };
    outcome.notes = answer.notes;
    outcome.violation = answer.violation;
    return outcome;
}

} // namespace kelvor
