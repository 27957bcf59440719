// A remote-I/O adapter on a scanner's network: a node that answers explicit messages on classes 0x9A-0x9F from a
// model of its mounted hardware (adapter sizes, firmware and status, up to 8 racks with their slot counts, power
// modules and the modules in their slots) and of its stored configuration (what a download commits and an upload
// reads). Configuration writes are taken only inside the configuration handshake (class 0x9D instance 69): opened
// with 0x55 to attribute 1, committed with attribute 255 := 0x55, discarded with attribute 255 alone.
#pragma once

#include "manager/ConfigReader.h"
#include "manager/FrameCodec.h"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvor {

class RemoteIoAdapter {
public:
    static constexpr int kRacks = 8;
    static constexpr int kSlots = 68;
    static constexpr int kFirstClass = 0x9A;
    static constexpr int kLastClass = 0x9F;

    struct Module {
        int id = 0;
        int word2 = 0;
        int word3 = 0;
        int firmware = 0;
        int status = 0;
        int error = 0;
    };
    struct Rack {
        int slots = 255; // 12, 8, 6 or 4; 255 no rack
        int power = 0;
    };
    // The stored (or pending) configuration: adapter attributes by number, per slot the module attributes 4-46 and
    // the parameter words (count first).
    struct Configuration {
        std::map<int, int> adapter;
        std::map<int, std::map<int, int>> modules;
        std::map<int, std::map<int, int>> params; // by attribute: 1 the count, 2 ... count + 1 the words
    };

    // The hardware from the simulation entry's "adapter" object (inside ReadChecked: a bad value is refused), and
    // its "stored" configuration in the shape Describe gives it (without one, the default values of its racks).
    void Read(const ConfigReader& r);
    // Whether the request's class is the adapter's to answer.
    static bool Handles(int cls) { return cls >= kFirstClass && cls <= kLastClass; }
    // One explicit request: the reply's service byte (0x8E, 0x90 or 0x94) and its data.
    uint8_t Answer(uint8_t service, int cls, int instance, const Bytes& data, Bytes& reply);

    // The control channel's view: the hardware, the stored configuration decoded, the open handshake and the last
    // download's writes. Set changes the hardware live.
    nlohmann::json Describe() const;
    void SetHardware(const ConfigReader& r) { Read(r); }

    int inputSize = 0;
    int outputSize = 0;
    int firmware = 0x0100;
    int status = 0;
    int handshakeBusyPolls = 0;
    // The monitor acknowledge (class 0x9E instance 69 attribute 1): 0xAA accepts monitoring, anything else refuses.
    int monitorAnswer = 0xAA;
    std::array<Rack, kRacks> racks {};
    std::map<int, Module> mounted; // by slot number from 1, in rack order
    // A serial communication module's scripted answer codes (class 0x9F): requests matching instance, attribute
    // and service take the codes in order, then the default (0 to a Set, 85 to a Get).
    struct SerialAnswer {
        int instance = 0;
        int attribute = 0;
        bool set = true;
        std::vector<int> codes;
    };
    std::vector<SerialAnswer> serialAnswers;
    static constexpr int kSerialModuleId = 0x5841;

private:
    int SlotCount() const;
    void ReadStored(const ConfigReader& r);
    // A mounted module's status as read (attribute 9): its own run or stop command (attribute 6 on its slot), else
    // the adapter's, turn a working module running (1) or stopped (2); without one, or for a module offline or
    // not fitting (3 and above), the hardware's status.
    int ReportedStatus(int slot, int hardwareStatus) const;
    int LiveAdapter(int attribute) const;
    void Defaults(Configuration& c) const;
    uint8_t AnswerAdapter(bool get, int attribute, int value, bool hasValue, Bytes& reply);
    uint8_t AnswerModule(bool get, int slot, int attribute, int value, Bytes& reply);
    uint8_t AnswerParameters(bool get, int slot, int attribute, int value, Bytes& reply);
    uint8_t AnswerHandshake(bool get, int attribute, int value, bool hasValue, Bytes& reply);
    // Class 0x9F: the module addressed by the instance's high byte ((rack + 1) << 4 | slot from 0) answers when it
    // is a serial communication module; a Set's data is kept by attribute, the closing Set marks the object closed.
    uint8_t AnswerSerial(bool get, int instance, const Bytes& data, Bytes& reply);
    // The slot number (from 1) of the instance's high byte, or 0 when that rack or slot does not exist.
    int SerialSlot(int instance) const;

    Configuration stored_;
    Configuration pending_;
    bool storedSet_ = false;
    bool open_ = false;
    int busyLeft_ = 0;
    int runCommand_ = 0;
    int resets_ = 0;
    std::map<int, int> moduleRunCommands_;
    std::vector<nlohmann::json> downloadWrites_; // the writes of the open or last download
    std::vector<nlohmann::json> lastDownload_;
    std::map<int, std::map<int, Bytes>> serialObjects_; // 0x9F: instance -> attribute -> data
    std::vector<int> closedObjects_;
};

} // namespace kelvor
