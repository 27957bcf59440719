/*
 * Answers register requests and numbered commands as a PLC of twelve slots, some of which hold a
 * scanner. Handle picks the method; word writes and reads both pass Refusal, which parses and
 * checks the request, before they touch a scanner. A write to address 1 triggers the scanner of
 * that slot, and reads fetch its status word at address 0 or its reply area at address 1. The run
 * state is shared: RunStop sets it, the RUN coil reports it, and WriteWords may refuse a block
 * because of it.
 */
#include "manager/CommandPlc.h"

namespace kelvor {
namespace {

PlcAnswer Refused(uint16_t code) { return PlcRefusal(code); }

PlcAnswer Answer(uint16_t command, const Bytes& payload)
{
    PlcAnswer a;
    a.body = CommandReplyBody(command, payload);
    return a;
}

constexpr uint16_t kShortPacket = DMemory::kShortPacket;
constexpr uint16_t kLongPacket = DMemory::kLongPacket;
constexpr uint16_t kUndefinedCommand = 0x7401;
constexpr uint16_t kModuleRunning = 0x8501;
constexpr uint16_t kMainProcessorError = 0x1406;

} // namespace

// run_ and memory_ are taken from config_ and not from the parameter, which has been moved from by
// then; this relies on config_ being declared before them. Units beyond kSlots get no scanner, and
// a slot without one keeps a null pointer.
CommandPlc::CommandPlc(PlcConfig config) : config_(std::move(config)), run_(config_.run), memory_(config_.dMemory)
{
    for (size_t slot = 0; slot < config_.units.size() && slot < kSlots; ++slot)
        if (config_.units[slot].scanner)
            scanners_[slot] = std::make_shared<Scanner>(*config_.units[slot].scanner, true);
}

// The count sets the length of the table ModuleTable sends: code 2 gives 6 records, a code not
// listed gives 8.
int CommandPlc::RecordsOfCpu(int code)
{
    switch (code) {
    case 0: return 12;
    case 2: return 6;
    case 3: case 11: return 4;
    default: return 8;
    }
}

// A scanner's module id goes before the unit's own id. Slots past the configured units give 0, so
// ModuleTable and Describe can ask for more slots than are configured.
uint16_t CommandPlc::ModuleId(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(config_.units.size()))
        return 0;
    const UnitConfig& u = config_.units[static_cast<size_t>(slot)];
    return static_cast<uint16_t>(u.scanner ? u.scanner->moduleId : u.id);
}

Scanner* CommandPlc::ScannerOfSlot(int slot) { return slot >= 0 && slot < kSlots ? scanners_[slot].get() : nullptr; }

nlohmann::json CommandPlc::Describe() const
{
    nlohmann::json modules = nlohmann::json::array();
    for (int slot = 0; slot < kSlots; ++slot)
        modules.push_back(ModuleId(slot));
    return nlohmann::json { { "family", "command" }, { "run", run_ }, { "cpuWord", config_.cpuWord },
                            { "cpuType", config_.cpuType }, { "tableStatus", config_.tableStatus },
                            { "modules", modules } };
}

bool CommandPlc::Apply(const nlohmann::json& v, std::string& error)
{
    // The upper bound 0xFFFF matches the 16-bit words ModuleTable sends, and the current values
    // serve as fallbacks for keys left out. The scanners stay those built in the constructor.
    return ApplyPlcValues(
        v, config_, run_,
        [](const ConfigReader& r, PlcConfig& config) {
            config.cpuType = r.Int("cpuType", 0, 0xFFFF, config.cpuType);
            config.tableStatus = r.Int("tableStatus", 0, 0xFFFF, config.tableStatus);
            r.SlotIds("modules", config.units);
        },
        error);
}

bool CommandPlc::ParseDataRequest(const Request& r, DataRequest& d)
{
    if (r.data.size() < 10)
        return false;
    d.rack = r.data[0];
    // Slots count from 1 in the request: a value of 1 is slot 0, and a value of 0 becomes -1,
    // which Refusal turns down.
    d.slot = r.data[1] - 1;
    d.area = Word(&r.data[2]);
    // High word first: the words 0 and 1 give address 1, the words 1 and 0 give 0x10000.
    d.address = static_cast<uint32_t>(Word(&r.data[4])) << 16 | Word(&r.data[6]);
    d.count = Word(&r.data[8]);
    return true;
}

uint16_t CommandPlc::Refusal(const Request& r, bool write, DataRequest& d) const
{
    if (!ParseDataRequest(r, d))
        return kShortPacket;
    // The first check that fails decides the code: a write with slot value 0 gives 0x8532, a read
    // of address 2 gives 0x8544.
    const uint16_t base = write ? 0x8530 : 0x8540;
    if (d.rack != 1)
        return base + 1;
    // The callers rely on this check: once they get 0 back, they index scanners_ with d.slot and
    // use the pointer untested.
    if (d.slot < 0 || d.slot >= kSlots || !scanners_[d.slot])
        return base + 2;
    if (d.area != 5)
        return base + 3;
    // Word 0 is the scanner's status word: read-only.
    if (write ? d.address != 1 : d.address > 1)
        return base + 4;
    if (d.count == 0 || d.count > kMaxWords)
        return base + 5;
    // A write may carry fewer words than it counts (the module queries say 5 and carry 1), never more.
    if (write ? r.data.size() > 10 + 2u * d.count : r.data.size() > 10)
        return kLongPacket;
    return 0;
}

