// The remote-I/O adapter of the manager stand-in: what each class answers, the configuration handshake guarding
// every configuration write, a download committed and read back as an upload reads it, and the adapter reached
// through a scanner's explicit messages and through the control channel.
#include "ManagerTestSupport.h"

#include "manager/RemoteIoAdapter.h"
#include "manager/Scanner.h"

#include <gtest/gtest.h>

#include <array>

using namespace managertest;
using nlohmann::json;

namespace {

using kelvor::RemoteIoAdapter;

// An 8-slot main rack with a digital input in slot 1 and an analog input in slot 3, a 4-slot extension rack.
json Hardware()
{
    // A module entry is an object, a bare id, or 0 for an empty slot, and its position gives the
    // slot. The ids and versions here are chosen so that byte order shows in a reply: 2049 is
    // 0x0801 and reads as 01 08, 4097 is 0x1001 and reads as 01 10, firmware 288 is 0x0120 and
    // reads as 20 01.
    return json::parse(R"({ "inputSize": 10, "outputSize": 4, "firmware": 288, "status": 49,
        "racks": [ { "slots": 8, "power": 1, "modules": [ { "id": 2049, "firmware": 257, "word2": 7 }, 0, 4097 ] },
                   { "slots": 4, "power": 2 } ] })");
}

// Status and reply bytes are compared together, so a right status with a missing or extra data
// byte still fails a check.
struct Answer {
    uint8_t status;
    Bytes data;
    bool operator==(const Answer&) const = default;
};

// GoogleTest prints a mismatch through this operator. The casts to int make the bytes appear as
// numbers instead of characters, and the stream goes back to decimal so that later output is not
// in hex.
std::ostream& operator<<(std::ostream& os, const Answer& a)
{
    os << std::hex << int(a.status) << " [";
    for (uint8_t b : a.data)
        os << " " << int(b);
    return os << " ]" << std::dec;
}

class RemoteIoAdapterTest : public ::testing::Test {
protected:
    // Every test gets a fresh adapter holding Hardware(), so writes and open handshakes do not
    // carry over from one test to the next. A constructor cannot hold an ASSERT, which returns
    // from its function, hence the EXPECT.
    RemoteIoAdapterTest()
    {
        std::string error;
        EXPECT_TRUE(kelvor::ReadChecked([&] { adapter_.Read(kelvor::ConfigReader(Hardware(), "adapter")); }, error))
            << error;
    }
    // The reply buffer starts empty on each call, so an empty data field in the result means that
    // the adapter wrote no reply bytes.
    Answer Ask(uint8_t service, int cls, int instance, const Bytes& data)
    {
        Bytes reply;
        const uint8_t status = adapter_.Answer(service, cls, instance, data, reply);
        return { status, reply };
    }
    // A read carries just the attribute number as its single data byte.
    Answer Get(int cls, int instance, int attribute)
    {
        return Ask(0x0E, cls, instance, { static_cast<uint8_t>(attribute) });
    }
    // The first byte of data is the attribute number and the value follows, low byte first for
    // words: { 12, 4, 0 } writes 4 to attribute 12.
    Answer Set(int cls, int instance, Bytes data) { return Ask(0x10, cls, instance, data); }

    RemoteIoAdapter adapter_;
};

