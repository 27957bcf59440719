// Request frames as the stand-in manager takes them off its socket: measured in both request families, decoded
// when whole, and the reply length the program waits for.
#include "FuzzSupport.h"

#include "manager/FrameCodec.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const bool modbusFamily : { true, false }) {
        size_t length = 0;
        std::string why;
        if (kelvor::MeasureRequest(data, size, modbusFamily, length, why) != kelvor::FrameCheck::Complete)
            continue;
        const kelvor::Request request = kelvor::DecodeRequest(kelvor::Bytes(data, data + length));
        kelvor::ExpectedReplyLength(request);
    }
    return 0;
}
