// A PLC of the modular family: Modbus-style identification and RUN coil, and its command protocol (module table,
// word writes and reads into a scanner's status word and request/reply area, RUN/STOP). Requests it does not know
// get its own refusal: a PLC error code of the command, or a Modbus exception of a register request.
#pragma once

#include "manager/DMemory.h"
#include "manager/KelvorConfig.h"
#include "manager/Plc.h"
#include "manager/Scanner.h"

#include <memory>

namespace kelvor {

class CommandPlc : public Plc {
public:
    explicit CommandPlc(PlcConfig config);

    bool IsModbusFamily() const override { return false; }
    PlcAnswer Handle(const Request& request) override;
    nlohmann::json Classify(const Request& request) const override;
    bool Running() const override { return run_; }
    Scanner* ScannerOfSlot(int slot) override;
    nlohmann::json Describe() const override;
    bool Apply(const nlohmann::json& values, std::string& error) override;
    DMemory& Memory() override { return memory_; }

    uint16_t ModuleId(int slot) const;
    // Records of the module table for a CPU code.
    static int RecordsOfCpu(int code);

    static constexpr uint16_t kIdentityAddress = 18;
    static constexpr uint16_t kRunCoil = 16599;
    static constexpr int kSlots = 12;
    static constexpr int kMaxWords = 128;

private:
    // The data request of 0x4253 and 0x4254: rack, slot + 1, area, word address, word count.
    struct DataRequest {
        int rack = 0;
        int slot = -1;
        int area = 0;
        uint32_t address = 0;
        int count = 0;
    };
    static bool ParseDataRequest(const Request& r, DataRequest& d);
    // Reads the data request; its first refusal (too short, or base 0x8530 for writes and 0x8540 for reads, or too
    // long), 0 when it is acceptable.
    uint16_t Refusal(const Request& r, bool write, DataRequest& d) const;
    PlcAnswer Registers(const Request& r) const;
    PlcAnswer ModuleTable(const Request& r) const;
    PlcAnswer WriteWords(const Request& r);
    PlcAnswer ReadWords(const Request& r);
    PlcAnswer RunStop(const Request& r);

    PlcConfig config_;
    bool run_ = false;
    std::shared_ptr<Scanner> scanners_[kSlots];
    DMemory memory_;
};

} // namespace kelvor
