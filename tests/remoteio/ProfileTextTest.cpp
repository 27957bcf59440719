#include "remoteio/ProfileText.h"

#include <gtest/gtest.h>

#include <string>

// A value ends at its first line break, whichever of CR and LF comes first, as a profile write would leave it.
TEST(ProfileText, AValueEndsAtItsFirstLineBreak)
{
    const struct {
        const char* value;
        const char* line;
    } cases[] = {
        { "plain", "Key=plain\r\n" },
        { "", "Key=\r\n" },
        { "a\rb\nc", "Key=a\r\n" },
        { "a\nb\rc", "Key=a\r\n" },
        { "\r\nlater", "Key=\r\n" },
        { "ends with\n", "Key=ends with\r\n" },
    };
    for (const auto& c : cases) {
        CProfileText text;
        text.Key("Key", c.value);
        EXPECT_EQ(text.Text(), c.line) << c.value;
    }
    // A long value (a serial module's data line) is kept whole up to its break.
    const std::string data(75000, 'f');
    CProfileText text;
    text.Section("Index:0");
    text.Key("Data", (data + "\rtail").c_str());
    EXPECT_EQ(text.Text(), "[Index:0]\r\nData=" + data + "\r\n");
}
