/*
 * Reads a workbook in two stages: Unzip inflates the container into a map from part name to bytes,
 * then ReadXlsx parses the parts it needs from that map. Shared strings and styles are loaded
 * first because cells refer to them by index. Sheets are then found through the workbook's
 * relationships and filled cell by cell. A failing step puts its reason in why and ends the read
 * with false.
 */
#include "support/XlsxReader.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace testsupport {

namespace {

// Zip fields are little-endian: bytes 34 12 give 0x1234. The uint8_t casts keep bytes from 0x80 up
// from being sign-extended. Callers check the bounds first.
uint32_t U16(const std::string& b, size_t at) { return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8); }
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// The members of a zip container by name, inflated.
bool Unzip(const std::string& bytes, std::map<std::string, std::string>& members, std::string& why)
{
    // The end of central directory record: signature 0x06054b50 within the last 64 KiB.
    if (bytes.size() < 22) {
        why = "too short for a zip container";
        return false;
    }
    size_t end = std::string::npos;
    // Searches backwards because a comment of variable length may follow the 22-byte record. The
    // comment is at most 65535 bytes, hence the limit of 22 + 65535 = 65557.
    for (size_t at = bytes.size() - 22;; --at) {
        if (U32(bytes, at) == 0x06054b50) {
            end = at;
            break;
        }
        if (at == 0 || bytes.size() - at > 65557)
            break;
    }
    if (end == std::string::npos) {
        why = "no end of central directory";
        return false;
    }
    const uint32_t count = U16(bytes, end + 10);
    size_t at = U32(bytes, end + 16);
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > bytes.size() || U32(bytes, at) != 0x02014b50) {
            why = "bad central directory entry";
            return false;
        }
        // Sizes are taken from the central directory, since a local header may hold zeros when the
        // writer put them after the data.
        const uint32_t method = U16(bytes, at + 10);
        const uint32_t packed = U32(bytes, at + 20);
        const uint32_t size = U32(bytes, at + 24);
        const uint32_t nameLength = U16(bytes, at + 28);
        const uint32_t extra = U16(bytes, at + 30);
        const uint32_t comment = U16(bytes, at + 32);
        const uint32_t local = U32(bytes, at + 42);
        const std::string name = bytes.substr(at + 46, nameLength);
        // Steps to the next entry: 46 fixed bytes, then the three variable fields.
        at += 46 + nameLength + extra + comment;
        if (local + 30 > bytes.size() || U32(bytes, local) != 0x04034b50) {
            why = "bad local header of " + name;
            return false;
        }
        // The local header has its own name and extra lengths, and the extra field can differ from
        // the central one. A header at 0 with a 19-byte name and no extra field puts the data at
        // 30 + 19 = 49.
        const size_t data = local + 30 + U16(bytes, local + 26) + U16(bytes, local + 28);
        if (data + packed > bytes.size()) {
            why = "truncated member " + name;
            return false;
        }
        std::string out;
        if (method == 0) {
            out = bytes.substr(data, packed);
        } else if (method == 8) {
            out.resize(size);
            z_stream z {};
            // Negative window bits select raw deflate; zip members carry no zlib header or
            // checksum trailer, so the plain setting would reject them.
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
                why = "zlib";
                return false;
            }
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = size;
            // One call with Z_FINISH is enough because the whole input is present and the output
            // buffer already has the declared size.
            const int status = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            // A member that inflates to fewer bytes than declared is refused as well as a corrupt
            // one.
            if (status != Z_STREAM_END || z.total_out != size) {
                why = "member " + name + " does not inflate";
                return false;
            }
        } else {
            why = "unknown compression of " + name;
            return false;
        }
        members[name] = out;
    }
    return true;
}

bool Parse(const std::map<std::string, std::string>& members, const std::string& name, pugi::xml_document& doc,
    std::string& why)
{
    auto it = members.find(name);
    if (it == members.end()) {
        why = "no part " + name;
        return false;
    }
    if (!doc.load_buffer(it->second.data(), it->second.size())) {
        why = "part " + name + " is not well-formed XML";
        return false;
    }
    return true;
}

struct Style {
    std::string horizontal, vertical, left, top, right, bottom;
};

} // namespace

// "B12" counts as row 12. The set merges cells of one row and sorts by number, whereas the cell
// map sorts by name, with A10 before A2. Numbers count too, as their text is not empty.
std::vector<int> XlsxSheet::RowsWithText() const
{
    std::set<int> rows;
    for (const auto& [name, cell] : cells) {
        if (cell.text.empty())
            continue;
        size_t digits = name.find_first_of("0123456789");
        rows.insert(std::stoi(name.substr(digits)));
    }
    return { rows.begin(), rows.end() };
}