TEST_F(RemoteIoAdapterTest, EachClassAnswersFromTheModel)
{
    // The per-rack attributes of 0x9A run in parallel: slot counts start at 17 and power ids at
    // 25, so the second rack answers at 18 and 26. A rack that is not there reports 255 as its
    // slot count instead of an error.
    const struct {
        int cls, instance, attribute;
        Answer answer;
    } cases[] = {
        { 0x9A, 1, 1, { 0x8E, { 10, 0 } } },        // input size
        { 0x9A, 1, 3, { 0x8E, { 0x20, 0x01 } } },   // firmware
        { 0x9A, 1, 5, { 0x8E, { 49, 0 } } },        // status
        { 0x9A, 1, 16, { 0x8E, { 2, 0 } } },        // racks present
        { 0x9A, 1, 17, { 0x8E, { 8, 0 } } },        // slot counts
        { 0x9A, 1, 18, { 0x8E, { 4, 0 } } },
        { 0x9A, 1, 19, { 0x8E, { 255, 0 } } },      // no rack
        { 0x9A, 1, 26, { 0x8E, { 2, 0 } } },        // power id
        { 0x9A, 1, 11, { 0x94, { 0x14, 0xFF } } },  // not an attribute of the adapter
        { 0x9A, 2, 1, { 0x94, { 0x16, 0xFF } } },   // no such object
        { 0x9B, 1, 1, { 0x8E, { 0x01, 0x08 } } },   // the mounted module
        { 0x9B, 1, 2, { 0x8E, { 7, 0 } } },
        { 0x9B, 1, 8, { 0x8E, { 0x01, 0x01 } } },   // its firmware until a configuration says otherwise
        { 0x9B, 2, 1, { 0x8E, { 0, 0 } } },         // an empty slot
        { 0x9B, 3, 1, { 0x8E, { 0x01, 0x10 } } },
        { 0x9B, 69, 1, { 0x94, { 0x16, 0xFF } } },
        { 0x9C, 1, 17, { 0x8E, { 8, 0 } } },        // the stored configuration starts as the hardware
        { 0x9C, 1, 3, { 0x8E, { 0x20, 0x01 } } },
        { 0x9D, 1, 1, { 0x8E, { 0, 0 } } },         // no parameter words stored
        { 0x9D, 69, 1, { 0x8E, { 0 } } },           // no handshake open
        { 0x9E, 69, 1, { 0x8E, { 0xAA } } },
        { 0x90, 1, 1, { 0x94, { 0x16, 0xFF } } },
    };
    // EXPECT lets the remaining rows run after a mismatch; the class is printed in hex, instance
    // and attribute in decimal, as the table writes them.
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.cls, c.instance, c.attribute), c.answer)
            << std::hex << c.cls << "/" << std::dec << c.instance << "/" << c.attribute;
    Bytes reply;
    // Service 0x05 is neither the read 0x0E nor the write 0x10. The refusal keeps the 0x94 form,
    // and its first byte tells the reasons apart: 0x08 for the service, 0x14 for an attribute,
    // 0x16 for an object.
    EXPECT_EQ(adapter_.Answer(0x05, 0x9A, 1, { 1 }, reply), 0x94);
    EXPECT_EQ(reply, (Bytes { 0x08, 0xFF })) << "an unknown service";
}

// The monitor's side: the acknowledge as set, and status and error codes that follow a live change.
TEST_F(RemoteIoAdapterTest, MonitorReadsFollowLiveChanges)
{
    std::string error;
    // Reading again into the loaded adapter must replace what the constructor set. The ASSERT
    // stops the test if that fails, as the checks below would otherwise run against Hardware().
    ASSERT_TRUE(kelvor::ReadChecked(
        [&] {
            adapter_.Read(kelvor::ConfigReader(json::parse(R"({ "monitorAnswer": 0, "status": 7,
                "racks": [ { "slots": 8, "modules": [ { "id": 2049, "status": 4, "error": 18 } ] } ] })"),
                "adapter"));
        },
        error))
        << error;
    EXPECT_EQ(Get(0x9E, 69, 1), (Answer { 0x8E, { 0 } })) << "monitoring refused";
    EXPECT_EQ(Get(0x9A, 1, 5), (Answer { 0x8E, { 7, 0 } }));
    // Attribute 9 is the module's status and 11 its error code, both sent as words: error 18
    // arrives as 18, 0.
    EXPECT_EQ(Get(0x9B, 1, 9), (Answer { 0x8E, { 4, 0 } }));
    EXPECT_EQ(Get(0x9B, 1, 11), (Answer { 0x8E, { 18, 0 } }));
    EXPECT_EQ(adapter_.Describe()["hardware"]["monitorAnswer"], 0);
}

