/*
 * Answers Modbus requests for a PLC from its own registers, coils and scanner windows. Handle
 * picks a method by function code, and that method turns the address into a slot through the
 * scanner positions. What none of them claims goes to Unknown, which tries the D registers before
 * refusing or answering blandly. A scanner cycle spans several requests sharing one ScannerArea:
 * the block write fills the request window, the coil may have to be on, writing 1 to the command
 * register triggers the scanner, and reads of the reply window fetch the result.
 */
#include "manager/ModbusPlc.h"

namespace kelvor {
namespace {

bool IsRecognisedUnit(uint16_t id) { return id >= 0x4130 && id <= 0x4136; }

PlcAnswer Exception(uint8_t code) { return ModbusException(code); }

// fc, byte count, data words.
PlcAnswer ReadReply(uint8_t fc, const std::vector<uint16_t>& words)
{
    PlcAnswer a;
    a.body.push_back(fc);
    // The count is a single byte, so at most 127 words fit; the callers stay at 125 or below.
    a.body.push_back(static_cast<uint8_t>(2 * words.size()));
    for (const uint16_t w : words)
        PutWord(a.body, w);
    return a;
}

// fc, address, value or count: the echo of a write.
PlcAnswer WriteEcho(const Request& r)
{
    PlcAnswer a;
    a.body.push_back(r.function);
    PutWord(a.body, r.address);
    PutWord(a.body, r.countOrValue);
    return a;
}

} // namespace

// config has been moved from by the time run_ and memory_ are set, so both read config_, which is
// declared ahead of them and so is initialised first.
ModbusPlc::ModbusPlc(PlcConfig config) : config_(std::move(config)), run_(config_.run), memory_(config_.dMemory)
{
    for (size_t slot = 0; slot < config_.units.size() && slot < 8; ++slot)
        if (config_.units[slot].scanner)
            areas_[slot].scanner = std::make_shared<Scanner>(*config_.units[slot].scanner, false);
}

uint16_t ModbusPlc::UnitId(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(config_.units.size()))
        return 0;
    const UnitConfig& u = config_.units[static_cast<size_t>(slot)];
    if (u.scanner) {
        const Scanner* scanner = areas_[slot].scanner.get();
        // The live scanner's mode wins over the configured one. Both ids lie in the recognised
        // range, so a mode change does not shift the positions of the scanners behind it.
        return (scanner ? scanner->Mode() : u.scanner->mode) == 0 ? 0x4131 : 0x4130;
    }
    return static_cast<uint16_t>(u.id);
}

int ModbusPlc::ScannerPosition(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(config_.units.size()) || !config_.units[static_cast<size_t>(slot)].scanner)
        return -1;
    int position = 0;
    // Recognised units without a scanner count too. With a plain 0x4132 in slot 0 and a scanner in
    // slot 1, the scanner has position 1 and its request window starts at 39246 + 500 = 39746.
    for (int i = 0; i < slot; ++i)
        position += IsRecognisedUnit(UnitId(i)) ? 1 : 0;
    return position;
}

// A position held by a recognised unit without a scanner gives -1. Callers must pass no negative
// position, since -1 would match the first slot that has no scanner.
int ModbusPlc::SlotOfPosition(int position) const
{
    for (int slot = 0; slot < static_cast<int>(config_.units.size()); ++slot)
        if (ScannerPosition(slot) == position)
            return slot;
    return -1;
}

int ModbusPlc::ScannerAt(uint16_t address, uint16_t base, int& offset) const
{
    if (address < base)
        return -1;
    // The windows of different kinds interleave within one stride: 39245, the first command
    // register, is also offset 249 from the reply base 38996. A slot alone therefore proves
    // nothing, and callers also require offset 0. Below base, offset is left unset.
    const int position = (address - base) / kScannerStride;
    offset = (address - base) % kScannerStride;
    return SlotOfPosition(position);
}

int ModbusPlc::CoilScanner(uint16_t address) const
{
    // The request coils are consecutive, one per unit position.
    return address >= kRequestCoilBase ? SlotOfPosition(address - kRequestCoilBase) : -1;
}

