/*
 * Turns JSON text into a document and reads checked values out of it. ParseJson builds the
 * document, or returns false with a message; a ConfigReader then wraps one object and hands out
 * members by key, with a fallback for absent ones. A value of the wrong type or out of range goes
 * to Refuse, which throws, so reading code has to run inside ReadChecked, which turns the
 * exception into a message. A reader points to the object it was given instead of copying it, so
 * the document must outlive it.
 */
#include "manager/ConfigReader.h"

namespace kelvor {
namespace {

using nlohmann::json;

// Local to this file and not derived from std::exception, so code elsewhere cannot catch it by
// type and depends on ReadChecked.
struct ConfigError {
    std::string message;
};

} // namespace

// Does not return, and callers rely on that: the code after a failed check would otherwise go on
// with the bad value.
void Refuse(const std::string& name, const std::string& why) { throw ConfigError { name + ": " + why }; }

// What read has assigned before a refusal stays assigned, so a caller that wants all or nothing
// has to read into a copy. Other exceptions pass through, and error is left alone on success.
bool ReadChecked(const std::function<void()>& read, std::string& error)
{
    try {
        read();
        return true;
    } catch (const ConfigError& e) {
        error = e.message;
    }
    return false;
}

namespace {

// The document builder json::parse uses, refusing a container that would open kMaxJsonDepth levels deep as the
// parser meets it. The parser calls its handler's members by their static type, so these stand in for the builder's.
// A refusal or a parse error stops the parse with its message kept: text that is not a document (most of what a
// mistyped file or command line holds) costs no exception thrown through the parser.
class BoundedDocument : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    BoundedDocument(json& document, std::string& error) : json_sax_dom_parser(document, false), error_(error) {}

