/*
 * Checks that ScrambleTextByte undoes itself on host-name bytes and never turns a byte of a filter
 * line into a control byte that would split or end the line.
 */
#include <gtest/gtest.h>

#include <string>

#include "shared/TextScramble.h"

namespace {

bool IsOneOf(char c, std::string const& set)
{
    return set.find(c) != std::string::npos;
}

TEST(TextScramble, HostBytesStayOneNonBlankWord)
{
    std::string const hostBytes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";
    // The length 8 is given because the set starts with a NUL byte, which would otherwise end the
    // string.
    std::string const forbidden("\0\t\n\r\x1A \v\f", 8);
    for (char c : hostBytes) {
        char const scrambled = ScrambleTextByte(c);
        EXPECT_FALSE(IsOneOf(scrambled, forbidden)) << "host byte " << c;
        // Scrambling twice gives the original byte back, so the same function decodes.
        EXPECT_EQ(ScrambleTextByte(scrambled), c);
    }
}

TEST(TextScramble, FilterLineBytesNeverBecomeLineStructure)
{
    std::string const forbidden("\0\t\n\r\x1A", 5);
    for (int b = 0x20; b <= 0xFE; ++b) {
        // The loop covers 0x20 to 0xFE, leaving out 0x7F and 0x80.
        if (b == 0x7F || b == 0x80) {
            continue;
        }
        char const c = static_cast<char>(b);
        EXPECT_FALSE(IsOneOf(ScrambleTextByte(c), forbidden)) << "byte " << b;
    }
    // Tab and line feed are left as they are.
    EXPECT_EQ(ScrambleTextByte('\t'), '\t');
    EXPECT_EQ(ScrambleTextByte('\n'), '\n');
    // Example: 'A' is 0x41, and 0x41 XOR 0x1F gives 0x5E.
    EXPECT_EQ(static_cast<unsigned char>(ScrambleTextByte('A')), 0x41 ^ 0x1F);
}

} // namespace
