// A PLC of the Modbus-code family: identity words, the unit table, the RUN coil and, per scanner, its command
// register, request and reply windows and request coil. Requests it does not know get its own Modbus exception.
#pragma once

#include "manager/FrameCodec.h"
#include "manager/KelvorConfig.h"
#include "manager/Scanner.h"

#include <memory>

#include <optional>

namespace kelvor {

// What the PLC answers: a reply body (after the three header bytes) or a Modbus exception code.
struct PlcAnswer {
    Bytes body;
    uint8_t exception = 0; // 1 unknown function, 2 unknown address, 3 bad value
    nlohmann::json notes = nlohmann::json::object();
    std::string violation;
};

class ModbusPlc {
public:
    explicit ModbusPlc(PlcConfig config);

    PlcAnswer Handle(const Request& request);

    // The unit table as read at 5482 (a scanner's id follows its current mode).
    uint16_t UnitId(int slot) const;
    // The scanner position of a slot (its index among recognised unit ids), or -1 when the slot is no scanner.
    int ScannerPosition(int slot) const;
    bool Running() const { return run_; }
    void SetRunning(bool run) { run_ = run; }
    PlcConfig& Config() { return config_; }
    Scanner* ScannerOfSlot(int slot) { return slot >= 0 && slot < 8 ? areas_[slot].scanner.get() : nullptr; }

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
    PlcAnswer ReadCoils(const Request& r);
    PlcAnswer WriteCoil(const Request& r);
    PlcAnswer ReadRegisters(const Request& r);
    PlcAnswer WriteRegister(const Request& r);
    PlcAnswer WriteRegisters(const Request& r);
    PlcAnswer Unknown(const Request& r) const;

    PlcConfig config_;
    bool run_ = false;
    ScannerArea areas_[8];
};

} // namespace kelvor