    // Open comes first, so a container that is too deep does not reach the builder; returning
    // false makes the parser stop.
    bool start_object(std::size_t elements) { return Open() && json_sax_dom_parser::start_object(elements); }
    bool end_object()
    {
        // Gives the level back, so that nesting is counted and not the number of containers:
        // [[],[]] reaches 2, not 3.
        --depth_;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t elements) { return Open() && json_sax_dom_parser::start_array(elements); }
    bool end_array()
    {
        --depth_;
        return json_sax_dom_parser::end_array();
    }
    // A template because the parser reports with more than one exception type, for a syntax error
    // or a number out of range.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e)
    {
        error_ = e.what();
        return false;
    }

private:
    bool Open()
    {
        // Tested before counting: with a limit of 2, [[1]] would pass and [[[1]]] would be refused
        // at its third bracket.
        if (depth_ >= kMaxJsonDepth) {
            error_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        ++depth_;
        return true;
    }

    std::string& error_;
    int depth_ = 0; // the containers open around the next value
};

} // namespace

bool ParseJson(const std::string& text, json& out, std::string& error)
{
    // The parser keeps its own stack, but copying, comparing or printing a document recurses once a level.
    json document;
    std::string why;
    BoundedDocument builder(document, why);
    try {
        // False comes from Open or parse_error, and either has filled why by then.
        if (!json::sax_parse(text, &builder)) {
            error = why;
            return false;
        }
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    // Assigned last, so out keeps its old content when the parse fails.
    out = std::move(document);
    return true;
}

long long IntegerValue(const json& v, const std::string& name, long long min, long long max)
{
    // 1.0 is a floating-point number to the library, so it is refused as well.
    if (!v.is_number_integer())
        Refuse(name, "not an integer");
    // An unsigned number beyond the signed range is out of every range asked for here.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(max))
        Refuse(name, std::to_string(v.get<unsigned long long>()) + " is out of range " + std::to_string(min) + ".."
                   + std::to_string(max));
    const long long n = v.get<long long>();
    if (n < min || n > max)
        Refuse(name, std::to_string(n) + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
    return n;
}

std::vector<uint8_t> ByteListValue(const json& v, const std::string& name, size_t maxSize)
{
    if (!v.is_array())
        Refuse(name, "not an array of bytes");
    if (v.size() > maxSize)
        Refuse(name, std::to_string(v.size()) + " bytes, more than " + std::to_string(maxSize));
    std::vector<uint8_t> out;
    // The index goes into the name, so a 256 in third place is reported as element [2] with the
    // range 0..255.
    for (size_t i = 0; i < v.size(); ++i)
        out.push_back(static_cast<uint8_t>(IntegerValue(v[i], name + "[" + std::to_string(i) + "]", 0, 255)));
    return out;
}

ConfigReader::ConfigReader(const json& value, const std::string& name) : prefix_(name.empty() ? "" : name + ".")
{
    // A null value leaves object_ null, and the reader then acts like an empty object whose
    // members are all absent.
    if (value.is_null())
        return;
    if (!value.is_object())
        Refuse(name.empty() ? "(root)" : name, "not an object");
    object_ = &value;
}

// Makes null and absent the same to the getters; GivenAsNull tells them apart.
const json* ConfigReader::Member(const char* key) const
{
    if (!object_)
        return nullptr;
    const auto it = object_->find(key);
    return it == object_->end() || it->is_null() ? nullptr : &*it;
}

bool ConfigReader::GivenAsNull(const char* key) const
{
    if (!object_)
        return false;
    const auto it = object_->find(key);
    return it != object_->end() && it->is_null();
}

// Does not go through Member, so members set to null are included. They come in the order of their
// sorted keys, "10" before "2".
std::vector<ConfigReader::Element> ConfigReader::Members() const
{
    std::vector<Element> out;
    if (!object_)
        return out;
    for (auto it = object_->begin(); it != object_->end(); ++it)
        out.push_back(Element { it.value(), Name(it.key()), it.key() });
    return out;
}

// The fallback is returned without a range check. The bounds are ints, so the cast cannot lose
// anything.
int ConfigReader::Int(const char* key, int min, int max, int fallback) const
{
    const json* v = Member(key);
    return v ? static_cast<int>(IntegerValue(*v, Name(key), min, max)) : fallback;
}

long long ConfigReader::Long(const char* key, long long min, long long max, long long fallback) const
{
    const json* v = Member(key);
    return v ? IntegerValue(*v, Name(key), min, max) : fallback;
}

bool ConfigReader::Bool(const char* key, bool fallback) const
{
    const json* v = Member(key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        Refuse(Name(key), "not true or false");
    return v->get<bool>();
}

std::string ConfigReader::String(const char* key, const std::string& fallback, size_t maxLength) const
{
    const json* v = Member(key);
    if (!v)
        return fallback;
    if (!v->is_string())
        Refuse(Name(key), "not a string");
    std::string text = v->get<std::string>();
    // size() counts bytes, so a letter outside ASCII uses up more than one.
    if (text.size() > maxLength)
        Refuse(Name(key), "longer than " + std::to_string(maxLength) + " characters");
    return text;
}

// The fallback is compared with words too, so one that is not among them is refused even when the
// key is absent.
std::string ConfigReader::Choice(const char* key, const std::string& fallback,
                                 std::initializer_list<const char*> words) const
{
    const std::string given = String(key, fallback);
    std::string list;
    for (const char* word : words) {
        if (given == word)
            return given;
        list += (list.empty() ? "" : ", ") + std::string(word);
    }
    Refuse(Name(key), "'" + given + "' is not one of " + list);
}

std::vector<uint8_t> ConfigReader::ByteList(const char* key, size_t maxSize) const
{
    const json* v = Member(key);
    return v ? ByteListValue(*v, Name(key), maxSize) : std::vector<uint8_t> {};
}

ConfigReader ConfigReader::Object(const char* key) const
{
    const json* v = Member(key);
    // A named object, so that both branches below are lvalues and the reader gets the document's
    // own value. With a temporary the expression would make a copy, and the reader would keep a
    // pointer to something already gone.
    static const json none;
    return ConfigReader(v ? *v : none, Name(key));
}

std::vector<ConfigReader::Element> ConfigReader::Array(const char* key, size_t maxSize) const
{
    std::vector<Element> out;
    const json* v = Member(key);
    if (!v)
        return out;
    if (!v->is_array())
        Refuse(Name(key), "not an array");
    if (v->size() > maxSize)
        Refuse(Name(key), std::to_string(v->size()) + " elements, more than " + std::to_string(maxSize));
    // Null elements are kept, so the indexes in the names match the document.
    for (size_t i = 0; i < v->size(); ++i)
        out.push_back(Element { (*v)[i], Name(key) + "[" + std::to_string(i) + "]", "" });
    return out;
}

std::vector<ConfigReader> ConfigReader::Objects(const char* key, size_t maxSize) const
{
    std::vector<ConfigReader> out;
    for (const Element& e : Array(key, maxSize)) {
        // The constructor takes null for an empty object, so without this test a null entry would
        // pass as one made of fallbacks.
        if (e.value.is_null())
            Refuse(e.name, "not an object");
        out.emplace_back(e.value, e.name);
    }
    return out;
}

int KeyNumber(const ConfigReader::Element& e, int min, int max)
{
    // At most three digits, so stoi cannot overflow or throw. Leading zeros are accepted: "007"
    // and "7" both give 7, so two keys can stand for the same number.
    const bool digits = !e.key.empty() && e.key.size() <= 3 && e.key.find_first_not_of("0123456789") == std::string::npos;
    // -1 marks a key that is not a number, which is refused below as long as min is 0 or more.
    const int n = digits ? std::stoi(e.key) : -1;
    if (n < min || n > max)
        Refuse(e.name, "is not named by a number " + std::to_string(min) + ".." + std::to_string(max));
    return n;
}

} // namespace kelvor