// What the station editor sends, in the order of a session (scan, download, upload, monitor, run commands, reset),
// and the reply form each of its handlers reads: words little-endian, the parameter words of 0x9D high byte first,
// the handshake and the monitor acknowledge one byte, a Set's reply empty, a refusal 0x94 with general and
// additional status.
TEST_F(RemoteIoAdapterTest, TheEditorsRequestsAreAnsweredInTheFormItsHandlersRead)
{
    // The rows form one session on one adapter, so their order matters. The same module write is
    // refused before the handshake opens and accepted after it, and the upload rows read back what
    // the download rows wrote: a length of 4 bytes returns as 2 words, and a parameter sent as 34
    // 12 returns as 12 34.
    const struct {
        const char* what;
        uint8_t service;
        int cls, instance;
        Bytes data;
        Answer answer;
    } cases[] = {
        { "scan: adapter sizes", 0x0E, 0x9A, 1, { 1 }, { 0x8E, { 10, 0 } } },
        { "scan: adapter firmware", 0x0E, 0x9A, 1, { 3 }, { 0x8E, { 0x20, 0x01 } } },
        { "scan: racks present", 0x0E, 0x9A, 1, { 16 }, { 0x8E, { 2, 0 } } },
        { "scan: rack 1 slots", 0x0E, 0x9A, 1, { 17 }, { 0x8E, { 8, 0 } } },
        { "scan: rack 2 power", 0x0E, 0x9A, 1, { 26 }, { 0x8E, { 2, 0 } } },
        { "scan: module id", 0x0E, 0x9B, 1, { 1 }, { 0x8E, { 0x01, 0x08 } } },
        { "scan: module word 2", 0x0E, 0x9B, 1, { 2 }, { 0x8E, { 7, 0 } } },
        { "scan: module firmware", 0x0E, 0x9B, 1, { 8 }, { 0x8E, { 0x01, 0x01 } } },
        { "upload: stored adapter", 0x0E, 0x9C, 1, { 17 }, { 0x8E, { 8, 0 } } },
        { "download: a write outside the handshake", 0x10, 0x9B, 1, { 4, 1, 8 }, { 0x94, { 0x0C, 0x00 } } },
        { "download: handshake opened", 0x10, 0x9D, 69, { 1, 0x55, 0 }, { 0x90, {} } },
        { "download: handshake ready", 0x0E, 0x9D, 69, { 1 }, { 0x8E, { 0x55 } } },
        { "download: adapter attribute", 0x10, 0x9A, 1, { 17, 8, 0 }, { 0x90, {} } },
        { "download: module attribute", 0x10, 0x9B, 1, { 4, 1, 8 }, { 0x90, {} } },
        { "download: module input length", 0x10, 0x9B, 1, { 12, 4, 0 }, { 0x90, {} } },
        { "download: parameter count", 0x10, 0x9D, 1, { 1, 1, 0 }, { 0x90, {} } },
        { "download: parameter word", 0x10, 0x9D, 1, { 2, 0x34, 0x12 }, { 0x90, {} } },
        { "download: committed", 0x10, 0x9D, 69, { 255, 0x55, 0 }, { 0x90, {} } },
        { "upload: module written", 0x0E, 0x9B, 1, { 4 }, { 0x8E, { 0x01, 0x08 } } },
        { "upload: input length in words", 0x0E, 0x9B, 1, { 12 }, { 0x8E, { 2, 0 } } },
        { "upload: parameter count", 0x0E, 0x9D, 1, { 1 }, { 0x8E, { 1, 0 } } },
        { "upload: parameter word high byte first", 0x0E, 0x9D, 1, { 2 }, { 0x8E, { 0x12, 0x34 } } },
        { "upload: past the count", 0x0E, 0x9D, 1, { 3 }, { 0x94, { 0x14, 0xFF } } },
        { "monitor: acknowledge", 0x0E, 0x9E, 69, { 1 }, { 0x8E, { 0xAA } } },
        { "monitor: adapter state", 0x0E, 0x9A, 1, { 5 }, { 0x8E, { 49, 0 } } },
        { "monitor: presence", 0x0E, 0x9B, 3, { 1 }, { 0x8E, { 0x01, 0x10 } } },
        { "monitor: empty slot", 0x0E, 0x9B, 2, { 1 }, { 0x8E, { 0, 0 } } },
        { "monitor: status", 0x0E, 0x9B, 3, { 9 }, { 0x8E, { 0, 0 } } },
        { "monitor: error code", 0x0E, 0x9B, 3, { 11 }, { 0x8E, { 0, 0 } } },
        { "adapter run command", 0x10, 0x9A, 1, { 6, 1 }, { 0x90, {} } },
        { "module run command", 0x10, 0x9B, 3, { 6, 2 }, { 0x90, {} } },
        { "reset", 0x10, 0x9A, 1, { 12, 10, 0 }, { 0x90, {} } },
        { "clear configuration", 0x10, 0x9A, 1, { 13, 11, 0 }, { 0x90, {} } },
        { "no such attribute", 0x0E, 0x9A, 1, { 11 }, { 0x94, { 0x14, 0xFF } } },
        { "no such slot", 0x0E, 0x9B, 69, { 1 }, { 0x94, { 0x16, 0xFF } } },
    };
    // Rows run in table order without a reset between them; a row inserted in the middle has to
    // leave the handshake and the stored values as the later rows expect them.
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.service, c.cls, c.instance, c.data), c.answer) << c.what;
}

