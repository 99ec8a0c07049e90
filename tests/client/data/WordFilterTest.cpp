/*
 * Tests the word filter from end to end. The writer builds a scrambled list in memory, or writes
 * it to a file, and the loader puts it into the global list text. FilterWords and HasFilteredWord
 * then run on byte strings, double-byte text among them. The fixture loads kList before each test
 * and releases it after, so every fixture test starts from the same list. FilterWords rewrites the
 * caller's buffer in place, and the size it is given limits how far a replacement may grow. Tests
 * outside the fixture cover separator stripping, the tab tokenizer and loading from disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScopedTempDir.h"
#include "data/WordFilter.h"
#include "win32/Files.h"
#include "writers/WordFilterWriter.h"

namespace {

// "가나" in code page 949.
char const* const kKoreanWord = "\xB0\xA1\xB3\xAA";

// Each entry is a word, tabs, then its replacement. The first test shows that comment lines and
// the blank line never reach the loaded text.
std::vector<std::string> const kList = {
    "; a comment line",
    "$ another comment",
    "",
    "bad\t\tgood",
    "xx",
    "long\tLONGERREPLACEMENT",
    std::string(kKoreanWord) + "\t**",
    "\xA1\xB0\tSPLIT", // matches only across two characters
    "q\tQ",
    "same\tsame",
    "foo\tfoofoo",
    "\t\t", // no word at all
};

class WordFilterTest : public ::testing::Test {
protected:
    void SetUp() override { LoadWordFilterFromMemory(MakeWordFilterFile(kList)); }
    void TearDown() override { ReleaseWordFilter(); }

    // Filters a copy in a buffer of `size` bytes and returns the result.
    static std::string Filter(std::string const& text, DWORD size)
    {
        // The vector holds at least text.size() + 1 bytes, so the copy always fits even when the
        // declared size is smaller, as with size 0. FilterWords only ever sees `size`.
        std::vector<char> buffer(std::max<std::size_t>(size, text.size() + 1), '\0');
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        char* result = FilterWords(buffer.data(), size);
        // The filter works in place and hands back the start of the buffer.
        EXPECT_EQ(result, buffer.data());
        return result;
    }
};

TEST_F(WordFilterTest, TheListIsUnscrambledAndCommentsAreLeftOut)
{
    ASSERT_NE(g_pWordFilterText, nullptr);
    std::string const text = g_pWordFilterText.get();
    // rfind from position 0 acts as a starts-with check: the two comment lines and the blank line
    // do not come before "bad".
    EXPECT_EQ(text.rfind("bad\t\tgood\nxx\nlong\tLONGERREPLACEMENT\n", 0), 0u);
    EXPECT_EQ(text.find("comment"), std::string::npos);
    EXPECT_FALSE(HasFilteredWord("a comment line"));
    EXPECT_FALSE(HasFilteredWord("another comment"));
}

TEST_F(WordFilterTest, FiltersAsListed)
{
    struct Case {
        char const* name;
        std::string text;
        DWORD size;
        std::string expected;
    };
    // "LONGERREPLACEMENT" is 17 bytes. At size 18 it fits with its terminator. At size 17 it does
    // not, so the word is removed and "" is left. At size 10, "longA" keeps only "A". Separators
    // are skipped inside a match, so "b a.d-ly" matches "bad".
    Case const cases[] = {
        {"plain word", "so bad!", 100, "sogood!"},
        {"word split by separators", "b a.d-ly", 100, "goodly"},
        {"every occurrence", "bad_bad", 100, "goodgood"},
        {"no listed word keeps the text byte for byte", "hello  world. ok_", 100, "hello  world. ok_"},
        {"empty replacement blocks the whole text", "a x.x b", 100, ""},
        {"replacement that fits", "longA", 100, "LONGERREPLACEMENTA"},
        {"replacement that would overflow removes the word", "longA", 10, "A"},
        {"overflow measured against size - 1", "long", 18, "LONGERREPLACEMENT"},
        {"overflow by one byte", "long", 17, ""},
        {"double-byte word", std::string("a ") + kKoreanWord + "!", 100, "a**!"},
        {"no match across two characters", "\xB0\xA1\xB0\xA1", 100, "\xB0\xA1\xB0\xA1"},
        {"replacement holding its own word ends", "foo", 100, "foofoo"},
        {"replacement equal to its word ends", "same", 100, "same"},
        {"size 0 is refused", "bad", 0, "bad"},
        {"sizes of 1024 and more are refused", "bad", 1024, "bad"},
        {"size 1023 is accepted", "bad", 1023, "good"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Filter(c.text, c.size), c.expected) << c.name;
    }
    // A null buffer comes back as null.
    EXPECT_EQ(FilterWords(nullptr, 100), nullptr);
    EXPECT_FALSE(HasFilteredWord(nullptr));
}

TEST_F(WordFilterTest, MatchesNeverStartAtTheLastByte)
{
    // kept behaviour: a one-byte word at the very end goes unnoticed.
    EXPECT_FALSE(HasFilteredWord("aq"));
    // "q" is a listed word, yet it is never tried at the last byte.
    EXPECT_EQ(Filter("aq", 100), "aq");
    EXPECT_TRUE(HasFilteredWord("qa"));
    EXPECT_EQ(Filter("qa", 100), "Qa");
}

TEST_F(WordFilterTest, LeadByteBeforeTheTerminator)
{
    // Each text puts a high byte directly before the terminator.
    for (std::string const& text : {std::string("\xB0\xA1"), std::string("ab\xB0"), std::string("\xB0")}) {
        // Exactly sized buffers: any read past the terminator is caught by the sanitizer.
        std::vector<char> exact(text.begin(), text.end());
        exact.push_back('\0');
        EXPECT_FALSE(HasFilteredWord(exact.data()));
        // The size passed is the exact vector size, which leaves no room to grow.
        EXPECT_EQ(std::string(FilterWords(exact.data(), static_cast<DWORD>(exact.size()))), text);
    }
}

TEST_F(WordFilterTest, ReleaseEmptiesTheList)
{
    EXPECT_TRUE(ReleaseWordFilter());
    EXPECT_EQ(g_pWordFilterText, nullptr);
    // Once the list is released, nothing matches.
    EXPECT_EQ(Filter("bad", 100), "bad");
}

TEST(WordFilterSeparators, KeptOnlyAsTrailBytesOfTheirLead)
{
    struct Case {
        std::string source;
        std::string expected;
    };
    Case const cases[] = {
        {"a b_c-d.e:f^g\th", "abcdefgh"},
        {"\x83_", "\x83_"},
        {"\x83^", "\x83^"},
        {"\x82_", "\x82"},
        {"\xE0^", "\xE0^"},
        {"\x9F_", "\x9F_"},
        {"\xB0_", "\xB0"},
        {"\x83 ", "\x83"},
        {"_^", ""},
    };
    for (auto const& c : cases) {
        std::string out = "stale";
        // out starts as "stale" to show that StripSeparators replaces its output rather than
        // appending to it. In these cases, whether '_' or '^' survives after a high byte depends
        // on that byte. After some it stays as the second half of its character; after others it
        // is dropped. A space after the byte is dropped.
        StripSeparators(out, c.source.c_str(), WORD_FILTER_SEPARATORS);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(WordFilterTokens, NextTokenSkipsLeadingDelimiters)
{
    std::string token;
    char const* text = "\t\tword\t\treplacement\tmore";
    char const* rest = NextToken(text, token, '\t');
    EXPECT_EQ(token, "word");
    // text + 6 is the tab right after "word". The returned pointer stops at that delimiter, and
    // the next call skips it along with any repeats.
    EXPECT_EQ(rest, text + 6);
    rest = NextToken(rest, token, '\t');
    EXPECT_EQ(token, "replacement");
    rest = NextToken(rest, token, '\t');
    EXPECT_EQ(token, "more");
    EXPECT_EQ(*rest, '\0');
    rest = NextToken(rest, token, '\t');
    // Past the end of the text, the token comes back empty.
    EXPECT_EQ(token, "");
}

TEST(WordFilterFile, WindowsLineEndsLongLinesAndTheSizeLimit)
{
    ScopedTempDir dir;
    // The guard is declared after the temporary directory, so it is destroyed before the directory
    // is.
    CurrentDirectoryGuard cwd;
    ASSERT_EQ(chdir(dir.Str().c_str()), 0);
    ClearPathCache();
    std::string const longWord(200, 'k');
    ASSERT_TRUE(WriteWordFilterFile("CDATA.DAT", {"bad\tgood", longWord}, true));
    // The file is written as "CDATA.DAT" but loaded through ".\\cdata.dat", so this load only
    // passes if the file layer resolves that path to the written file.
    ASSERT_TRUE(LoadWordFilter(".\\cdata.dat"));
    // The CR is dropped before the unscramble; the long line, read in pieces, is joined again.
    EXPECT_EQ(std::string(g_pWordFilterText.get()), "bad\tgood\n" + longWord + "\n");
    char text[100] = "bad";
    // sizeof text is 100, enough room for "good".
    EXPECT_STREQ(FilterWords(text, sizeof text), "good");

    EXPECT_FALSE(LoadWordFilter(".\\absent.dat"));

    // More than the block holds: the text is cut at 399,999 bytes.
    std::vector<std::string> many(40000, "wordwordw"); // 10 bytes a line with its LF
    LoadWordFilterFromMemory(MakeWordFilterFile(many));
    // WORD_FILTER_TEXT_SIZE - 1 leaves the last byte of the block for the terminator.
    EXPECT_EQ(std::strlen(g_pWordFilterText.get()), WORD_FILTER_TEXT_SIZE - 1);
    // This test has no fixture, so it releases the list itself.
    ReleaseWordFilter();
}

} // namespace
