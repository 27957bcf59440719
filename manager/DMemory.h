// A PLC's D registers: 65,536 words kept for the run, read and written by the word commands 0x4202 and 0x4204 (both
// families) and, in the Modbus-code family, by functions 3, 6 and 16 at the D link addresses. A request it cannot
// take gets the PLC's refusal, never a partial change.
#pragma once

#include "manager/FrameCodec.h"
#include "manager/KelvorConfig.h"
#include "manager/Plc.h"

#include <vector>

namespace kelvor {

class ConfigReader;

class DMemory {
public:
    static constexpr int kWords = 65536;
    static constexpr int kMaxReadWords = 125; // a function 3 read
    static constexpr uint32_t kExtendedBase = 0x20000000; // link address of D 32768 and up in the word commands

    explicit DMemory(const DMemoryConfig& config);

    uint16_t Get(int d) const { return words_[static_cast<size_t>(d)]; }
    void Set(int d, uint16_t value) { words_[static_cast<size_t>(d)] = value; }
    // The demo's counters: every word of the counting ranges one up.
    void CountUp();
    bool Counts() const { return !config_.counting.empty(); }

    // 0x4202 and 0x4204 on their data (without any trailer).
    PlcAnswer ReadRanges(const Bytes& data) const;
    PlcAnswer WriteRanges(const Bytes& data);
    // The D register of a Modbus link address (0x1000 + D for D 1..4095, 0x8000 + D for D 0 and 4096..32767), or -1.
    static int RegisterOfLink(uint32_t address);
    // Function 3, 6 and 16 at D link addresses; false when the request addresses no D register (the PLC's other
    // answers apply).
    bool Registers(const Request& r, PlcAnswer& answer);
    // The first range's D address and count of a word command, for the log and the fault rules.
    static void Classify(const Request& r, size_t trailer, nlohmann::json& notes);
    // The control channel's dmem: get (start, count) or set (start, words); the words from start.
    nlohmann::json Control(const ConfigReader& r, std::string& error);

    // PLC error codes of the word commands.
    static constexpr uint16_t kLongPacket = 0x7402;
    static constexpr uint16_t kShortPacket = 0x7403;
    static constexpr uint16_t kPacketForm = 0x7404;

private:
    struct Range {
        int first = 0;
        int count = 0;
        size_t wordsAt = 0; // 0x4204: where its words start in the data
    };
    // The ranges of a word command's data (3 words each for reads, 4 + count for writes); 0 or the refusal.
    static uint16_t ParseRanges(const Bytes& data, bool write, std::vector<Range>& ranges);

    DMemoryConfig config_;
    std::vector<uint16_t> words_;
};

} // namespace kelvor