// Run and stop commands, the adapter's for every module and a module's own, change the status a working module
// reports; a module that does not fit its table keeps its status.
TEST_F(RemoteIoAdapterTest, RunAndStopCommandsChangeTheReportedStatus)
{
    std::string error;
    ASSERT_TRUE(kelvor::ReadChecked(
        [&] {
            // Three kinds of module: slot 1 works with status 1, slot 2 has status 4 with an error
            // and must ignore commands, slot 3 gives no status and so starts at 0.
            adapter_.Read(kelvor::ConfigReader(json::parse(R"({ "racks": [ { "slots": 4, "modules": [
                { "id": 2049, "status": 1 }, { "id": 2050, "status": 4, "error": 18 }, { "id": 4097 } ] } ] })"),
                "adapter"));
        },
        error))
        << error;
    // An instance above 0xFF packs class and slot together: 0x9B03 is class 0x9B, instance 3,
    // while a plain 1 addresses the adapter, class 0x9A. A value of -1 sends no command.
    const struct {
        const char* what;
        int instance, value;
        // The status expected in slots 1 to 3 once the step is done; slot 2 stays at 4 throughout.
        std::array<int, 3> status;
    } steps[] = {
        { "as mounted", 0, -1, { 1, 4, 0 } },
        { "adapter stop", 1, 2, { 2, 4, 2 } },
        { "module 3 run", 0x9B03, 1, { 2, 4, 1 } },
        { "adapter run", 1, 1, { 1, 4, 1 } },
        { "module 3 stop", 0x9B03, 2, { 1, 4, 2 } },
        { "module 3 back to the adapter's", 0x9B03, 0, { 1, 4, 1 } },
    };
    // Steps build on each other. A module's own command wins over the adapter's: after "adapter
    // stop", running module 3 gives 2, 4, 1. Writing 0 drops the module's own command, so in the
    // last step slot 3 follows the adapter's run again and goes from 2 to 1.
    for (const auto& s : steps) {
        if (s.value >= 0) {
            EXPECT_EQ(Set(s.instance > 0xFF ? 0x9B : 0x9A, s.instance & 0xFF, { 6, static_cast<uint8_t>(s.value) }),
                (Answer { 0x90, {} }))
                << s.what;
        }
        // Slots count from 1 on the wire while the expected array counts from 0, hence slot - 1.
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(Get(0x9B, slot, 9), (Answer { 0x8E, { static_cast<uint8_t>(s.status[slot - 1]), 0 } }))
                << s.what << ", slot " << slot;
    }
}

