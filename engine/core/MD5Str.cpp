/*
 * Computes MD5 digests of byte buffers and returns them as 32 lowercase hex characters. GetString
 * runs the usual sequence. MD5Init sets the state and the bit count. MD5Update buffers input and
 * runs Transform on each full 64-byte block. MD5Final pads the message, appends the bit length and
 * writes the 16-byte digest. Between calls, the context carries the four-word state, a 64-bit bit
 * count split over two words and a buffer for a partial block, so MD5Update may be called any
 * number of times between MD5Init and MD5Final.
 */
#include "QuorGameEngine/MD5Str.h"

#include <bit>
#include <cstring>

namespace {

using std::uint32_t;

// The four bytes are assembled as a little-endian word regardless of the host's byte order;
// StoreLittle is its inverse.
uint32_t LoadLittle(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void StoreLittle(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// F selects y where x has a 1 bit and z elsewhere; G selects x where z has a 1 bit and y
// elsewhere. Both are written with one operation fewer than the plain and/or form.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z)
{
    return z ^ (x & (y ^ z));
}
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (z & (x ^ y));
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (x | ~z);
}

// One step adds the round function, a message word and a constant to a, rotates the sum left by S
// bits, then adds b. Callers rotate the roles of a, b, c and d from step to step.
template<uint32_t (*Round)(uint32_t, uint32_t, uint32_t), int S>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t k)
{
    a = b + std::rotl(a + Round(b, c, d) + x + k, S);
}

// Transform loads the block as 16 little-endian words and runs 64 steps in four rounds of 16. It
// then adds the result to the state, so each block builds on all earlier ones.
void Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = LoadLittle(block + 4 * i);
    }
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];

    // The message word order, shift amounts and constants of every step are fixed by MD5. Changing
    // any one of them changes every digest.
    Step<F, 7>(a, b, c, d, x[0], 0xd76aa478);
    Step<F, 12>(d, a, b, c, x[1], 0xe8c7b756);
    Step<F, 17>(c, d, a, b, x[2], 0x242070db);
    Step<F, 22>(b, c, d, a, x[3], 0xc1bdceee);
    Step<F, 7>(a, b, c, d, x[4], 0xf57c0faf);
    Step<F, 12>(d, a, b, c, x[5], 0x4787c62a);
    Step<F, 17>(c, d, a, b, x[6], 0xa8304613);
    Step<F, 22>(b, c, d, a, x[7], 0xfd469501);
    Step<F, 7>(a, b, c, d, x[8], 0x698098d8);
    Step<F, 12>(d, a, b, c, x[9], 0x8b44f7af);
    Step<F, 17>(c, d, a, b, x[10], 0xffff5bb1);
    Step<F, 22>(b, c, d, a, x[11], 0x895cd7be);
    Step<F, 7>(a, b, c, d, x[12], 0x6b901122);
    Step<F, 12>(d, a, b, c, x[13], 0xfd987193);
    Step<F, 17>(c, d, a, b, x[14], 0xa679438e);
    Step<F, 22>(b, c, d, a, x[15], 0x49b40821);

    Step<G, 5>(a, b, c, d, x[1], 0xf61e2562);
    Step<G, 9>(d, a, b, c, x[6], 0xc040b340);
    Step<G, 14>(c, d, a, b, x[11], 0x265e5a51);
    Step<G, 20>(b, c, d, a, x[0], 0xe9b6c7aa);
    Step<G, 5>(a, b, c, d, x[5], 0xd62f105d);
    Step<G, 9>(d, a, b, c, x[10], 0x02441453);
    Step<G, 14>(c, d, a, b, x[15], 0xd8a1e681);
    Step<G, 20>(b, c, d, a, x[4], 0xe7d3fbc8);
    Step<G, 5>(a, b, c, d, x[9], 0x21e1cde6);
    Step<G, 9>(d, a, b, c, x[14], 0xc33707d6);
    Step<G, 14>(c, d, a, b, x[3], 0xf4d50d87);
    Step<G, 20>(b, c, d, a, x[8], 0x455a14ed);
    Step<G, 5>(a, b, c, d, x[13], 0xa9e3e905);
    Step<G, 9>(d, a, b, c, x[2], 0xfcefa3f8);
    Step<G, 14>(c, d, a, b, x[7], 0x676f02d9);
    Step<G, 20>(b, c, d, a, x[12], 0x8d2a4c8a);

    Step<H, 4>(a, b, c, d, x[5], 0xfffa3942);
    Step<H, 11>(d, a, b, c, x[8], 0x8771f681);
    Step<H, 16>(c, d, a, b, x[11], 0x6d9d6122);
    Step<H, 23>(b, c, d, a, x[14], 0xfde5380c);
    Step<H, 4>(a, b, c, d, x[1], 0xa4beea44);
    Step<H, 11>(d, a, b, c, x[4], 0x4bdecfa9);
    Step<H, 16>(c, d, a, b, x[7], 0xf6bb4b60);
    Step<H, 23>(b, c, d, a, x[10], 0xbebfbc70);
    Step<H, 4>(a, b, c, d, x[13], 0x289b7ec6);
    Step<H, 11>(d, a, b, c, x[0], 0xeaa127fa);
    Step<H, 16>(c, d, a, b, x[3], 0xd4ef3085);
    Step<H, 23>(b, c, d, a, x[6], 0x04881d05);
    Step<H, 4>(a, b, c, d, x[9], 0xd9d4d039);
    Step<H, 11>(d, a, b, c, x[12], 0xe6db99e5);
    Step<H, 16>(c, d, a, b, x[15], 0x1fa27cf8);
    Step<H, 23>(b, c, d, a, x[2], 0xc4ac5665);

    Step<I, 6>(a, b, c, d, x[0], 0xf4292244);
    Step<I, 10>(d, a, b, c, x[7], 0x432aff97);
    Step<I, 15>(c, d, a, b, x[14], 0xab9423a7);
    Step<I, 21>(b, c, d, a, x[5], 0xfc93a039);
    Step<I, 6>(a, b, c, d, x[12], 0x655b59c3);
    Step<I, 10>(d, a, b, c, x[3], 0x8f0ccc92);
    Step<I, 15>(c, d, a, b, x[10], 0xffeff47d);
    Step<I, 21>(b, c, d, a, x[1], 0x85845dd1);
    Step<I, 6>(a, b, c, d, x[8], 0x6fa87e4f);
    Step<I, 10>(d, a, b, c, x[15], 0xfe2ce6e0);
    Step<I, 15>(c, d, a, b, x[6], 0xa3014314);
    Step<I, 21>(b, c, d, a, x[13], 0x4e0811a1);
    Step<I, 6>(a, b, c, d, x[4], 0xf7537e82);
    Step<I, 10>(d, a, b, c, x[11], 0xbd3af235);
    Step<I, 15>(c, d, a, b, x[2], 0x2ad7d2bb);
    Step<I, 21>(b, c, d, a, x[9], 0xeb86d391);

    // These additions wrap modulo 2^32, as the algorithm requires.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5Str::MD5Init(MD5_CTX* context)
{
    context->count[0] = 0;
    context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Str::MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int length)
{
    // index is the number of bytes already waiting in the buffer, that is (bit count / 8) mod 64.
    // For example, after 100 bytes count[0] is 800, 800 >> 3 is 100, and 100 & 63 is 36.
    unsigned int index = (context->count[0] >> 3) & 0x3F;
    const uint32_t bits = static_cast<uint32_t>(length) << 3;
    context->count[0] += bits;
    // The low word wrapped around, so a carry goes into the high word.
    if (context->count[0] < bits) {
        ++context->count[1];
    }
    // This adds the bits of length * 8 that do not fit in 32 bits.
    context->count[1] += static_cast<uint32_t>(length) >> 29;

    const unsigned int partLength = 64 - index;
    unsigned int i = 0;
    // The remainder of the buffer is filled and hashed, then whole 64-byte blocks are hashed
    // straight from input. With index 36 and length 100, partLength is 28. The first 28 bytes
    // complete the buffer, bytes 28 to 91 form one more block, and i stops at 92.
    if (length >= partLength) {
        std::memcpy(&context->buffer[index], input, partLength);
        Transform(context->state, context->buffer);
        for (i = partLength; i + 63 < length; i += 64) {
            Transform(context->state, &input[i]);
        }
        index = 0;
    }
    // Leftover bytes wait in the buffer for the next update. In the example above, 8 bytes are
    // copied to buffer position 0.
    if (length > i) {
        std::memcpy(&context->buffer[index], &input[i], length - i);
    }
}

