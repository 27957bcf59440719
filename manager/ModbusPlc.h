// A PLC of the Modbus-code family: identity words, the unit table, the RUN coil and, per scanner, its command
// register, request and reply windows and request coil. Requests it does not know get its own Modbus exception.
#pragma once

#include "manager/FrameCodec.h"
#include "manager/DMemory.h"
#include "manager/KelvorConfig.h"
#include "manager/Plc.h"
#include "manager/Scanner.h"

#include <memory>

namespace kelvor {

class ModbusPlc : public Plc {
public:
    explicit ModbusPlc(PlcConfig config);

    bool IsModbusFamily() const override { return true; }
    PlcAnswer Handle(const Request& request) override;
    nlohmann::json Classify(const Request& request) const override;
    nlohmann::json Describe() const override;
    bool Apply(const nlohmann::json& values, std::string& error) override;
    DMemory& Memory() override { return memory_; }

    // The unit table as read at 5482 (a scanner's id follows its current mode).
    uint16_t UnitId(int slot) const;
    // The scanner position of a slot (its index among recognised unit ids), or -1 when the slot is no scanner.
    int ScannerPosition(int slot) const;
    bool Running() const override { return run_; }
    Scanner* ScannerOfSlot(int slot) override { return slot >= 0 && slot < 8 ? areas_[slot].scanner.get() : nullptr; }

    static constexpr uint16_t kIdentityAddress = 18;
    static constexpr uint16_t kUnitTableAddress = 5482;
    static constexpr uint16_t kRunCoil = 3120;
    static constexpr uint16_t kRequestCoilBase = 45072;
    static constexpr uint16_t kCommandRegisterBase = 39245;
    static constexpr uint16_t kRequestWindowBase = 39246;
    static constexpr uint16_t kReplyWindowBase = 38996;
    static constexpr int kScannerStride = 500;
    static constexpr int kRequestWindowWords = 123;
    static constexpr int kReplyWindowWords = 20;

private:
    struct ScannerArea {
        uint16_t command = 0;
        bool coil = false;
        Bytes requestWindow; // the last block written, as bytes
        std::shared_ptr<Scanner> scanner;
    };
    // The scanner whose window holds address (relative offset out), or -1.
    int ScannerAt(uint16_t address, uint16_t base, int& offset) const;
    int SlotOfPosition(int position) const;
    // The scanner whose request coil address is, or -1.
    int CoilScanner(uint16_t address) const;
    PlcAnswer ReadCoils(const Request& r);
    PlcAnswer WriteCoil(const Request& r);
    PlcAnswer ReadRegisters(const Request& r);
    PlcAnswer WriteRegister(const Request& r);
    PlcAnswer WriteRegisters(const Request& r);
    // A request outside the PLC's own addresses: a D register, else its refusal (or zeros when not strict).
    PlcAnswer Unknown(const Request& r);
    PlcAnswer WordCommand(const Request& r);

    PlcConfig config_;
    bool run_ = false;
    ScannerArea areas_[8];
    DMemory memory_;
};

} // namespace kelvor