// A serial communication module (0x5841) at rack 0, slot 3 (instance high byte 0x13): a Set answers its code (0 by
// default), a Get its code (85 by default), scripted codes first; the closing Set marks the object closed; a slot
// without such a module has no object 0x9F.
TEST_F(RemoteIoAdapterTest, ASerialModuleAnswersItsCodes)
{
    std::string error;
    ASSERT_TRUE(kelvor::ReadChecked(
        [&] {
            // 22593 is 0x5841, placed fourth, which is slot 3 counted from 0. The scripted
            // instances are decimal because JSON has no hex: 5119 is 0x13FF and 4883 is 0x1313.
            adapter_.Read(kelvor::ConfigReader(json::parse(R"({ "racks": [ { "slots": 8,
                "modules": [ 2049, 0, 0, 22593 ] } ], "serialAnswers": [
                { "instance": 5119, "attribute": 1, "service": "get", "codes": [1, 1, 85] },
                { "instance": 4883, "attribute": 2, "service": "set", "codes": [29, 0] } ] })"),
                "adapter"));
        },
        error))
        << error;
    // Each request uses up one scripted code, so the rows depend on their order. Scripts are kept
    // per service: the opening Set on 0x13FF attribute 1 answers the default 0 and leaves the
    // Get's 1, 1, 85 untouched. In the refused rows, 0x10FF points at slot 0, which holds module
    // 2049, and 0x23FF at a second rack that is not configured.
    const struct {
        const char* what;
        uint8_t service;
        int instance;
        Bytes data;
        Answer answer;
    } cases[] = {
        { "control object written", 0x10, 0x13FF, { 1 }, { 0x90, { 0 } } },
        { "read back: busy", 0x0E, 0x13FF, { 1 }, { 0x8E, { 1 } } },
        { "read back: busy again", 0x0E, 0x13FF, { 1 }, { 0x8E, { 1 } } },
        { "read back: confirmed", 0x0E, 0x13FF, { 1 }, { 0x8E, { 85 } } },
        { "read back: the default", 0x0E, 0x13FF, { 1 }, { 0x8E, { 85 } } },
        { "a chunk refused", 0x10, 0x1313, { 2, 0x01, 0x00, 0xFF }, { 0x90, { 29 } } },
        { "the chunk again", 0x10, 0x1313, { 2, 0x01, 0x00, 0xFF }, { 0x90, { 0 } } },
        { "closed", 0x10, 0x13FF, { 255 }, { 0x90, { 0 } } },
        { "no serial module in slot 0", 0x10, 0x10FF, { 1 }, { 0x94, { 0x16, 0x00 } } },
        { "no such rack", 0x0E, 0x23FF, { 1 }, { 0x94, { 0x16, 0x00 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.service, 0x9F, c.instance, c.data), c.answer) << c.what;
    const json described = adapter_.Describe();
    // The view is keyed by decimal instance and attribute, and shows the written bytes in hex
    // without the leading attribute number: { 2, 0x01, 0x00, 0xFF } appears under "2" as 01 00 FF.
    EXPECT_EQ(described["serial"]["4883"]["2"], "01 00 FF");
    // Writing attribute 255 is what closed 0x13FF; 0x1313 was written but not closed and so must
    // not be listed.
    EXPECT_EQ(described["closedObjects"], json::array({ 0x13FF }));
}

// Writes inside a handshake gather in a pending configuration, which class 0x9C does not show
// until the commit. The test takes one download through commit, a second through discard, then
// restores the default, checking the stored value of attribute 9 after each: 3, still 3, then 0.
TEST_F(RemoteIoAdapterTest, ConfigurationIsWrittenOnlyInsideTheHandshakeAndCommitted)
{
    EXPECT_EQ(Set(0x9A, 1, { 8, 1, 0 }), (Answer { 0x94, { 0x0C, 0 } })) << "outside a handshake";
    EXPECT_EQ(Set(0x9B, 1, { 4, 0x01, 0x08 }), (Answer { 0x94, { 0x0C, 0 } }));
    // Attribute 6 is exempt from the handshake because a run command does not change the
    // configuration.
    EXPECT_EQ(Set(0x9B, 1, { 6, 2, 0 }), (Answer { 0x90, {} })) << "a run command is taken any time";

    // Must be set before the handshake opens: the next two polls answer 0x54, and only the third
    // answers 0x55.
    adapter_.handshakeBusyPolls = 2;
    EXPECT_EQ(Set(0x9D, 69, { 1, 0x55, 0 }).status, 0x90);
    EXPECT_EQ(Get(0x9D, 69, 1), (Answer { 0x8E, { 0x54 } }));
    EXPECT_EQ(Get(0x9D, 69, 1), (Answer { 0x8E, { 0x54 } }));
    EXPECT_EQ(Get(0x9D, 69, 1), (Answer { 0x8E, { 0x55 } }));
    EXPECT_EQ(Set(0x9A, 1, { 9, 3, 0 }).status, 0x90);
    EXPECT_EQ(Set(0x9B, 1, { 4, 0x01, 0x08 }).status, 0x90);
    EXPECT_EQ(Set(0x9B, 1, { 8, 0x02, 0x01 }).status, 0x90);
    EXPECT_EQ(Set(0x9B, 1, { 12, 4, 0 }).status, 0x90); // bytes
    // Attribute 1 of a slot's parameter object holds the number of words and the words start at
    // attribute 2. With a count of 1, attribute 2 can be read and attribute 3 is refused.
    EXPECT_EQ(Set(0x9D, 1, { 1, 1, 0 }).status, 0x90);
    EXPECT_EQ(Set(0x9D, 1, { 2, 0x34, 0x12 }).status, 0x90);
    EXPECT_EQ(Get(0x9C, 1, 9), (Answer { 0x8E, { 0, 0 } })) << "pending until the commit";
    // Closing with 0x55 after the 255 commits the pending writes; the discard further down sends
    // 255 alone.
    EXPECT_EQ(Set(0x9D, 69, { 255, 0x55 }).status, 0x90);

    EXPECT_EQ(Get(0x9C, 1, 9), (Answer { 0x8E, { 3, 0 } }));
    EXPECT_EQ(Get(0x9B, 1, 4), (Answer { 0x8E, { 0x01, 0x08 } }));
    // The hardware reports 0x0101 here; once a version is stored, 0x0102 takes its place in the
    // same attribute.
    EXPECT_EQ(Get(0x9B, 1, 8), (Answer { 0x8E, { 0x02, 0x01 } })) << "the stored version";
    EXPECT_EQ(Get(0x9B, 1, 12), (Answer { 0x8E, { 2, 0 } })) << "reported in words";
    EXPECT_EQ(Get(0x9D, 1, 1), (Answer { 0x8E, { 1, 0 } }));
    EXPECT_EQ(Get(0x9D, 1, 2), (Answer { 0x8E, { 0x12, 0x34 } })) << "words high byte first";
    EXPECT_EQ(Get(0x9D, 1, 3).status, 0x94);
    const json described = adapter_.Describe();
    // Counts the six configuration writes between opening and commit. The handshake's own writes,
    // the refused writes and the earlier run command are not among them.
    EXPECT_EQ(described["lastDownload"].size(), 6u);
    EXPECT_EQ(described["stored"]["modules"]["1"]["4"], 0x0801);

    // A discarded download leaves the stored configuration.
    EXPECT_EQ(Set(0x9D, 69, { 1, 0x55, 0 }).status, 0x90);
    EXPECT_EQ(Set(0x9A, 1, { 9, 5, 0 }).status, 0x90);
    EXPECT_EQ(Set(0x9D, 69, { 255 }).status, 0x90);
    // The discarded 5 must not show; 3 is from the committed download.
    EXPECT_EQ(Get(0x9C, 1, 9), (Answer { 0x8E, { 3, 0 } }));
    EXPECT_EQ(Set(0x9A, 1, { 9, 5, 0 }).status, 0x94) << "closed again";

    // Set default: the stored configuration back to the hardware's.
    EXPECT_EQ(Set(0x9A, 1, { 13, 11, 0 }).status, 0x90);
    // Attribute 9 was not given by the hardware, so it returns to 0, and the module id written to
    // slot 1 is gone as well. The restore itself needs no open handshake.
    EXPECT_EQ(Get(0x9C, 1, 9), (Answer { 0x8E, { 0, 0 } }));
    EXPECT_EQ(Get(0x9B, 1, 4), (Answer { 0x8E, { 0, 0 } }));
}

// A stored configuration given with the hardware (in the shape the control channel shows it) is what the upload
// classes read from the start, and the view shows it back unchanged.
TEST_F(RemoteIoAdapterTest, AStoredConfigurationGivenWithTheHardwareIsReadBack)
{
    json hardware = Hardware();
    // Keys are attribute numbers in decimal, under slot numbers for modules and params. In params,
    // "1" is the word count and "2" the first word: 513 is 0x0201 and is read as 02 01.
    hardware["stored"] = json::parse(R"({ "adapter": { "16": 2, "17": 8, "18": 4, "25": 1, "26": 2 },
        "modules": { "1": { "4": 2049, "12": 2, "41": 1 }, "3": { "4": 4097, "14": 1 } },
        "params": { "3": { "1": 1, "2": 513 } } })");
    // A separate adapter, so that the stored configuration is there from its first Read.
    RemoteIoAdapter adapter;
    std::string error;
    ASSERT_TRUE(kelvor::ReadChecked([&] { adapter.Read(kelvor::ConfigReader(hardware, "adapter")); }, error)) << error;
    Bytes reply;
    // Clears the shared buffer before each read, so bytes of an earlier answer cannot pass for the
    // new one, and checks the status itself so that callers compare only data.
    const auto get = [&](int cls, int instance, int attribute) {
        reply.clear();
        EXPECT_EQ(adapter.Answer(0x0E, cls, instance, { static_cast<uint8_t>(attribute) }, reply), 0x8E);
        return reply;
    };
    EXPECT_EQ(get(0x9C, 1, 18), (Bytes { 4, 0 }));
    EXPECT_EQ(get(0x9B, 1, 4), (Bytes { 0x01, 0x08 }));
    EXPECT_EQ(get(0x9B, 3, 4), (Bytes { 0x01, 0x10 }));
    EXPECT_EQ(get(0x9B, 2, 4), (Bytes { 0, 0 })) << "a slot the configuration leaves out holds nothing";
    EXPECT_EQ(get(0x9D, 3, 2), (Bytes { 0x02, 0x01 })) << "a parameter word, high byte first";
    // Exact equality also shows that the reads above added nothing: asking for the empty slot 2
    // must not create an entry for it.
    EXPECT_EQ(adapter.Describe()["stored"], hardware["stored"]);
}

