// An XML document reader: what the program reads from a driver list. A document is loaded whole, then read through
// nodes that name elements only (comments, processing instructions and whitespace are never children). No DTD or
// external entity is ever loaded, and files over kMaxXmlFileBytes are refused.
#pragma once

#include "win/wintypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace win {

constexpr size_t kMaxXmlFileBytes = 16u << 20;

struct XmlDocumentData;

// One element of a loaded document; a null node stands for "not found". Keeps its document alive.
class XmlNode {
public:
    XmlNode() = default;

    bool IsNull() const { return node_ == nullptr; }
    std::string Name() const;
    // TRUE when the attribute exists (its value may be empty); names compare case-sensitively.
    bool GetAttribute(const char* name, std::string& value) const;
    std::vector<std::pair<std::string, std::string>> Attributes() const; // in document order
    std::vector<XmlNode> ChildElements() const;                          // in document order
    // The text directly inside the element (its character data, CDATA included), trimmed of nothing.
    std::string Text() const;

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<const XmlDocumentData> doc, void* node) : doc_(std::move(doc)), node_(node) {}
    std::shared_ptr<const XmlDocumentData> doc_;
    void* node_ = nullptr; // the parser's node record inside doc_
};

struct XmlLoadError {
    std::string reason; // empty after a successful load
    size_t offset = 0;  // byte offset into the file where parsing stopped
    int line = 0;       // 1-based; 0 when the failure has no position (missing file, too large)
    int column = 0;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Loads a file (a program or host path). UTF-8, UTF-16 with a byte-order mark, and Latin-1 when the
    // declaration names it. FALSE with LastError() filled (and the Windows last error set) on failure; the
    // document is then empty.
    BOOL Load(const char* path);
    // The same from bytes in memory.
    BOOL LoadBytes(const std::string& bytes);
    const XmlLoadError& LastError() const { return error_; }

    // The element at an absolute path of element names ("/DriverInfo", "/a/b": the first match at each step).
    XmlNode SelectSingleNode(const char* path) const;
    XmlNode DocumentElement() const;

private:
    // Parses bytes in place; original, when given, holds them unchanged for the position of a failure.
    BOOL Parse(std::string bytes, const std::string* original);
    std::shared_ptr<XmlDocumentData> data_;
    XmlLoadError error_;
};

} // namespace win