// Results are appended to book, so pass an empty one; a false return may leave the part names and
// earlier sheets in it.
bool ReadXlsx(const std::string& hostPath, XlsxBook& book, std::string& why)
{
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        why = "cannot open " + hostPath;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::string> members;
    if (!Unzip(bytes, members, why))
        return false;
    // The map is ordered by name, so parts are listed alphabetically, not in container order.
    for (const auto& [name, data] : members)
        book.parts.push_back(name);

    std::vector<std::string> strings;
    // This part is optional: a workbook without shared strings goes on with an empty table, while
    // a missing styles part ends the read.
    if (members.count("xl/sharedStrings.xml")) {
        pugi::xml_document doc;
        if (!Parse(members, "xl/sharedStrings.xml", doc, why))
            return false;
        for (pugi::xml_node si : doc.child("sst").children("si")) {
            std::string text;
            // A string with mixed formatting is split into runs, each with its own t element, so
            // they are joined: "Al" and "pha" give "Alpha".
            for (const pugi::xpath_node& t : si.select_nodes(".//t"))
                text += t.node().text().get();
            strings.push_back(text);
        }
    }

    std::vector<Style> styles;
    {
        pugi::xml_document doc;
        if (!Parse(members, "xl/styles.xml", doc, why))
            return false;
        std::vector<Style> borders;
        // Missing elements or attributes yield empty strings in pugixml, which stand for no
        // border.
        for (pugi::xml_node b : doc.child("styleSheet").child("borders").children("border")) {
            Style s;
            s.left = b.child("left").attribute("style").value();
            s.top = b.child("top").attribute("style").value();
            s.right = b.child("right").attribute("style").value();
            s.bottom = b.child("bottom").attribute("style").value();
            borders.push_back(s);
        }
        for (pugi::xml_node xf : doc.child("styleSheet").child("cellXfs").children("xf")) {
            Style s;
            const size_t border = xf.attribute("borderId").as_uint();
            // The border is copied first because the assignment replaces the whole Style; the
            // alignments set below would otherwise be lost.
            if (border < borders.size())
                s = borders[border];
            s.horizontal = xf.child("alignment").attribute("horizontal").value();
            s.vertical = xf.child("alignment").attribute("vertical").value();
            styles.push_back(s);
        }
    }

    pugi::xml_document workbook;
    pugi::xml_document rels;
    if (!Parse(members, "xl/workbook.xml", workbook, why) || !Parse(members, "xl/_rels/workbook.xml.rels", rels, why))
        return false;
    for (pugi::xml_node sheet : workbook.child("workbook").child("sheets").children("sheet")) {
        XlsxSheet out;
        out.name = sheet.attribute("name").value();
        const std::string id = sheet.attribute("r:id").value();
        std::string target;
        // The sheet names its part indirectly: r:id "rId1" matches a relationship whose Target,
        // such as "worksheets/sheet1.xml", is relative to "xl/". Without a match the target stays
        // empty and Parse fails below.
        for (pugi::xml_node rel : rels.child("Relationships").children("Relationship"))
            if (id == rel.attribute("Id").value())
                target = rel.attribute("Target").value();
        pugi::xml_document doc;
        if (!Parse(members, "xl/" + target, doc, why))
            return false;
        const pugi::xml_node ws = doc.child("worksheet");
        // One col element covers an inclusive range: min 2 and max 4 set the widths of columns 2,
        // 3 and 4. Columns without an element get no entry.
        for (pugi::xml_node col : ws.child("cols").children("col"))
            for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
                out.widths[c] = col.attribute("width").as_double();
        for (pugi::xml_node row : ws.child("sheetData").children("row")) {
            for (pugi::xml_node c : row.children("c")) {
                XlsxCell cell;
                const std::string type = c.attribute("t").value();
                if (type == "s") {
                    // The v element holds an index into the shared strings, not text; an index
                    // past the table gives an empty text cell.
                    const size_t index = c.child("v").text().as_uint();
                    cell.text = index < strings.size() ? strings[index] : "";
                    cell.isText = true;
                } else if (type == "inlineStr") {
                    cell.text = c.child("is").child("t").text().get();
                    cell.isText = true;
                } else if (type == "str") {
                    cell.text = c.child("v").text().get();
                    cell.isText = true;
                } else {
                    // Numbers and other types keep the raw stored value, with isText left false.
                    cell.text = c.child("v").text().get();
                }
                // A cell without an s attribute reads as 0 and so takes the first cell format.
                const size_t s = c.attribute("s").as_uint();
                if (s < styles.size()) {
                    cell.horizontal = styles[s].horizontal;
                    cell.vertical = styles[s].vertical;
                    cell.left = styles[s].left;
                    cell.top = styles[s].top;
                    cell.right = styles[s].right;
                    cell.bottom = styles[s].bottom;
                }
                out.cells[c.attribute("r").value()] = cell;
            }
        }
        for (pugi::xml_node merge : ws.child("mergeCells").children("mergeCell"))
            out.merges.push_back(merge.attribute("ref").value());
        book.sheets.push_back(out);
    }
    return true;
}

} // namespace testsupport
