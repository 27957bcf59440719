// Typed reads of JSON values, shared by the configuration file and the control channel's commands: every value goes
// through one of these, which checks its type and range and names the value it refuses
// ("drivers[0].plcs[1].station: 300 is out of range 0..255"). A member that is absent or null reads as its fallback.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvor {

// Documents nest no deeper than this (a configuration needs a dozen levels); deeper text is refused while it is
// parsed, so nothing that copies, compares or prints a document recurses without bound.
constexpr int kMaxJsonDepth = 64;

// Parses text, refusing nesting beyond kMaxJsonDepth; false with the parser's or the depth's message.
bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error);

// Runs read, whose accessors refuse a value by unwinding to here; false with the message naming that value.
bool ReadChecked(const std::function<void()>& read, std::string& error);

// Refuses the value called name (inside ReadChecked).
[[noreturn]] void Refuse(const std::string& name, const std::string& why);

// One value, wherever it sits (a member, an array element): its type and range, or a refusal naming it.
long long IntegerValue(const nlohmann::json& v, const std::string& name, long long min, long long max);
std::vector<uint8_t> ByteListValue(const nlohmann::json& v, const std::string& name, size_t maxSize);

// An object being read, with the name of its place ("drivers[0]."), so each refusal names the member.
class ConfigReader {
public:
    // value must be an object; null reads as an empty object.
    ConfigReader(const nlohmann::json& value, const std::string& name);

    std::string Name(const std::string& key) const { return prefix_ + key; }
    bool Has(const char* key) const { return Member(key) != nullptr; }
    // True when the member is there with the value null (which some members give a meaning of its own).
    bool GivenAsNull(const char* key) const;
    // The member's value, or nullptr when it is absent or null.
    const nlohmann::json* Member(const char* key) const;

    int Int(const char* key, int min, int max, int fallback) const;
    long long Long(const char* key, long long min, long long max, long long fallback) const;
    bool Bool(const char* key, bool fallback) const;
    std::string String(const char* key, const std::string& fallback, size_t maxLength = 4096) const;
    // One of the given words.
    std::string Choice(const char* key, const std::string& fallback, std::initializer_list<const char*> words) const;
    std::vector<uint8_t> ByteList(const char* key, size_t maxSize) const;
    // A member object (an empty one when absent).
    ConfigReader Object(const char* key) const;
    // The elements of a member array of at most maxSize elements (none when absent), each with its name.
    struct Element {
        const nlohmann::json& value;
        std::string name; // "units[3]", or "attributes.1/1/7" for a member
        std::string key;  // a member's key
    };
    std::vector<Element> Array(const char* key, size_t maxSize) const;
    // The members of this object, in the object's order.
    std::vector<Element> Members() const;
    // The elements of a member array of objects.
    std::vector<ConfigReader> Objects(const char* key, size_t maxSize) const;

    // Sets the id of each slot that holds no scanner from the member array key (a scanner's slot keeps its id).
    template <class Slots>
    void SlotIds(const char* key, Slots& slots) const
    {
        size_t slot = 0;
        for (const Element& e : Array(key, slots.size())) {
            const int id = static_cast<int>(IntegerValue(e.value, e.name, 0, 0xFFFF));
            if (!slots[slot].scanner)
                slots[slot].id = id;
            ++slot;
        }
    }

private:
    const nlohmann::json* object_ = nullptr; // null when the object was null
    std::string prefix_;                     // name + "."
};

// The number min..max that a member's key names ("12" of {"12": ...}), or a refusal naming the member.
int KeyNumber(const ConfigReader::Element& e, int min, int max);

} // namespace kelvor