void MD5Str::MD5Final(unsigned char* digest, MD5_CTX* context)
{
    // The padding is one 0x80 byte followed by zeros.
    static const unsigned char padding[64] = {0x80};
    unsigned char bits[8];
    // The bit count is captured before padding, because the MD5Update calls below add the padding
    // to the count.
    StoreLittle(bits, context->count[0]);
    StoreLittle(bits + 4, context->count[1]);

    const unsigned int index = (context->count[0] >> 3) & 0x3F;
    // Padding brings the length to 56 mod 64, which leaves exactly 8 bytes for the bit count. An
    // index of 36 needs 20 bytes, and an index of 60 needs 60 bytes, which spills into one more
    // block.
    const unsigned int padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, padding, padLength);
    MD5Update(context, bits, 8);

    for (int i = 0; i < 4; ++i) {
        StoreLittle(digest + 4 * i, context->state[i]);
    }
    // The context is zeroed, so it needs a fresh MD5Init before reuse.
    std::memset(context, 0, sizeof(*context));
}

std::string MD5Str::GetString(const char* data, int length) const
{
    MD5_CTX context;
    MD5Init(&context);
    // mended: a negative length would have been read as some four billion bytes
    if (length > 0) {
        MD5Update(&context, reinterpret_cast<const unsigned char*>(data), static_cast<unsigned int>(length));
    }
    unsigned char digest[16];
    MD5Final(digest, &context);

    static const char hex[] = "0123456789abcdef";
    // Each digest byte becomes two characters, high nibble first.
    std::string text(32, '\0');
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0x0F];
    }
    return text;
}