nlohmann::json ModbusPlc::Describe() const
{
    nlohmann::json units = nlohmann::json::array();
    // The view has eight entries however many units are configured; UnitId gives 0 past the end.
    for (int slot = 0; slot < 8; ++slot)
        units.push_back(UnitId(slot));
    return nlohmann::json { { "family", "modbus" }, { "run", run_ }, { "cpuWord", config_.cpuWord },
                            { "units", units } };
}

bool ModbusPlc::Apply(const nlohmann::json& v, std::string& error)
{
    return ApplyPlcValues(
        v, config_, run_, [](const ConfigReader& r, PlcConfig& config) { r.SlotIds("units", config.units); }, error);
}

nlohmann::json ModbusPlc::Classify(const Request& r) const
{
    nlohmann::json notes = nlohmann::json::object();
    if (r.isCommand) {
        DMemory::Classify(r, DefaultCommandTrailer(r.command, true), notes);
        return notes;
    }
    int offset = 0;
    int slot = -1;
    // These tests mirror the addresses Handle's methods accept, but change nothing. The slot is
    // assigned inside each condition, so the branch that matches leaves the right one for the
    // "scanner" note.
    if (r.function == 16 && (slot = ScannerAt(r.address, kRequestWindowBase, offset)) >= 0 && offset == 0) {
        notes["part"] = "blockWrite";
        DescribeBlock(r.data, notes);
    } else if (r.function == 6 && (slot = ScannerAt(r.address, kCommandRegisterBase, offset)) >= 0 && offset == 0
               && r.countOrValue == 1) {
        notes["part"] = "trigger";
        // A trigger carries no block itself, so the one stored by the last block write is
        // described.
        DescribeBlock(areas_[slot].requestWindow, notes);
    } else if (r.function == 3 && (slot = ScannerAt(r.address, kReplyWindowBase, offset)) >= 0 && offset == 0) {
        notes["part"] = r.countOrValue == 1 ? "statusPoll" : "replyRead";
        areas_[slot].scanner->DescribeAnswered(notes);
    } else {
        return notes;
    }
    notes["scanner"] = slot;
    return notes;
}

PlcAnswer ModbusPlc::Handle(const Request& r)
{
    if (r.isCommand)
        return WordCommand(r);
    switch (r.function) {
    case 1:
        return ReadCoils(r);
    case 5:
        return WriteCoil(r);
    case 3:
    case 103:
        return ReadRegisters(r);
    case 6:
        return WriteRegister(r);
    case 16:
        return WriteRegisters(r);
    default:
        return Exception(1);
    }
}

PlcAnswer ModbusPlc::WordCommand(const Request& r)
{
    // Of the commands only the D registers' word read and write, each closed by the CRC of its data.
    if (r.command != 0x4202 && r.command != 0x4204)
        return Exception(1); // the family's refusal of an unknown function
    // Without this check the end() - 2 below would reach before the start of the data.
    if (r.data.size() < 2) {
        PlcAnswer a;
        a.plcError = DMemory::kShortPacket;
        return a;
    }
    // The last two bytes are the CRC: of 8 bytes, 0 to 5 are covered and the CRC starts at index
    // 6, which is data.size().
    const Bytes data(r.data.begin(), r.data.end() - 2);
    if (Crc16(data.data(), data.size()) != Word(&r.data[data.size()])) {
        PlcAnswer a;
        a.plcError = DMemory::kPacketForm;
        a.violation = "wrong CRC of the word command's data";
        return a;
    }
    return r.command == 0x4202 ? memory_.ReadRanges(data) : memory_.WriteRanges(data);
}

PlcAnswer ModbusPlc::Unknown(const Request& r)
{
    PlcAnswer d;
    // D registers come first, so they answer in strict mode as well. Only then does
    // strictAddresses decide between exception 2 and a harmless answer: zeros for a read, an echo
    // for a write.
    if (memory_.Registers(r, d))
        return d;
    if (config_.strictAddresses)
        return Exception(2);
    if (r.function == 1)
        return ReadReply(1, {}); // zero bits; the padding brings the length
    if (r.function == 3 || r.function == 103)
        return ReadReply(r.function, std::vector<uint16_t>(std::min<size_t>(r.countOrValue, 125), 0));
    return WriteEcho(r);
}