TEST_F(RemoteIoAdapterTest, BadHardwareIsRefusedByName)
{
    // Each fragment is the path of the offending value, with array index or key, so the message
    // leads the user to the entry. Among the cases are five modules in a 4-slot rack, a module
    // given as text, and 70000, which does not fit a 16-bit word.
    const struct {
        const char* text;
        const char* fragment;
    } cases[] = {
        { R"({ "racks": [ { "slots": 7 } ] })", "adapter.racks[0].slots" },
        { R"({ "racks": [ { "slots": 4, "modules": [ 1, 2, 3, 4, 5 ] } ] })", "racks[0].modules" },
        { R"({ "racks": [ { "slots": 8, "modules": [ "x" ] } ] })", "racks[0].modules[0]" },
        { R"({ "stored": { "adapter": { "33": 1 } } })", "adapter.stored.adapter.33" },
        { R"({ "stored": { "modules": { "69": { "4": 2049 } } } })", "adapter.stored.modules.69" },
        { R"({ "stored": { "modules": { "1": { "47": 1 } } } })", "adapter.stored.modules.1.47" },
        { R"({ "stored": { "params": { "1": { "2": 70000 } } } })", "adapter.stored.params.1.2" },
    };
    // A new adapter per case keeps a refused configuration from influencing the next one.
    for (const auto& c : cases) {
        RemoteIoAdapter adapter;
        std::string error;
        EXPECT_FALSE(kelvor::ReadChecked(
            [&] { adapter.Read(kelvor::ConfigReader(json::parse(c.text), "adapter")); }, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(RemoteIoAdapterNode, AScannerPassesTheAdapterClassesToItsModel)
{
    kelvor::Scanner scanner(kelvor::ScannerConfig {}, false);
    json node { { "mac", 5 }, { "vendor", 3855 }, { "deviceType", 12 }, { "productCode", 0x3010 },
        { "name", "ZRRTU-DNET-3C" }, { "adapter", Hardware() } };
    std::string error;
    ASSERT_TRUE(scanner.SetNode(node, error)) << error;
    ASSERT_NE(scanner.AdapterOf(5), nullptr);
    // Builds an explicit read request for the node at address 5: sequence, 0x70, service, address,
    // then class and instance high byte first, then 1 and the attribute. These ten bytes become
    // twelve with the CRC, so no padding is added. The first window read is thrown away and the
    // answer taken from the second, cut to seven bytes: four of header, a length, and one word.
    const auto exchange = [&](uint8_t seq, int cls, int attribute) {
        Bytes block { seq, 0x70, 0x0E, 5 };
        Put16(block, static_cast<unsigned>(cls));
        Put16(block, 1);
        block.push_back(1);
        block.push_back(static_cast<uint8_t>(attribute));
        scanner.Trigger(WithCrc(block));
        scanner.ReadWindow(1);
        const Bytes window = scanner.ReadWindow(20);
        return Bytes(window.begin(), window.begin() + 7);
    };
    // The sequence number comes back in the first byte, so using 1 and then 2 shows that the
    // second answer is not the first one left in the window.
    EXPECT_EQ(exchange(1, 0x9A, 17), (Bytes { 1, 0x70, 0x8E, 5, 2, 8, 0 }));
    // Class 0x01 lies outside the adapter's classes, so the node's own data answers: vendor 3855
    // is 0x0F0F.
    EXPECT_EQ(exchange(2, 0x01, 1), (Bytes { 2, 0x70, 0x8E, 5, 2, 0x0F, 0x0F })) << "its identity as before";
}

// Adds nothing to the base; it only gives these tests a suite name of their own.
class KelvorAdapterControl : public KelvorClientTest {};

TEST_F(KelvorAdapterControl, AdapterGetAndSetThroughTheControlChannel)
{
    json config = BasicConfig();
    json scanner { { "mode", 0 }, { "macId", 0 }, { "crcSupport", true },
        { "nodes", json::array({ json { { "mac", 5 }, { "vendor", 3855 }, { "deviceType", 12 },
                       { "productCode", 0x3010 }, { "adapter", Hardware() } } }) } };
    // Driver 0 in the array is the one with id 2. The scanner is the third unit, index 2, which is
    // the slot the control request names below.
    config["drivers"][0]["plcs"] = json::array(
        { json { { "station", 1 }, { "units", json::array({ 16690, 0, json { { "scanner", scanner } } }) } } });
    Start(config);
    json get { { "cmd", "adapter" }, { "driver", 2 }, { "station", 1 }, { "slot", 2 }, { "mac", 5 } };
    const json described = kelvor_.Call(get);
    // A missing "ok" counts as failure because the default is false; the refusal checks below use
    // true for the same reason, so a reply without "ok" fails them too.
    ASSERT_TRUE(described.value("ok", false)) << described.dump();
    EXPECT_EQ(described["hardware"]["racks"].size(), 2u);
    EXPECT_EQ(described["hardware"]["racks"][0]["modules"][0]["id"], 2049);
    EXPECT_EQ(described["handshakeOpen"], false);

    // Same address as the read; the added action turns the command into a write. The given
    // hardware replaces the old as a whole, so one rack remains where there were two.
    json set = get;
    set["action"] = "set";
    set["adapter"] = json::parse(R"({ "racks": [ { "slots": 12, "modules": [ 2050 ] } ] })");
    const json changed = kelvor_.Call(set);
    ASSERT_TRUE(changed.value("ok", false)) << changed.dump();
    EXPECT_EQ(changed["hardware"]["racks"].size(), 1u);
    EXPECT_EQ(changed["hardware"]["racks"][0]["modules"][0]["id"], 2050);

    set["adapter"] = json::parse(R"({ "racks": [ { "slots": 5 } ] })");
    EXPECT_FALSE(kelvor_.Call(set).value("ok", true)) << "refused";
    // Reads afresh after the refusal: 12 is the slot count of the last accepted set, so the
    // rejected rack of 5 left no trace.
    EXPECT_EQ(kelvor_.Call(get)["hardware"]["racks"][0]["slots"], 12) << "and nothing changed";
    get["mac"] = 6;
    EXPECT_FALSE(kelvor_.Call(get).value("ok", true)) << "no adapter there";
}

} // namespace
