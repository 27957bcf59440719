/*
 * Keeps one array of 65,536 words and serves it to range commands, to Modbus functions 3, 6 and
 * 16, and to the control channel's JSON. Each route turns its own form of address into a plain
 * index into that array and checks the whole request before its first Set, because Get and Set
 * index without a check of their own. ParseRanges does this for both range commands,
 * RegisterOfLink for the Modbus functions.
 */
#include "manager/DMemory.h"

#include "manager/ConfigReader.h"

namespace kelvor {
namespace {

PlcAnswer Refused(uint16_t code) { return PlcRefusal(code); }
PlcAnswer Exception(uint8_t code) { return ModbusException(code); }

// The D register of a word command's address (D, or 0x2000xxxx for D 32768 and up), or -1.
int RegisterOfWordAddress(uint32_t address)
{
    if (address < 0x8000)
        return static_cast<int>(address);
    // D 32768 is 0x20008000 here. An extended address with a lower offset, such as 0x20000010,
    // gives -1, so each register has a single word address.
    if (address >= DMemory::kExtendedBase + 0x8000 && address <= DMemory::kExtendedBase + 0xFFFF)
        return static_cast<int>(address - DMemory::kExtendedBase);
    return -1;
}

} // namespace

DMemory::DMemory(const DMemoryConfig& config) : config_(config), words_(kWords, 0)
{
    if (config_.addressInit)
        for (int d = 0; d < kWords; ++d)
            words_[static_cast<size_t>(d)] = static_cast<uint16_t>(d);
}

void DMemory::CountUp()
{
    // Both ends of a counting range are included, and the second test stops a range at D 65535. A
    // word at 65535 wraps to 0.
    for (const auto& [first, last] : config_.counting)
        for (int d = first; d <= last && d < kWords; ++d)
            ++words_[static_cast<size_t>(d)];
}

// Walks the data with at, one range per turn. On a refusal ranges still holds those parsed so far,
// so callers use it only after a 0.
uint16_t DMemory::ParseRanges(const Bytes& data, bool write, std::vector<Range>& ranges)
{
    size_t at = 0;
    while (at < data.size()) {
        const size_t head = write ? 8 : 6;
        if (data.size() - at < head)
            return kShortPacket;
        const uint32_t address = static_cast<uint32_t>(Word(&data[at])) << 16 | Word(&data[at + 2]);
        Range range;
        range.first = RegisterOfWordAddress(address);
        range.count = Word(&data[at + 4]);
        if (range.first < 0 || range.count == 0)
            return kPacketForm;
        // A range keeps to its side of D 32767/32768: the two sides are addressed apart.
        const int side = range.first < 0x8000 ? 0x8000 : kWords;
        // Ten words from D 32760 are refused, since 32760 + 10 exceeds 32768, while eight are
        // taken.
        if (range.first + range.count > side)
            return kPacketForm;
        if (write) {
            if (Word(&data[at + 6]) != range.count)
                return kPacketForm;
            range.wordsAt = at + head;
            if (data.size() - range.wordsAt < 2u * range.count)
                return kShortPacket;
            at = range.wordsAt + 2u * range.count;
        } else {
            at += head;
        }
        ranges.push_back(range);
    }
    return ranges.empty() ? kShortPacket : 0;
}

PlcAnswer DMemory::ReadRanges(const Bytes& data) const
{
    std::vector<Range> ranges;
    if (const uint16_t refusal = ParseRanges(data, false, ranges))
        return Refused(refusal);
    // Ranges of 3 and 5 words give 2 x (8 + 2) + 7 = 27, against a body of 24 bytes. Overlapping
    // ranges count in full each time.
    size_t words = 0;
    for (const Range& range : ranges)
        words += static_cast<size_t>(range.count);
    // The reply, 2 x (words + ranges) + 7 bytes, keeps within the manager's frame.
    if (2 * (words + ranges.size()) + 7 > kMaxDataLength)
        return Refused(kLongPacket);
    PlcAnswer a;
    a.status = 1;
    a.body = { 0x42, 0x02, 0, 0 };
    a.notes["ranges"] = nlohmann::json::array();
    for (const Range& range : ranges) {
        a.notes["ranges"].push_back({ range.first, range.count });
        PutWord(a.body, static_cast<uint16_t>(range.count));
        for (int i = 0; i < range.count; ++i)
            PutWord(a.body, Get(range.first + i));
    }
    return a;
}

PlcAnswer DMemory::WriteRanges(const Bytes& data)
{
    std::vector<Range> ranges;
    if (const uint16_t refusal = ParseRanges(data, true, ranges))
        return Refused(refusal);
    PlcAnswer a;
    a.notes["ranges"] = nlohmann::json::array();
    // The ranges are applied in the order sent, so where two overlap the later one's words stay.
    for (const Range& range : ranges) {
        nlohmann::json written = nlohmann::json::array();
        for (int i = 0; i < range.count; ++i) {
            const uint16_t w = Word(&data[range.wordsAt + 2u * static_cast<size_t>(i)]);
            Set(range.first + i, w);
            written.push_back(w);
        }
        a.notes["ranges"].push_back({ range.first, range.count, written });
    }
    a.status = 1;
    a.body = { 0x42, 0x04, 0, 0 };
    return a;
}

int DMemory::RegisterOfLink(uint32_t address)
{
    // 0x1000 and 0x8001 to 0x8FFF give -1, which leaves D 0 to D 4095 one link address each: D 0
    // is 0x8000, D 1 is 0x1001.
    if (address >= 0x1001 && address <= 0x1FFF)
        return static_cast<int>(address - 0x1000);
    if (address == 0x8000 || (address >= 0x9000 && address <= 0xFFFF))
        return static_cast<int>(address - 0x8000);
    return -1;
}

bool DMemory::Registers(const Request& r, PlcAnswer& answer)
{
    if (r.isCommand || (r.function != 3 && r.function != 6 && r.function != 16))
        return false;
    // An address outside the D registers is handed back before the count is looked at, with answer
    // untouched.
    const int first = RegisterOfLink(r.address);
    if (first < 0)
        return false;
    // A write's answer: the function, address and value or count echoed.
    const auto echo = [&] {
        answer = PlcAnswer {};
        answer.status = 1;
        answer.body = { r.function };
        PutWord(answer.body, r.address);
        PutWord(answer.body, r.countOrValue);
        return true;
    };
    // Function 6 carries its value in the field that holds the count for the other two, so it
    // leaves before the count checks.
    if (r.function == 6) {
        Set(first, r.countOrValue);
        return echo();
    }
    const int count = r.countOrValue;
    const int limit = r.function == 3 ? kMaxReadWords : 123;
    if (count < 1 || count > limit) {
        answer = Exception(3);
        return true;
    }
    // Every register of the request is a D register of the same segment.
    if (RegisterOfLink(r.address + static_cast<uint32_t>(count) - 1) != first + count - 1) {
        answer = Exception(2);
        return true;
    }
    if (r.function == 3) {
        answer = PlcAnswer {};
        answer.status = 1;
        answer.body = { 3, static_cast<uint8_t>(2 * count) };
        for (int i = 0; i < count; ++i)
            PutWord(answer.body, Get(first + i));
        return true;
    }
    if (r.data.size() != 2u * static_cast<size_t>(count)) {
        answer = Exception(3);
        return true;
    }
    for (int i = 0; i < count; ++i)
        Set(first + i, Word(&r.data[2u * static_cast<size_t>(i)]));
    return echo();
}

void DMemory::Classify(const Request& r, size_t trailer, nlohmann::json& notes)
{
    if (!r.isCommand || (r.command != 0x4202 && r.command != 0x4204) || r.data.size() < trailer + 6)
        return;
    const uint32_t address = static_cast<uint32_t>(Word(&r.data[0])) << 16 | Word(&r.data[2]);
    notes["address"] = RegisterOfWordAddress(address);
    notes["count"] = Word(&r.data[4]);
}

nlohmann::json DMemory::Control(const ConfigReader& r, std::string& error)
{
    const std::string action = r.Choice("action", "get", { "get", "set" });
    const int start = r.Int("start", 0, kWords - 1, 0);
    if (action == "set") {
        // Gathered in full first, since the refusal of a later word unwinds out of here and must
        // leave the registers unchanged.
        std::vector<uint16_t> words;
        for (const ConfigReader::Element& w : r.Array("words", kWords)) {
            // Int reads a member of an object, so the element is wrapped in one to get its type
            // and range check. Int would take a null as its fallback 0, hence the refusal just
            // below.
            const nlohmann::json holder { { "word", w.value } };
            if (w.value.is_null())
                Refuse(w.name, "not a word");
            words.push_back(static_cast<uint16_t>(ConfigReader(holder, w.name).Int("word", 0, 0xFFFF, 0)));
        }
        if (words.empty() || start + static_cast<int>(words.size()) > kWords) {
            error = "dmem: set takes words within D0..D65535";
            return nullptr;
        }
        for (size_t i = 0; i < words.size(); ++i)
            Set(start + static_cast<int>(i), words[i]);
        return nlohmann::json { { "start", start }, { "words", words } };
    }
    const int count = r.Int("count", 1, kWords, 1);
    if (start + count > kWords) {
        error = "dmem: get stays within D0..D65535";
        return nullptr;
    }
    std::vector<uint16_t> words(words_.begin() + start, words_.begin() + start + count);
    return nlohmann::json { { "start", start }, { "words", words } };
}

} // namespace kelvor
