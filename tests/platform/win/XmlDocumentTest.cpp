// The XML document reader on driver lists: structure, encodings, and hostile or broken files.
#include "support/Harness.h"
#include "win/xmldoc.h"

#include <gtest/gtest.h>

using win::XmlDocument;
using win::XmlNode;

namespace {


// Loads XML through XmlDocument, from bytes in memory or from files made with WriteProgramFile,
// and checks what comes out. After a successful load a test picks a node by absolute path with
// SelectSingleNode and reads attributes, text and child elements from that XmlNode; after a failed
// one it can read the reason and position from LastError. Names reduces a node list to its names
// in order, so that one comparison shows missing, extra and misplaced elements alike.
std::vector<std::string> Names(const std::vector<XmlNode>& nodes)
{
    std::vector<std::string> out;
    for (const XmlNode& n : nodes)
        out.push_back(n.Name());
    return out;
}

TEST(XmlDocument, DriverListWithCommentsAndBlankLinesGivesElementsOnlyInOrder)
{
    const std::string path = testsupport::WriteProgramFile("DriverInfo.dri",
        "<?xml version=\"1.0\"?>\r\n"
        "<!-- written by the manager -->\r\n"
        "<DriverInfo FileVer=\"1.5\" Spare=\"\">\r\n"
        "\r\n"
        "  <!-- the first driver -->\r\n"
        "  <Driver DriverID=\"1\" DriverName=\"Serial\">\r\n"
        "    <ComInfo PortNumber=\"3\"/>\r\n"
        "    <?tool hint?>\r\n"
        "    <NetInfo MACAddr=\"00:1a:2b\"><R RemoteIPAddr=\"127.0.0.2\"/><R RemoteIPAddr=\"127.0.0.3\"/></NetInfo>\r\n"
        "  </Driver>\r\n"
        "  <Sim DriverID=\"2\"><![CDATA[raw <text>]]></Sim>\r\n"
        "</DriverInfo>\r\n");
    XmlDocument doc;
    ASSERT_TRUE(doc.Load(path.c_str())) << doc.LastError().reason;
    const XmlNode root = doc.SelectSingleNode("/DriverInfo");
    ASSERT_FALSE(root.IsNull());
    EXPECT_EQ(root.Name(), "DriverInfo");
    // Attributes keep their order in the file, and one with an empty value is still listed.
    EXPECT_EQ(root.Attributes(), (std::vector<std::pair<std::string, std::string>> { { "FileVer", "1.5" },
                                                                                    { "Spare", "" } }));
    const auto drivers = root.ChildElements();
    EXPECT_EQ(Names(drivers), (std::vector<std::string> { "Driver", "Sim" }));
    // The processing instruction between the two elements is left out, as comments and blank text
    // are.
    EXPECT_EQ(Names(drivers[0].ChildElements()), (std::vector<std::string> { "ComInfo", "NetInfo" }));
    std::string value;
    EXPECT_TRUE(drivers[0].GetAttribute("DriverName", value));
    EXPECT_EQ(value, "Serial");
    EXPECT_EQ(drivers[0].ChildElements()[1].ChildElements().size(), 2u);
    // CDATA content comes back as plain text, its angle brackets not read as markup.
    EXPECT_EQ(drivers[1].Text(), "raw <text>");
    EXPECT_FALSE(doc.SelectSingleNode("/DriverInfo/Driver/NetInfo").IsNull());
    // Names compare case-sensitively, and paths are absolute.
    EXPECT_TRUE(doc.SelectSingleNode("/driverinfo").IsNull());
    EXPECT_TRUE(doc.SelectSingleNode("DriverInfo").IsNull());
    EXPECT_FALSE(drivers[0].GetAttribute("drivername", value));
}

TEST(XmlDocument, AWrongRootAndMissingAttributesAreToldApart)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadBytes("<Drivers><Driver DriverID=\"\"/></Drivers>"));
    EXPECT_TRUE(doc.SelectSingleNode("/DriverInfo").IsNull());
    const XmlNode driver = doc.SelectSingleNode("/Drivers/Driver");
    // Starts non-empty, so the empty result below shows that the call wrote it.
    std::string value = "x";
    EXPECT_TRUE(driver.GetAttribute("DriverID", value)); // present and empty
    EXPECT_EQ(value, "");
    EXPECT_FALSE(driver.GetAttribute("DriverName", value)); // absent
    EXPECT_TRUE(driver.ChildElements().empty());
    // A null node answers every question emptily.
    const XmlNode none;
    EXPECT_FALSE(none.GetAttribute("a", value));
    EXPECT_TRUE(none.ChildElements().empty());
    EXPECT_EQ(none.Name(), "");
}

