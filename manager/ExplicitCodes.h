// The explicit-message codes the stand-in's nodes understand and answer with: the two request services, their
// replies (the request's code with the high bit set), the error reply and the general status codes it carries.
#pragma once

#include "manager/FrameCodec.h"

#include <cstdint>

namespace kelvor::explicitcode {

constexpr uint8_t kGetAttributeSingle = 0x0E;
constexpr uint8_t kSetAttributeSingle = 0x10;
constexpr uint8_t kGetReply = 0x8E;
constexpr uint8_t kSetReply = 0x90;
constexpr uint8_t kErrorReply = 0x94;

// General status codes of an error reply.
constexpr uint8_t kServiceNotSupported = 0x08;
constexpr uint8_t kNotInThisState = 0x0C;
constexpr uint8_t kAttributeNotSettable = 0x0E;
constexpr uint8_t kNoAttribute = 0x14;
constexpr uint8_t kNoObject = 0x16;

// The error reply: its general and additional codes go into the reply data; the reply's service code is returned.
inline uint8_t Refused(uint8_t code, Bytes& reply, uint8_t additional = 0xFF)
{
    reply = { code, additional };
    return kErrorReply;
}

} // namespace kelvor::explicitcode
