// The RTU adapter as a node of a scanner's network: its vendor objects (class 0x9A instance 1 the adapter, 0x9B
// instances 1-8 the special-module slots, 0x9D instance 1 the gateway's serial line and 2-9 its slave stations)
// held as attributes of the node, two bytes each, low byte first.
//
// In a configuration: "rtuAdapter": {"adapter": {"<attr>": v}, "modules": {"<n>": {"<attr>": v}},
// "gateway": {"<n>": {"<attr>": v}}} with 16-bit values.
#pragma once

#include "manager/ConfigReader.h"
#include "manager/FrameCodec.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvor {

namespace rtu {

constexpr int kAdapterClass = 0x9A;
constexpr int kModuleClass = 0x9B;
constexpr int kGatewayClass = 0x9D;

using AttributeMap = std::map<std::string, std::vector<uint8_t>>;

// Reads an "rtuAdapter" block into the node's attribute map (refusals name the member).
void ReadBlock(const ConfigReader& block, AttributeMap& attributes);
// The block of the values the map now holds for the adapter's objects, in the configuration's shape.
nlohmann::json DescribeBlock(const AttributeMap& attributes);
// The answer of the adapter to a Get of one of its objects' attributes that the map does not hold: an attribute
// the objects have reads as 0 (0x8E, two zero bytes); another attribute 0x94 [0x14, 0xFF]; another instance 0x94
// [0x16, 0xFF]. False for other classes (the generic answer applies).
bool AnswerMissing(int cls, int instance, int attribute, uint8_t& status, Bytes& value);
// A Set that resets the adapter (class 0x9A instance 1 attribute 13 with 10).
bool IsReset(int cls, int instance, const Bytes& data);

} // namespace rtu

} // namespace kelvor