TEST(XmlDocument, Utf16WithAByteOrderMarkAndDeclaredLatin1ReadAsUtf8)
{
    const std::string text = "<DriverInfo><D DriverName=\"M\xC3\xBCnchen\"/></DriverInfo>";
    // The byte order marks are the sole hint to the encoding here, as the text has no XML
    // declaration.
    std::string le = "\xFF\xFE";
    std::string be = "\xFE\xFF";
    for (size_t i = 0; i < text.size(); ++i) {
        // ASCII plus one two-byte UTF-8 sequence (U+00FC).
        unsigned code = static_cast<unsigned char>(text[i]);
        // C3 BC is the UTF-8 form of U+00FC. The pair becomes one UTF-16 unit, and the extra step
        // of i passes over the BC.
        if (code == 0xC3) {
            code = 0xFC;
            ++i;
        }
        // Low byte first for little-endian, high byte first for big-endian: the letter M (4D)
        // becomes 4D 00 in le and 00 4D in be.
        le += static_cast<char>(code & 0xFF);
        le += static_cast<char>(code >> 8);
        be += static_cast<char>(code >> 8);
        be += static_cast<char>(code & 0xFF);
    }
    // In Latin-1 the same letter is the single byte FC, which is not valid UTF-8, so the declared
    // encoding has to be honoured.
    const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><DriverInfo><D DriverName=\"M\xFCnchen\"/>"
                              "</DriverInfo>";
    for (const std::string& bytes : { le, be, latin }) {
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadBytes(bytes)) << doc.LastError().reason;
        std::string name;
        EXPECT_TRUE(doc.SelectSingleNode("/DriverInfo/D").GetAttribute("DriverName", name));
        // Whatever the input encoding, callers get UTF-8.
        EXPECT_EQ(name, "M\xC3\xBCnchen");
    }
}

TEST(XmlDocument, BrokenFilesFailWithTheirPositionOrReason)
{
    XmlDocument doc;
    const std::string path = testsupport::WriteProgramFile("bad.dri", "<DriverInfo>\n  <Driver a=\"1\">\n</DriverInfo>\n");
    EXPECT_FALSE(doc.Load(path.c_str()));
    EXPECT_FALSE(doc.LastError().reason.empty());
    // The error is noticed at the closing tag on the third line, which does not match the still
    // open Driver.
    EXPECT_EQ(doc.LastError().line, 3);
    EXPECT_GT(doc.LastError().column, 0);
    EXPECT_TRUE(doc.SelectSingleNode("/DriverInfo").IsNull()); // nothing half-loaded

    struct Case {
        const char* what;
        // A string with its own length, because the UTF-16 case contains zero bytes that would end
        // a C string early.
        std::string bytes;
    };
    // The last case is six bytes: the mark, then two whole units for "<a", so the input stops
    // inside a tag.
    const Case cases[] = {
        { "empty", "" },
        { "only a comment", "<!-- nothing -->" },
        { "text", "not xml at all" },
        { "unclosed attribute", "<a b=\"1></a>" },
        { "truncated UTF-16", std::string("\xFF\xFE<\0a\0", 6) },
    };
    // The same document object takes one failing load after another; the case name goes into the
    // failure message.
    for (const Case& c : cases)
        EXPECT_FALSE(doc.LoadBytes(c.bytes)) << c.what;

    EXPECT_FALSE(doc.Load((testsupport::Folders().program + "/missing.dri").c_str()));
    // A file that could not be read has no position to report, so the line is 0.
    EXPECT_EQ(doc.LastError().line, 0);
}

TEST(XmlDocument, AnOversizeFileIsRefusedUnread)
{
    std::string big = "<a>";
    // One byte over the limit is the smallest size that must be refused.
    big.resize(win::kMaxXmlFileBytes + 1, ' ');
    const std::string path = testsupport::WriteProgramFile("big.dri", big);
    XmlDocument doc;
    EXPECT_FALSE(doc.Load(path.c_str()));
    // The unclosed element would fail in the parser too, so the reason is checked to show that the
    // size stopped it.
    EXPECT_NE(doc.LastError().reason.find("16 MB"), std::string::npos);
}

TEST(XmlDocument, EntityExpansionAndExternalEntitiesAreNeverExpanded)
{
    // A marker text in a real file that the external entity points to: finding it in the document
    // would mean the file was read.
    const std::string secret = testsupport::WriteProgramFile("secret.txt", "TOPSECRET");
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i <= 9; ++i)
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + std::string(10, ' ') + "\">";
    laughs += "<!ENTITY xxe SYSTEM \"file://" + secret + "\">]>";
    laughs += "<DriverInfo a=\"&lol9;\">&lol9;&xxe;</DriverInfo>";
    XmlDocument doc;
    if (!doc.LoadBytes(laughs))
        return; // refusing the document is harmless too
    const XmlNode root = doc.SelectSingleNode("/DriverInfo");
    ASSERT_FALSE(root.IsNull());
    EXPECT_LT(root.Text().size(), 100u);
    EXPECT_EQ(root.Text().find("TOPSECRET"), std::string::npos);
    std::string a;
    root.GetAttribute("a", a);
    EXPECT_LT(a.size(), 100u);
}

} // namespace
