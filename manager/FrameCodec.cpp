/*
 * Finds the end of a request in received bytes, splits it into fields and composes the replies.
 * MeasureRequest works on a buffer that may still be growing, while DecodeRequest takes the bytes
 * of a whole frame. The reply builders start with status, zero and station, and end in Finish,
 * which can pad to the length ExpectedReplyLength derives from the decoded request.
 */
#include "manager/FrameCodec.h"

#include <algorithm>

namespace kelvor {

// The Modbus CRC-16, bit by bit with the reflected polynomial 0xA001. Empty input returns the
// start value 0xFFFF.
uint16_t Crc16(const uint8_t* data, size_t length)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Function code and command start at the same byte, so this list tells them apart: 0x4204 begins
// with 0x42, which is not in it.
bool IsRegisterFunction(uint8_t code)
{
    switch (code) {
    case 1: case 2: case 3: case 5: case 6: case 15: case 16: case 103: case 105:
        return true;
    default:
        return false;
    }
}

namespace {

// Commands whose frame carries more than its declared data, and when.
struct TrailerRow {
    uint16_t command;
    bool modbusOnly;
    size_t bytes;
};
constexpr TrailerRow kTrailers[] = {
    { 0x4202, true, 2 }, // the word commands' CRC, absent in the command-code family
    { 0x4204, true, 2 },
};

// Reply lengths of commands (the rest: 106).
struct ReplyRow {
    uint16_t command;
    size_t fixed;
    size_t perWord;
    size_t countAt; // offset of the word count in the command's data (rack, slot, area, address, count)
};
// For 0x4254 the length grows with the request: 10 words give 17 + 2 x 10 = 37 bytes.
constexpr ReplyRow kCommandReplies[] = {
    { 0x4228, 15, 0, 0 },
    { 0x4253, 15, 0, 0 },
    { 0x4254, 17, 2, 8 },
    { 0x4255, 2006, 0, 0 },
};

} // namespace

size_t DefaultCommandTrailer(uint16_t command, bool modbusFamily)
{
    for (const TrailerRow& row : kTrailers)
        if (row.command == command && (modbusFamily || !row.modbusOnly))
            return row.bytes;
    return 0;
}

// Incomplete asks for more bytes; why is filled only for Malformed. The two leading bytes are
// tested as soon as they arrive, so a wrong start is refused without waiting for a header. More
// bytes than length may be present and still count as Complete.
FrameCheck MeasureRequest(const uint8_t* data, size_t size, bool modbusFamily, size_t& length, std::string& why)
{
    if (size >= 1 && data[0] != 0x01) {
        why = "byte 0 is not 01";
        return FrameCheck::Malformed;
    }
    if (size >= 2 && data[1] != 0x00) {
        why = "byte 1 is not 00";
        return FrameCheck::Malformed;
    }
    if (size < kHeaderLength + 1)
        return FrameCheck::Incomplete;
    const uint8_t code = data[kHeaderLength];
    if (IsRegisterFunction(code)) {
        if (code != 15 && code != 16) {
            length = 16;
            return size >= length ? FrameCheck::Complete : FrameCheck::Incomplete;
        }
        if (size < 17)
            return FrameCheck::Incomplete;
        const size_t byteCount = data[16];
        // Only function 16 is cross-checked, since 15 counts bits. Three registers need a byte
        // count of 6, which makes a frame of 23 bytes.
        if (code == 16 && byteCount != 2u * Word(data + 14)) {
            why = "byte count is not twice the register count";
            return FrameCheck::Malformed;
        }
        length = 17 + byteCount;
        return size >= length ? FrameCheck::Complete : FrameCheck::Incomplete;
    }
    if (size < 15)
        return FrameCheck::Incomplete;
    const size_t dataLength = Word(data + 13);
    // Without this limit a wrong length field could keep the reader waiting for up to 65535 bytes.
    if (dataLength > kMaxDataLength) {
        why = "data length " + std::to_string(dataLength) + " above 4096";
        return FrameCheck::Malformed;
    }
    // The declared length leaves out the trailer: 0x4204 with 20 data bytes takes 37 bytes in the
    // Modbus family and 35 otherwise.
    length = 15 + dataLength + DefaultCommandTrailer(Word(data + 11), modbusFamily);
    return size >= length ? FrameCheck::Complete : FrameCheck::Incomplete;
}

// Reports no error: below 12 bytes only raw is filled in, so the frame should have been measured
// as Complete first.
Request DecodeRequest(const Bytes& raw)
{
    Request r;
    r.raw = raw;
    if (raw.size() < 12)
        return r;
    r.driver = Word(&raw[2]);
    std::copy(raw.begin() + 4, raw.begin() + 10, r.target);
    r.station = raw[10];
    if (IsRegisterFunction(raw[11]) && raw.size() >= 16) {
        r.function = raw[11];
        r.address = Word(&raw[12]);
        r.countOrValue = Word(&raw[14]);
        // Byte 16 is the byte count, so the written data starts at 17.
        if (raw.size() > 17)
            r.data.assign(raw.begin() + 17, raw.end());
        return r;
    }
    r.isCommand = true;
    if (raw.size() >= 15) {
        r.command = Word(&raw[11]);
        // This takes in a CRC trailer too, so data can be longer than the length the frame
        // declares.
        r.data.assign(raw.begin() + 15, raw.end());
    }
    return r;
}

size_t ExpectedReplyLength(const Request& request)
{
    if (request.isCommand && request.command == 0x4204)
        return 7;
    if (request.isCommand && request.command == 0x4202) {
        // 2 x (words + ranges) + 7, from the ranges of the declared data (the trailer left out).
        const size_t declared = request.raw.size() >= 15 ? Word(&request.raw[13]) : 0;
        // Keeps the trailer from being read as part of a range.
        const size_t length = std::min(declared, request.data.size());
        size_t words = 0;
        size_t ranges = 0;
        // Each range takes 6 bytes with its word count at offset 4. Ranges of 3 and 5 words give 2
        // x (8 + 2) + 7 = 27.
        for (size_t at = 0; at + 6 <= length; at += 6, ++ranges)
            words += Word(&request.data[at + 4]);
        return 2 * (words + ranges) + 7;
    }
    if (request.isCommand) {
        for (const ReplyRow& row : kCommandReplies)
            if (row.command == request.command) {
                const size_t words = row.perWord && request.data.size() >= row.countAt + 2
                    ? Word(&request.data[row.countAt]) : 0;
                return row.fixed + row.perWord * words;
            }
        return 106;
    }
    const size_t n = request.countOrValue;
    switch (request.function) {
    case 1: case 2:
        // Bits are rounded up to whole bytes: 10 bits give 2 + 11 = 13.
        return (n + 7) / 8 + 11;
    case 3: case 103: case 105:
        return 2 * n + 11;
    default:
        return 14;
    }
}

namespace {

// Only lengthens: a reply already longer than expected is not cut. Error replies are padded as
// well, so a manager error to a read of 10 registers grows from 4 to 31 bytes.
Bytes Finish(Bytes reply, const Request& request, const ReplyForm& form)
{
    const size_t expected = ExpectedReplyLength(request);
    if (form.pad && reply.size() < expected)
        reply.resize(expected, 0);
    return reply;
}

} // namespace

Bytes NormalReply(const Request& request, const Bytes& body, const ReplyForm& form)
{
    Bytes reply { form.normalStatus, 0, request.station };
    reply.insert(reply.end(), body.begin(), body.end());
    return Finish(std::move(reply), request, form);
}

Bytes ManagerErrorReply(const Request& request, uint8_t code, const ReplyForm& form)
{
    return Finish(Bytes { form.errorStatus, 0, request.station, code }, request, form);
}

Bytes CommandErrorReply(const Request& request, uint16_t code, const ReplyForm& form)
{
    Bytes reply { form.normalStatus, 0, request.station };
    // The high bit marks the refusal: 0x4254 is answered as 0xC254.
    PutWord(reply, static_cast<uint16_t>(request.command | 0x8000));
    PutWord(reply, code);
    return Finish(std::move(reply), request, form);
}

// The command and six zero bytes come before the payload, which therefore starts at byte 11 of the
// finished reply. The fixed offsets in FaultCorruptReply rely on this.
Bytes CommandReplyBody(uint16_t command, const Bytes& payload)
{
    Bytes body;
    PutWord(body, command);
    body.resize(8, 0);
    body.insert(body.end(), payload.begin(), payload.end());
    return body;
}

Bytes CommandReply(const Request& request, const Bytes& payload, const ReplyForm& form)
{
    return NormalReply(request, CommandReplyBody(request.command, payload), form);
}

// The function comes back with its high bit set, 3 as 0x83; a command has no such form and gets
// the command error instead.
Bytes ExceptionReply(const Request& request, uint8_t code, const ReplyForm& form)
{
    if (request.isCommand)
        return CommandErrorReply(request, code, form);
    const uint8_t function = static_cast<uint8_t>(request.function | 0x80);
    return Finish(Bytes { form.normalStatus, 0, request.station, function, code }, request, form);
}

std::string Hex(const uint8_t* data, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        if (i)
            out += ' ';
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

nlohmann::json DescribeRequest(const Request& r)
{
    nlohmann::json d;
    d["driver"] = r.driver;
    d["station"] = r.station;
    d["target"] = Hex(r.target, 6);
    if (r.isCommand) {
        d["command"] = r.command;
        d["length"] = r.data.size();
        if ((r.command == 0x4253 || r.command == 0x4254) && r.data.size() >= 10) {
            // The data request: rack, slot + 1, area, word address, word count.
            d["rack"] = r.data[0];
            // The frame carries the slot plus one, so it is taken back here.
            d["slot"] = r.data[1] - 1;
            d["area"] = Word(&r.data[2]);
            // High word first: the words 1 and 2 give 65538.
            d["address"] = static_cast<uint32_t>(Word(&r.data[4])) << 16 | Word(&r.data[6]);
            d["count"] = Word(&r.data[8]);
        }
        return d;
    }
    d["fc"] = r.function;
    d["address"] = r.address;
    // For the single writes 5 and 6 this is the value written, not a count.
    d["count"] = r.countOrValue;
    return d;
}

} // namespace kelvor
