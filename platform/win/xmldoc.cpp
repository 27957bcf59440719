/*
 * Loads XML text into a pugixml tree and answers queries on it by copying strings out. Load and
 * LoadBytes both end in Parse, which picks the encoding, parses a buffer in place and keeps the
 * result only when it has a root element. The tree and its buffer live in one shared block; each
 * node handed out holds a share of it and so stays usable after the document is reloaded or
 * destroyed. A failed load leaves the document empty and the cause in error_.
 */
#include "win/xmldoc.h"

#include "win/crt.h"
#include "win/errors.h"
#include "win/hostfs.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace win {

// bytes must not be resized or reassigned once doc has been parsed from it. Declared first, it is
// destroyed after doc.
struct XmlDocumentData {
    std::string bytes; // parsed in place: the document's strings point into it
    pugi::xml_document doc;
};

namespace {

using namespace hostfs;

// Nodes keep the parser's record as a void pointer, so the header needs no pugixml; this turns it
// back into a usable handle.
pugi::xml_node NodeOf(void* node) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node)); }

// Only text is folded to lower case, so word must be given in lower case already.
bool StartsWithNoCase(const std::string& text, size_t at, const char* word)
{
    const size_t n = std::strlen(word);
    if (at + n > text.size())
        return false;
    for (size_t i = 0; i < n; ++i)
        if (win::AsciiLower(text[at + i]) != word[i])
            return false;
    return true;
}

// The encoding: a byte-order mark decides; otherwise the declaration's encoding name, UTF-8 when it names none.
pugi::xml_encoding DetectEncoding(const std::string& bytes)
{
    // The casts matter where char is signed: there the byte 0xFF would read as -1 and never match.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return pugi::encoding_utf16_le;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF)
        return pugi::encoding_utf16_be;
    // rfind from position 0 tests the very start only, without scanning the whole buffer. A file
    // with a UTF-8 byte-order mark also leaves here, as UTF-8.
    if (bytes.rfind("<?xml", 0) != 0)
        return pugi::encoding_utf8;
    const size_t end = bytes.find("?>");
    // With no closing mark, the search for the encoding name stays within the first 200 bytes.
    const std::string decl = bytes.substr(0, end == std::string::npos ? std::min<size_t>(bytes.size(), 200) : end);
    const size_t at = decl.find("encoding");
    if (at == std::string::npos)
        return pugi::encoding_utf8;
    size_t q = decl.find_first_of("\"'", at);
    if (q == std::string::npos)
        return pugi::encoding_utf8;
    ++q;
    // Case is ignored, so "ISO-8859-1" selects Latin-1. A name that matches nothing in the list is
    // read as UTF-8.
    for (const char* latin : { "iso-8859-1", "latin1", "latin-1", "iso8859-1", "windows-1252", "cp1252" })
        if (StartsWithNoCase(decl, q, latin))
            return pugi::encoding_latin1;
    return pugi::encoding_utf8;
}

void Position(const std::string& bytes, size_t offset, XmlLoadError& error)
{
    offset = std::min(offset, bytes.size());
    error.offset = offset;
    error.line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (bytes[i] == '\n') {
            ++error.line;
            lineStart = i + 1;
        }
    error.column = static_cast<int>(offset - lineStart) + 1;
}

} // namespace

std::string XmlNode::Name() const { return IsNull() ? std::string() : NodeOf(node_).name(); }

bool XmlNode::GetAttribute(const char* name, std::string& value) const
{
    // Cleared before any check, so the caller never sees an old value after FALSE.
    value.clear();
    if (IsNull() || name == nullptr)
        return false;
    const pugi::xml_attribute a = NodeOf(node_).attribute(name);
    if (!a)
        return false;
    value = a.value();
    return true;
}

std::vector<std::pair<std::string, std::string>> XmlNode::Attributes() const
{
    std::vector<std::pair<std::string, std::string>> out;
    if (IsNull())
        return out;
    for (const pugi::xml_attribute a : NodeOf(node_).attributes())
        out.emplace_back(a.name(), a.value());
    return out;
}

