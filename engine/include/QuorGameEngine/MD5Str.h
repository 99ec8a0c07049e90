#pragma once

#include <cstdint>
#include <string>

// MD5 digest (RFC 1321) of a byte string, written as 32 lower-case hexadecimal digits.
class MD5Str {
public:
    // The RFC 1321 working context.
    struct MD5_CTX {
        std::uint32_t state[4];
        std::uint32_t count[2]; // bit count, low word first
        unsigned char buffer[64];
    };

    MD5Str() = default;
    virtual ~MD5Str() = default;

    // A length of 0 or less gives the digest of the empty input; data is then not read.
    std::string GetString(const char* data, int length) const;

protected:
    static void MD5Init(MD5_CTX* context);
    static void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int length);
    // Pads, writes the 16-byte digest and zeroes the context.
    static void MD5Final(unsigned char* digest, MD5_CTX* context);
};
