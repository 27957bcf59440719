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
