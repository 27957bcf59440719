// Texts read from a project file: short texts read again share one string, so the reader must never hand one text
// the string of another that looks alike to its lookup (same length, same leading bytes, more texts than it keeps).
#include "ProjectFileTestSupport.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace projectfiletest;

TEST(ProjectFileTexts, EveryTextReadsBackAsWrittenWhereverTextsLookAlike)
{
    // Pairs that differ in one byte only, at every place of the lookup's words; the longest shared length and one
    // past it; and more distinct short texts than a lookup of a few thousand slots holds.
    std::vector<std::string> texts;
    for (int length = 1; length <= 33; ++length)
        for (int at : { 0, length / 2, length - 1 }) {
            std::string text(length, 'a');
            texts.push_back(text);
            text[at] = 'b';
            texts.push_back(text);
        }
    for (int i = 0; i < 9000; ++i)
        texts.push_back(std::to_string(i * 7919));
    texts.push_back(std::string("x\0y", 3)); // only the length tells these apart from "x"
    texts.push_back("x");

    auto network = DefaultNetwork();
    const int kValues = CNodeConfig::kStoredParamCount;
    for (size_t i = 0; i < texts.size(); ++i) {
        CNodeParamValue& value = network->m_nodes[i / kValues].m_params[i % kValues];
        value.m_strText = CString(texts[i].data(), static_cast<int>(texts[i].size()));
        value.m_nValue = static_cast<int>(i);
    }
    CTessarinDoc doc;
    AddNetwork(doc, std::move(network));
    g_selectedNetwork = 0;
    SaveDocument(doc, "texts.tzd");

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("texts.tzd")), "");
    const CNetworkConfig& read = *loaded.m_networks.at(0);
    int wrong = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const CNodeParamValue& value = read.m_nodes[i / kValues].m_params[i % kValues];
        const std::string got(value.m_strText.GetString(), value.m_strText.GetLength());
        if (got != texts[i] || value.m_nValue != static_cast<int>(i)) {
            EXPECT_LT(++wrong, 5) << "value " << i << ": \"" << got << "\" for \"" << texts[i] << "\"";
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A node's parameter texts often repeat the same parameter's text of the node before. The reader tries that text
// first: it must still give each node its own text where the two only look alike, and a text shared between nodes,
// and between documents opened from one file, stays what was read when one of them is changed.
TEST(ProjectFileTexts, TextsRepeatedAtOneParameterReadBackAsWrittenAndStayApartWhenChanged)
{
    // Per node, the text of parameters 0..3: repeated, then a look-alike of the same length, then longer texts.
    const std::vector<std::vector<std::string>> nodes = {
        { "10 mA", "same", "", std::string(40, 'L') },
        { "10 mA", "same", "x", std::string(40, 'L') },
        { "11 mA", "same", "", std::string(39, 'L') + "M" },
        { "10 mA", "sama", "x", std::string(40, 'L') },
        { "10 mA", "same", "x", std::string(40, 'L') },
    };
    auto network = DefaultNetwork();
    for (size_t k = 0; k < nodes.size(); ++k)
        for (size_t i = 0; i < nodes[k].size(); ++i)
            network->m_nodes[k].m_params[static_cast<int>(i)].m_strText
                = CString(nodes[k][i].data(), static_cast<int>(nodes[k][i].size()));
    CTessarinDoc doc;
    AddNetwork(doc, std::move(network));
    g_selectedNetwork = 0;
    SaveDocument(doc, "repeats.tzd");

    CTessarinDoc first, second;
    ASSERT_EQ(LoadDocument(first, TempPath("repeats.tzd")), "");
    ASSERT_EQ(LoadDocument(second, TempPath("repeats.tzd")), "");
    for (const CTessarinDoc* loaded : { &first, &second })
        for (size_t k = 0; k < nodes.size(); ++k)
            for (size_t i = 0; i < nodes[k].size(); ++i) {
                const CString& text = loaded->m_networks.at(0)->m_nodes[k].m_params[static_cast<int>(i)].m_strText;
                EXPECT_EQ(std::string(text.GetString(), text.GetLength()), nodes[k][i]) << k << ", " << i;
            }
    // A text read over and over takes memory once from its second read on, in every document.
    const CString& shared = first.m_networks.at(0)->m_nodes[4].m_params[0].m_strText;
    EXPECT_EQ(shared.GetString(), first.m_networks.at(0)->m_nodes[1].m_params[0].m_strText.GetString());
    EXPECT_EQ(shared.GetString(), first.m_networks.at(0)->m_nodes[3].m_params[0].m_strText.GetString());
    EXPECT_EQ(shared.GetString(), second.m_networks.at(0)->m_nodes[4].m_params[0].m_strText.GetString());

    first.m_networks.at(0)->m_nodes[4].m_params[0].m_strText.SetAt(0, '9');
    first.m_networks.at(0)->m_nodes[1].m_params[0].m_strText += " changed";
    EXPECT_STREQ(first.m_networks.at(0)->m_nodes[4].m_params[0].m_strText, "90 mA");
    EXPECT_STREQ(first.m_networks.at(0)->m_nodes[1].m_params[0].m_strText, "10 mA changed");
    EXPECT_STREQ(first.m_networks.at(0)->m_nodes[0].m_params[0].m_strText, "10 mA");
    EXPECT_STREQ(second.m_networks.at(0)->m_nodes[4].m_params[0].m_strText, "10 mA");
    CTessarinDoc third;
    ASSERT_EQ(LoadDocument(third, TempPath("repeats.tzd")), "");
    EXPECT_STREQ(third.m_networks.at(0)->m_nodes[4].m_params[0].m_strText, "10 mA");
}
