/*
 * Tests MD5Str, whose GetString takes a byte pointer and an int length and returns the digest as
 * lowercase hex text. The expected digests are fixed strings: standard inputs, empty and negative
 * lengths, runs of 'a' around the block boundaries, and all 256 byte values. A small subclass
 * reaches the protected MD5Init, MD5Update and MD5Final steps. Through it the test checks that
 * feeding one input in different pieces gives one digest, and that the final step leaves the
 * caller's context all zero. The last test destroys a subclass through a pointer to MD5Str.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuorGameEngine/MD5Str.h"

namespace {

// One input paired with the digest text it must produce; GetString's result is compared with it
// through EXPECT_EQ.
struct DigestCase {
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
TEST(MD5StrTest, RfcTestSuiteInLowerCase)
{
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    const MD5Str md5;
    for (const DigestCase& c : cases) {
        // The length comes from strlen, so the empty case is hashed with length 0; the quoted
        // input is streamed so that a failure names its case.
        EXPECT_EQ(md5.GetString(c.input, static_cast<int>(std::strlen(c.input))), c.digest) << '"' << c.input << '"';
    }
}

TEST(MD5StrTest, EmptyInputWhateverThePointerHolds)
{
    const MD5Str md5;
    const char* empty = "d41d8cd98f00b204e9800998ecf8427e";
    // A null pointer with length 0 must still give the empty-input digest, so with no length the
    // pointer is not read.
    EXPECT_EQ(md5.GetString(nullptr, 0), empty);
    EXPECT_EQ(md5.GetString("not read", 0), empty);
    // a negative length is no input at all rather than four billion bytes
    EXPECT_EQ(md5.GetString("not read", -5), empty);
}

// Lengths around the 56-byte padding boundary and the 64-byte block, made of 'a's; digests from an
// independent MD5 implementation.
TEST(MD5StrTest, LengthsAroundThePaddingBoundary)
{
    // MD5 appends a 0x80 byte and an 8-byte length, so 55 bytes is the most that fits one 64-byte
    // block with its padding. Hence 55/56 and 119/120 straddle a spill into one more block, and
    // 63/64/65 and 128 sit on block edges.
    const struct {
        int length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"}, {1000000, "7707d6ae4e027c70eea2a935c2296f21"},
    };
    const MD5Str md5;
    for (const auto& c : cases) {
        // The one-million case builds a 1,000,000-byte string and passes through many full blocks
        // in one call.
        const std::string input(static_cast<size_t>(c.length), 'a');
        EXPECT_EQ(md5.GetString(input.data(), c.length), c.digest) << c.length << " bytes";
    }
}

TEST(MD5StrTest, BytesWithTheHighBitSet)
{
    std::vector<char> all(256);
    for (int i = 0; i < 256; ++i) {
        // Values 128 to 255 become negative where char is signed, so GetString must take them as
        // unsigned bytes to match the digest.
        all[static_cast<size_t>(i)] = static_cast<char>(i);
    }
    EXPECT_EQ(MD5Str().GetString(all.data(), 256), "e2c865db4162bed963bfaa9ef6ac18f0");
}

// Reaches the protected context functions.
class ContextProbe : public MD5Str {
public:
    // Init, then one Update per piece at a running offset, then Final into 16 bytes, each written
    // as its high nibble then its low nibble. The pieces must sum to no more than the input; for
    // {10, 54, 1, 15} the offsets are 0, 10, 64 and 65, ending at 80. The context is the caller's
    // so that it can be inspected afterwards.
    static std::string Digest(const std::string& input, const std::vector<size_t>& pieces, MD5_CTX* context)
    {
        MD5Init(context);
        size_t offset = 0;
        for (size_t piece : pieces) {
            MD5Update(context, reinterpret_cast<const unsigned char*>(input.data()) + offset,
                      static_cast<unsigned int>(piece));
            offset += piece;
        }
        unsigned char digest[16];
        MD5Final(digest, context);
        static const char hex[] = "0123456789abcdef";
        std::string text;
        for (unsigned char byte : digest) {
            text += hex[byte >> 4];
            text += hex[byte & 15];
        }
        return text;
    }
};

TEST(MD5StrTest, UpdatesInPiecesGiveTheSameDigestAndFinalClearsTheContext)
{
    const std::string input = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    // Every split covers the same 80 bytes: 63 + 17 and 64 + 16 end a piece on either side of the
    // 64-byte block, and the zero-length pieces must change nothing.
    const std::vector<std::vector<size_t>> splits = {
        {80}, {1, 79}, {63, 17}, {64, 16}, {10, 54, 1, 15}, {0, 40, 0, 40}, {1, 1, 1, 1, 76},
    };
    for (const auto& split : splits) {
        MD5Str::MD5_CTX context;
        EXPECT_EQ(ContextProbe::Digest(input, split, &context), "57edf4a22be3c955ac49da2e2107b67a")
            << "first piece " << split[0] << " of " << split.size();
        const auto* bytes = reinterpret_cast<const unsigned char*>(&context);
        // Every byte of the context must be zero once MD5Final has run.
        for (size_t i = 0; i < sizeof(context); ++i) {
            ASSERT_EQ(bytes[i], 0) << "context byte " << i << " after the final step";
        }
    }
}

TEST(MD5StrTest, DestroysThroughItsBase)
{
    // A unique_ptr to the base owns the derived object, so its destruction goes through MD5Str.
    const std::unique_ptr<MD5Str> md5 = std::make_unique<ContextProbe>();
    EXPECT_EQ(md5->GetString("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
