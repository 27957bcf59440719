// kelvor's own reading of request frames and writing of replies. Deliberately independent of the program's online
// code: a wrong byte in the program's frames must show up here as a violation, not be mirrored by shared code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvor {

using Bytes = std::vector<uint8_t>;

// CRC-16 of the Modbus serial line (start 0xFFFF, polynomial 0xA001 reflected, no final XOR).
uint16_t Crc16(const uint8_t* data, size_t length);

constexpr size_t kHeaderLength = 11;
constexpr size_t kMaxDataLength = 4096;

// Whether byte 11 starts a register request (a Modbus function code) rather than a command code.
bool IsRegisterFunction(uint8_t code);

// Bytes a command carries after its data (a CRC word for some commands of the Modbus-code family).
using CommandTrailer = size_t (*)(uint16_t command, bool modbusFamily);
size_t DefaultCommandTrailer(uint16_t command, bool modbusFamily);

enum class FrameCheck { Incomplete, Complete, Malformed };
// Measures the request at the start of data: Complete with its length, Incomplete, or Malformed with a reason.
FrameCheck MeasureRequest(const uint8_t* data, size_t size, bool modbusFamily, size_t& length, std::string& why);

struct Request {
    Bytes raw;
    uint16_t driver = 0;
    uint8_t target[6] {}; // address bytes and port, as in the header
    uint8_t station = 0;
    bool isCommand = false;
    uint8_t function = 0; // register requests
    uint16_t address = 0;
    uint16_t countOrValue = 0;
    uint16_t command = 0; // command requests
    Bytes data;           // fc 15/16: the data bytes; commands: the data (and trailer)
};
Request DecodeRequest(const Bytes& raw);

// The reply length the program waits for (its table, built as the formula).
size_t ExpectedReplyLength(const Request& request);

struct ReplyForm {
    uint8_t normalStatus = 0;
    uint8_t errorStatus = 0x80;
    bool pad = true;
};

// Replies: the three header bytes, the body, then zeros up to the expected length (unless padding is off).
Bytes NormalReply(const Request& request, const Bytes& body, const ReplyForm& form);
Bytes ManagerErrorReply(const Request& request, uint8_t code, const ReplyForm& form);
Bytes ExceptionReply(const Request& request, uint8_t code, const ReplyForm& form);
// A command's refusal: the command with bit 15 set at 3-4, the PLC error code at 5-6.
Bytes CommandErrorReply(const Request& request, uint16_t code, const ReplyForm& form);
// A command's normal reply: its echo at 3-4, result 0 at 5-6, zeros to byte 10, the payload from byte 11.
Bytes CommandReply(const Request& request, const Bytes& payload, const ReplyForm& form);
Bytes CommandReplyBody(uint16_t command, const Bytes& payload);

std::string Hex(const uint8_t* data, size_t length);
inline std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }
// The request's fields for the log.
nlohmann::json DescribeRequest(const Request& request);

inline uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline void PutWord(Bytes& out, uint16_t w)
{
    out.push_back(static_cast<uint8_t>(w >> 8));
    out.push_back(static_cast<uint8_t>(w));
}

} // namespace kelvor