PlcAnswer ModbusPlc::ReadCoils(const Request& r)
{
    // Only single-coil reads are served here; a longer read goes to Unknown even when it starts at
    // a known coil.
    if (r.countOrValue != 1)
        return Unknown(r);
    bool bit = false;
    if (r.address == kRunCoil) {
        bit = run_;
    } else if (const int slot = CoilScanner(r.address); slot >= 0) {
        bit = areas_[slot].coil;
    } else {
        return Unknown(r);
    }
    PlcAnswer a;
    a.body = { 1, 1, static_cast<uint8_t>(bit ? 1 : 0) };
    return a;
}

PlcAnswer ModbusPlc::WriteCoil(const Request& r)
{
    // Modbus allows just 0xFF00 for on and 0 for off; other values get exception 3 before the
    // address is looked at.
    if (r.countOrValue != 0xFF00 && r.countOrValue != 0)
        return Exception(3);
    const bool on = r.countOrValue == 0xFF00;
    if (r.address == kRunCoil)
        run_ = on;
    else if (const int slot = CoilScanner(r.address); slot >= 0)
        areas_[slot].coil = on;
    else
        return Unknown(r);
    return WriteEcho(r);
}

PlcAnswer ModbusPlc::ReadRegisters(const Request& r)
{
    const int count = r.countOrValue;
    if (r.function == 103) {
        if (r.address == kIdentityAddress && count == 3)
            return ReadReply(103, { 1, static_cast<uint16_t>(config_.cpuWord), 0 });
        return Unknown(r);
    }
    // Slots past the configured units read as 0, so asking for all eight works with a shorter
    // table.
    if (r.address == kUnitTableAddress && count >= 1 && count <= 8) {
        std::vector<uint16_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(UnitId(i));
        return ReadReply(3, ids);
    }
    int offset = 0;
    if (const int slot = ScannerAt(r.address, kCommandRegisterBase, offset); slot >= 0 && offset == 0 && count == 1)
        return ReadReply(3, { areas_[slot].command });
    if (const int slot = ScannerAt(r.address, kReplyWindowBase, offset);
        slot >= 0 && offset == 0 && count >= 1 && count <= kReplyWindowWords) {
        const Bytes window = areas_[slot].scanner->ReadWindow(count);
        std::vector<uint16_t> words;
        // Word i is built from bytes 2i and 2i + 1, so ReadWindow must return at least 2 * count
        // bytes.
        for (int i = 0; i < count; ++i)
            words.push_back(Word(&window[static_cast<size_t>(2 * i)]));
        return ReadReply(3, words);
    }
    return Unknown(r);
}

PlcAnswer ModbusPlc::WriteRegister(const Request& r)
{
    int offset = 0;
    const int slot = ScannerAt(r.address, kCommandRegisterBase, offset);
    if (slot < 0 || offset != 0)
        return Unknown(r);
    ScannerArea& area = areas_[slot];
    // Every value is kept and echoed, but only 1 starts the scanner. If it requires the coil and
    // the coil is off, the write still succeeds and nothing runs.
    area.command = r.countOrValue;
    PlcAnswer echo = WriteEcho(r);
    const bool coilReady = !area.scanner->RequiresCoil() || area.coil;
    if (r.countOrValue == 1 && coilReady) {
        area.scanner->Trigger(area.requestWindow);
        // Notes and violation belong to the run just made, so they are fetched after Trigger.
        echo.notes = area.scanner->LastNotes();
        area.scanner->TakeViolation(echo.violation);
    }
    return echo;
}

PlcAnswer ModbusPlc::WriteRegisters(const Request& r)
{
    int offset = 0;
    const int slot = ScannerAt(r.address, kRequestWindowBase, offset);
    if (slot < 0 || offset != 0 || r.countOrValue < 1 || r.countOrValue > kRequestWindowWords)
        return Unknown(r);
    // The new block replaces the whole window, even when it is shorter. It must start at the
    // window's first word, and it waits there until the command register is written.
    areas_[slot].requestWindow = r.data;
    PlcAnswer echo = WriteEcho(r);
    DescribeBlock(r.data, echo.notes);
    return echo;
}

} // namespace kelvor
