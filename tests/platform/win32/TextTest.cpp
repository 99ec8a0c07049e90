#include <gtest/gtest.h>

#include <string>

#include "win32/Text.h"

namespace {

TEST(Cp949Text, LeadByteRangeIgnoresTheLocale)
{
    struct Case {
        unsigned char byte;
        bool lead;
    };
    const Case cases[] = {{0x00, false}, {0x41, false}, {0x7F, false}, {0x80, false}, {0x81, true},
                          {0xB0, true},  {0xC7, true},  {0xFE, true},  {0xFF, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsDBCSLeadByte(c.byte), c.lead) << std::hex << int(c.byte);
        EXPECT_EQ(IsCp949LeadByte(c.byte), c.lead) << std::hex << int(c.byte);
    }
}

TEST(Cp949Text, ConvertsBothWays)
{
    struct Case {
        const char* cp949;
        const char* utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"Quor 1.0|x", "Quor 1.0|x"},
        // "한글" (hangul)
        {"\xC7\xD1\xB1\xDB", "\xED\x95\x9C\xEA\xB8\x80"},
        // "가 국어" with ASCII between
        {"\xB0\xA1 \xB1\xB9\xBE\xEE", "\xEA\xB0\x80 \xEA\xB5\xAD\xEC\x96\xB4"},
        // "똠" and "햏": code page 949's extension beyond the base Korean set
        {"\x8C\x63\xC1\x64", "\xEB\x98\xA0\xED\x96\x8F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp949ToUtf8(c.cp949), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp949(c.utf8), c.cp949) << c.utf8;
        EXPECT_EQ(Utf8ToCp949(Cp949ToUtf8(c.cp949)), c.cp949);
    }
}

TEST(Cp949Text, InvalidInputBecomesQuestionMarks)
{
    struct Case {
        std::string input;
        bool fromCp949;
        std::string expected;
    };
    const Case cases[] = {
        {"A\x80"
         "B",
         true, "A?B"}, // 0x80 is no character
        {"A\xFF", true, "A?"}, // nor is 0xFF
        {"\xC7", true, "?"}, // a lead byte cut off at the end
        {"\xC7\xD1\xB1", true, "\xED\x95\x9C?"}, // a whole character, then half of one
        {"x\xF0\x9F\x98\x80y", false, "x?y"}, // an emoji has no code page 949 form
        {"\xC3", false, "?"}, // truncated UTF-8
        {"a\xE2\x82z", false, "a?z"}, // broken sequence keeps the next character
    };
    for (const Case& c : cases) {
        const std::string out = c.fromCp949 ? Cp949ToUtf8(c.input) : Utf8ToCp949(c.input);
        EXPECT_EQ(out, c.expected) << (c.fromCp949 ? "from 949 " : "from utf-8 ") << c.expected;
    }
}

TEST(Cp949Text, CharacterCodePoints)
{
    struct Case {
        unsigned char lead;
        unsigned char trail;
        char32_t point;
    };
    const Case cases[] = {
        {'A', 0, U'A'},       {0xB0, 0xA1, 0xAC00}, {0xC7, 0xD1, 0xD55C},
        {0x8C, 0x63, 0xB620}, {0xC7, 0x20, 0xFFFD}, // trail byte out of range
        {0x80, 0x41, 0xFFFD}, {0xFF, 0xA1, 0xFFFD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp949CharToCodePoint(c.lead, c.trail), c.point) << std::hex << int(c.lead) << " " << int(c.trail);
    }
}

} // namespace