nlohmann::json CommandPlc::Classify(const Request& r) const
{
    nlohmann::json notes = nlohmann::json::object();
    DataRequest d;
    DMemory::Classify(r, 0, notes);
    // The command is tested before Refusal runs, so the data of other commands is not parsed as a
    // data request. What Refusal turns down gets no further notes.
    if (!r.isCommand || (r.command != 0x4253 && r.command != 0x4254) || Refusal(r, r.command == 0x4253, d) != 0)
        return notes;
    notes["scanner"] = d.slot;
    notes["address"] = d.address;
    notes["count"] = d.count;
    if (r.command == 0x4253) {
        notes["part"] = "blockWrite";
        notes["trigger"] = true; // in this family the write is the trigger
        DescribeBlock(Bytes(r.data.begin() + 10, r.data.end()), notes);
    } else {
        notes["part"] = d.address == 0 ? "statusPoll" : "replyRead";
        scanners_[d.slot]->DescribeAnswered(notes);
    }
    return notes;
}

PlcAnswer CommandPlc::Handle(const Request& r)
{
    if (!r.isCommand)
        return Registers(r);
    switch (r.command) {
    case 0x4255: return ModuleTable(r);
    case 0x4253: return WriteWords(r);
    case 0x4254: return ReadWords(r);
    case 0x4224: return RunStop(r);
    // The two memory commands get the data as it came; Refusal serves just the word commands
    // above.
    case 0x4202: return memory_.ReadRanges(r.data);
    case 0x4204: return memory_.WriteRanges(r.data);
    default: return Refused(kUndefinedCommand);
    }
}

PlcAnswer CommandPlc::Registers(const Request& r) const
{
    PlcAnswer a;
    // Six bytes for three words: 1, the CPU word and 0. This and the RUN coil come ahead of the
    // strictAddresses test, so they are answered in strict mode as well.
    if (r.function == 103 && r.address == kIdentityAddress && r.countOrValue == 3) {
        a.body = { 103, 6 };
        for (const uint16_t w : { uint16_t(1), static_cast<uint16_t>(config_.cpuWord), uint16_t(0) })
            PutWord(a.body, w);
        return a;
    }
    if (r.function == 1 && r.address == kRunCoil && r.countOrValue == 1) {
        a.body = { 1, 1, static_cast<uint8_t>(run_ ? 1 : 0) };
        return a;
    }
    switch (r.function) {
    case 1: case 3: case 5: case 6: case 16: case 103:
        break;
    default:
        // Modbus exception 1 is an illegal function; the 2 below is an illegal data address.
        a.exception = 1;
        return a;
    }
    if (config_.strictAddresses) {
        a.exception = 2;
        return a;
    }
    // Zeros where nothing is mapped (the padding brings the length), writes echoed.
    a.body = { r.function };
    // The echo is all a write does here: nothing is stored, and a write to the RUN coil leaves
    // run_ as it is.
    if (r.function == 5 || r.function == 6 || r.function == 16) {
        PutWord(a.body, r.address);
        PutWord(a.body, r.countOrValue);
    }
    return a;
}

PlcAnswer CommandPlc::ModuleTable(const Request& r) const
{
    if (r.data.size() != 4)
        return Refused(r.data.size() < 4 ? kShortPacket : kLongPacket);
    Bytes payload;
    PutWord(payload, static_cast<uint16_t>(config_.tableStatus));
    PutWord(payload, static_cast<uint16_t>(config_.cpuType));
    // Brings the header to 8 bytes. With 6 records the payload then comes to 8 + 6 * 10 = 68
    // bytes.
    payload.resize(8, 0);
    // Records of ten bytes: the module id, then eight bytes the program does not read.
    for (int i = 0; i < RecordsOfCpu(config_.cpuType); ++i) {
        PutWord(payload, ModuleId(i));
        payload.resize(payload.size() + 8, 0);
    }
    PlcAnswer a = Answer(r.command, payload);
    a.notes["records"] = RecordsOfCpu(config_.cpuType);
    return a;
}

PlcAnswer CommandPlc::WriteWords(const Request& r)
{
    DataRequest d;
    if (const uint16_t refusal = Refusal(r, true, d))
        return Refused(refusal);
    // What follows the ten-byte request header; empty when the write carries no words.
    const Bytes block(r.data.begin() + 10, r.data.end());
    // The size is tested before block[1] because the block may be shorter than two bytes. Refusing
    // ahead of Trigger leaves the scanner untouched.
    if (config_.refuseInRun && run_ && block.size() >= 2 && (block[1] == 0x64 || block[1] == 0x66))
        return Refused(kModuleRunning);
    Scanner& scanner = *scanners_[d.slot];
    scanner.Trigger(block);
    PlcAnswer a = Answer(r.command, {});
    a.notes = scanner.LastNotes();
    return a;
}

PlcAnswer CommandPlc::ReadWords(const Request& r)
{
    DataRequest d;
    if (const uint16_t refusal = Refusal(r, false, d))
        return Refused(refusal);
    Scanner& scanner = *scanners_[d.slot];
    if (d.address == 0) {
        Bytes words;
        PutWord(words, scanner.StatusWord());
        // Words after the status word read as zero: a count of 3 gives 6 bytes, the status and two
        // zeros. The count is at least 1 here, so the status word is never cut off.
        words.resize(static_cast<size_t>(2 * d.count), 0);
        return Answer(r.command, words);
    }
    return Answer(r.command, scanner.ReadArea(d.count));
}

PlcAnswer CommandPlc::RunStop(const Request& r)
{
    // The data is compared whole, so another length or any other byte is refused and run_ stays as
    // it was. Asking for the state it is already in succeeds.
    static const Bytes kStop { 0, 2, 0, 0, 0, 0 };
    static const Bytes kRun { 0, 1, 0, 0, 0, 0 };
    if (r.data == kStop)
        run_ = false;
    else if (r.data == kRun)
        run_ = true;
    else
        return Refused(kMainProcessorError);
    return Answer(r.command, {});
}

} // namespace kelvor
