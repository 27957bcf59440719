/*
 * Routes a decoded request to the PLC model registered for its driver and station, and wraps the
 * result in reply bytes. Answer checks the driver, its target list and the PLC in that order, so
 * the first check that fails picks the manager error; only then does the PLC handle the request.
 * Classify and IsModbusFamily use the same lookup without passing the request to Handle, so the
 * TCP side can call them before Answer.
 */
#include "manager/Simulation.h"

#include "manager/CommandPlc.h"
#include "manager/DMemory.h"
#include "manager/ModbusPlc.h"

#include <algorithm>
#include <cstring>

namespace kelvor {

Simulation::Simulation(const KelvorConfig& config) : config_(config)
{
    // The PLCs are built once, here; a second PLC with the same driver and station replaces the
    // first.
    for (const DriverConfig& d : config_.drivers)
        for (const PlcConfig& p : d.plcs)
            plcs_[std::make_pair(d.id, p.station)] = p.family == "command" ? std::unique_ptr<Plc>(new CommandPlc(p))
                                                                           : std::unique_ptr<Plc>(new ModbusPlc(p));
}

Plc* Simulation::FindPlc(uint16_t driver, uint8_t station)
{
    const auto it = plcs_.find({ driver, station });
    return it == plcs_.end() ? nullptr : it->second.get();
}

bool Simulation::CountUp()
{
    bool any = false;
    for (auto& [key, plc] : plcs_) {
        // Counting is its own statement, so the short-circuit below can skip a Counts call but not
        // a PLC's step.
        plc->Memory().CountUp();
        any = any || plc->Memory().Counts();
    }
    return any;
}

nlohmann::json Simulation::Classify(const Request& request)
{
    Plc* plc = FindPlc(request.driver, request.station);
    if (!plc)
        return nlohmann::json::object();
    nlohmann::json notes = plc->Classify(request);
    notes["plc"] = plc->IsModbusFamily() ? "modbus" : "command";
    return notes;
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

bool Simulation::IsModbusFamily(uint16_t driver, uint8_t station)
{
    const Plc* plc = FindPlc(driver, station);
    // An unknown PLC counts as Modbus family, so its request can still be framed and reach Answer,
    // which replies with the manager error.
    return plc == nullptr || plc->IsModbusFamily();
}

Outcome Simulation::Answer(const Request& request)
{
    const ReplyForm form = Form();
    const DriverConfig* driver = FindDriver(request.driver);
    if (!driver)
        return { ManagerErrorReply(request, kErrNoDriver, form) };
    // A driver both stopped and faulty reports stopped, as this test comes first.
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
    Plc* plc = FindPlc(request.driver, request.station);
    // Of the manager errors, this one alone carries a delay.
    if (!plc)
        return { ManagerErrorReply(request, kErrNoPlc, form), config_.noPlcDelayMs };
    const PlcAnswer answer = plc->Handle(request);
    const bool unsupported = answer.exception == 1 || answer.plcError == 0x7401;
    if (unsupported && config_.unsupportedAsManagerError)
        return { ManagerErrorReply(request, kErrUnsupported, form) };
    // An exception wins over a PLC error, and only a normal reply can take the PLC's own status in
    // place of the configured one.
    Outcome outcome { answer.exception != 0 ? ExceptionReply(request, answer.exception, form)
                      : answer.plcError != 0 ? CommandErrorReply(request, answer.plcError, form)
                                              : NormalReply(request, answer.body,
                                                    answer.status ? ReplyForm { *answer.status, form.errorStatus, form.pad }
                                                                  : form) };
    outcome.notes = answer.notes;
    outcome.violation = answer.violation;
    return outcome;
}

} // namespace kelvor