std::vector<XmlNode> XmlNode::ChildElements() const
{
    std::vector<XmlNode> out;
    if (IsNull())
        return out;
    for (pugi::xml_node c = NodeOf(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            out.push_back(XmlNode(doc_, c.internal_object()));
    return out;
}

std::string XmlNode::Text() const
{
    if (IsNull())
        return std::string();
    std::string text;
    // Only direct children count: for <a>x<b>y</b>z</a> the text of a is "xz".
    for (pugi::xml_node c = NodeOf(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += c.value();
    return text;
}

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;

BOOL XmlDocument::Load(const char* path)
{
    using namespace hostfs;
    // Dropped before anything can fail, so a failed load never leaves the previous document in
    // place.
    data_.reset();
    error_ = XmlLoadError {};
    std::string host;
    if (path == nullptr || !ToHostPath(path, host)) {
        error_.reason = "the file name is not valid";
        return FALSE;
    }
    const HostStat st = Stat(host);
    if (!st.exists || !st.isRegular) {
        SetLastErrorForMissing(host);
        error_.reason = "the file was not found";
        return FALSE;
    }
    // Checked on the file's size, before its content is brought into memory.
    if (st.size > kMaxXmlFileBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        error_.reason = "the file is larger than 16 MB";
        return FALSE;
    }
    std::string bytes;
    if (!ReadWholeFile(host, bytes)) {
        error_.reason = "the file could not be read";
        return FALSE;
    }
    if (Parse(std::move(bytes), nullptr))
        return TRUE;
    std::string again;
    if (error_.offset > 0 && ReadWholeFile(host, again))
        Position(again, error_.offset, error_);
    return FALSE;
}

BOOL XmlDocument::LoadBytes(const std::string& bytes)
{
    // Parsing overwrites its buffer, so it gets a copy while the caller's bytes serve to locate an
    // error.
    return Parse(std::string(bytes), &bytes);
}

BOOL XmlDocument::Parse(std::string bytes, const std::string* original)
{
    data_.reset();
    error_ = XmlLoadError {};
    if (bytes.size() > kMaxXmlFileBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        error_.reason = "the file is larger than 16 MB";
        return FALSE;
    }
    auto data = std::make_shared<XmlDocumentData>();
    // Must come before the move, which empties bytes.
    const pugi::xml_encoding encoding = DetectEncoding(bytes);
    data->bytes = std::move(bytes);
    // No parse_doctype: a DOCTYPE is skipped, its entities never defined or expanded, nothing external fetched.
    const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
    const pugi::xml_parse_result result =
        data->doc.load_buffer_inplace(data->bytes.data(), data->bytes.size(), options, encoding);
    if (!result) {
        error_.reason = result.description();
        // The buffer was parsed in place and is changed: the position is counted in the original bytes.
        error_.offset = static_cast<size_t>(result.offset);
        if (original)
            Position(*original, error_.offset, error_);
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    if (!data->doc.document_element()) {
        error_.reason = "the document has no element";
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // Stored only after both checks, so a non-null data_ always has a root element.
    data_ = std::move(data);
    SetLastError(0);
    return TRUE;
}

XmlNode XmlDocument::DocumentElement() const
{
    if (!data_)
        return XmlNode();
    return XmlNode(data_, data_->doc.document_element().internal_object());
}

// "/a/b" is cut into "a" and "b", each looked up among the children of the last match. There is no
// backtracking: if the first a has no b, a second a is not tried. "/", "/a/" and "/a//b" contain
// an empty name and give a null node.
XmlNode XmlDocument::SelectSingleNode(const char* path) const
{
    if (!data_ || path == nullptr || path[0] != '/')
        return XmlNode();
    pugi::xml_node at = data_->doc;
    const std::string p(path + 1);
    size_t start = 0;
    while (start <= p.size()) {
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string name = p.substr(start, end - start);
        if (name.empty())
            return XmlNode();
        pugi::xml_node next;
        for (pugi::xml_node c = at.first_child(); c && !next; c = c.next_sibling())
            if (c.type() == pugi::node_element && name == c.name())
                next = c;
        if (!next)
            return XmlNode();
        at = next;
        start = end + 1;
    }
    return XmlNode(data_, at.internal_object());
}

} // namespace win
