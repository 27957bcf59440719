/*
 * Models the objects of an RTU adapter node: which attributes each instance has, how configured
 * numbers become attribute bytes, and what an unset attribute reads as. It keeps no state of its
 * own; the values sit in the caller's AttributeMap, which ReadBlock fills and DescribeBlock turns
 * back into numbers. Reading, describing and answering share one table of attribute ranges, so
 * they agree on what exists. A Get has to look in the map first and come to AnswerMissing only
 * when the key is not there.
 */
#include "manager/RtuAdapter.h"

#include "manager/ExplicitCodes.h"

#include <utility>

namespace kelvor {
namespace rtu {
namespace {

using namespace explicitcode;
using nlohmann::json;

std::string Key(int cls, int instance, int attribute)
{
    // The numbers are decimal, so attribute 13 of class 0x9A instance 1 is "154/1/13".
    // Scanner::Explicit builds its lookup key in the same form; if the two differ, configured
    // values are no longer found.
    return std::to_string(cls) + "/" + std::to_string(instance) + "/" + std::to_string(attribute);
}

// Both ends belong to the range.
struct Range {
    int from, to;
};

// The attributes each object has.
std::vector<Range> AttributesOf(int cls, int instance)
{
    if (cls == kAdapterClass && instance == 1)
        return { { 1, 15 } };
    if (cls == kModuleClass && instance >= 1 && instance <= 8)
        return { { 1, 9 }, { 20, 35 }, { 50, 65 } };
    if (cls == kGatewayClass && instance == 1)
        return { { 1, 5 } };
    if (cls == kGatewayClass && instance >= 2 && instance <= 9)
        return { { 1, 4 }, { 10, 25 }, { 30, 45 } };
    // An empty result means the object does not exist, which AnswerMissing reports differently
    // from a missing attribute.
    return {};
}

// Reads {"<attr>": v} of one object instance into the map; an attribute the object lacks is refused.
void ReadObject(const ConfigReader& r, int cls, int instance, AttributeMap& attributes)
{
    const std::vector<Range> ranges = AttributesOf(cls, instance);
    for (const ConfigReader::Element& e : r.Members()) {
        const int a = KeyNumber(e, 0, 255);
        bool known = false;
        for (const Range& range : ranges)
            known = known || (a >= range.from && a <= range.to);
        if (!known)
            Refuse(e.name, "is not an attribute of this object");
        const int v = static_cast<int>(IntegerValue(e.value, e.name, 0, 0xFFFF));
        // 0x1234 is held as 0x34, 0x12; the bound of 0xFFFF above keeps both casts lossless.
        attributes[Key(cls, instance, a)] = { static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8) };
    }
}

// Reads {"<n>": {...}} of the instances first..last of a class.
void ReadInstances(const ConfigReader& r, int cls, int first, int last, AttributeMap& attributes)
{
    for (const ConfigReader::Element& e : r.Members())
        ReadObject(ConfigReader(e.value, e.name), cls, KeyNumber(e, first, last), attributes);
}

} // namespace

void ReadBlock(const ConfigReader& block, AttributeMap& attributes)
{
    ReadObject(block.Object("adapter"), kAdapterClass, 1, attributes);
    ReadInstances(block.Object("modules"), kModuleClass, 1, 8, attributes);
    ReadInstances(block.Object("gateway"), kGatewayClass, 1, 9, attributes);
}

json DescribeBlock(const AttributeMap& attributes)
{
    json out { { "adapter", json::object() }, { "modules", json::object() }, { "gateway", json::object() } };
    auto describe = [&](int cls, int instance, json& to) {
        for (const Range& range : AttributesOf(cls, instance))
            for (int a = range.from; a <= range.to; ++a) {
                const auto it = attributes.find(Key(cls, instance, a));
                if (it == attributes.end())
                    continue;
                const std::vector<uint8_t>& b = it->second;
                // A Set stores as many bytes as its request brought, so a missing byte counts as 0
                // and those past the second are ignored: 0x34, 0x12 gives 52 + 256 * 18 = 4660.
                to[std::to_string(a)] = (b.size() > 0 ? b[0] : 0) + 256 * (b.size() > 1 ? b[1] : 0);
            }
    };
    describe(kAdapterClass, 1, out["adapter"]);
    for (int n = 1; n <= 8; ++n) {
        json object = json::object();
        describe(kModuleClass, n, object);
        // Instances without held values are left out, while the three groups are present even when
        // empty.
        if (!object.empty())
            out["modules"][std::to_string(n)] = std::move(object);
    }
    for (int n = 1; n <= 9; ++n) {
        json object = json::object();
        describe(kGatewayClass, n, object);
        if (!object.empty())
            out["gateway"][std::to_string(n)] = std::move(object);
    }
    return out;
}

bool AnswerMissing(int cls, int instance, int attribute, uint8_t& status, Bytes& value)
{
    if (cls != kAdapterClass && cls != kModuleClass && cls != kGatewayClass)
        return false;
    const std::vector<Range> ranges = AttributesOf(cls, instance);
    if (ranges.empty()) {
        status = Refused(kNoObject, value);
        return true;
    }
    for (const Range& range : ranges)
        if (attribute >= range.from && attribute <= range.to) {
            status = kGetReply;
            value = { 0, 0 };
            return true;
        }
    status = Refused(kNoAttribute, value);
    return true;
}

bool IsReset(int cls, int instance, const Bytes& data)
{
    // The value follows the attribute number low byte first, and its high byte may be left out:
    // 13, 10 and 13, 10, 0 match, while 13, 10, 1 (266) does not.
    return cls == kAdapterClass && instance == 1 && data.size() >= 2 && data[0] == 13 && data[1] == 10
        && (data.size() < 3 || data[2] == 0);
}

} // namespace rtu
} // namespace kelvor
