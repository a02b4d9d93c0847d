/*
 * Computes MD5 digests incrementally. Update adds the bit count to m_count and gathers bytes in
 * m_buffer, running Transform on each full 64-byte block, so input may arrive in pieces of any
 * size. Finalize feeds the padding and the saved length back through Update so the last blocks
 * take the same path. It then writes the four state words out little-endian as the digest. After
 * Finalize, Update does nothing.
 */
#include "eng/engMD5.h"

#include <cstring>

namespace {

// One additive constant per step, indexed by the step number i in Transform.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Rotation amount per step; each round of 16 steps cycles through four amounts.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

inline uint32_t RotateLeft(uint32_t x, int n)
{
    // n is always between 4 and 23 here, so neither shift reaches 32.
    return (x << n) | (x >> (32 - n));
}

void StoreLittle(uint32_t v, uint8_t* out)
{
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

MD5::MD5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void MD5::Transform(const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Message words are read little-endian whatever the host byte order.
        x[i] = static_cast<uint32_t>(block[i * 4]) | (static_cast<uint32_t>(block[i * 4 + 1]) << 8) |
               (static_cast<uint32_t>(block[i * 4 + 2]) << 16) | (static_cast<uint32_t>(block[i * 4 + 3]) << 24);
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        // Each round of 16 steps has its own mixing function and word order g: step 17 uses word
        // (85+1)%16 = 6, step 33 word 8, step 49 word 7.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding the block's result to the previous state chains the blocks together.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MD5::Update(const unsigned char* data, unsigned length)
{
    // Null data with a non-zero length is ignored; a length of 0 changes nothing.
    if (m_finalized || (!data && length > 0))
        return;
    // Bytes already waiting in the buffer: the byte count modulo 64.
    unsigned index = (m_count[0] >> 3) & 63;
    const uint32_t bits = static_cast<uint32_t>(length) << 3;
    m_count[0] += bits;
    // Carries into the high word when the low word wraps; the shift by 29 adds the bits of length
    // that the shift by 3 pushed out.
    if (m_count[0] < bits)
        ++m_count[1];
    m_count[1] += static_cast<uint32_t>(length) >> 29;

    unsigned offset = 0;
    const unsigned room = 64 - index;
    // Example: 60 bytes waiting and length 100. The 4 bytes of room complete the buffer, which is
    // transformed. Bytes 4 to 67 are transformed straight from data, and the last 32 bytes are
    // copied to the buffer start.
    if (length >= room) {
        std::memcpy(m_buffer + index, data, room);
        Transform(m_buffer);
        for (offset = room; offset + 63 < length; offset += 64)
            Transform(data + offset);
        index = 0;
    }
    if (length > offset)
        std::memcpy(m_buffer + index, data + offset, length - offset);
}

void MD5::Finalize()
{
    if (m_finalized)
        return;
    // The bit count is saved before padding, because the padding Updates raise it.
    uint8_t bits[8];
    StoreLittle(m_count[0], bits);
    StoreLittle(m_count[1], bits + 4);
    const unsigned index = (m_count[0] >> 3) & 63;
    // Pads until the length is 56 modulo 64, leaving 8 bytes for the count: 55 buffered bytes need
    // 1 pad byte, 56 need 64, and 0 need 56.
    const unsigned padLength = index < 56 ? 56 - index : 120 - index;
    // A single 0x80 byte followed by zeros.
    uint8_t padding[64] = {0x80};
    Update(padding, padLength);
    Update(bits, 8);
    for (int i = 0; i < 4; ++i)
        StoreLittle(m_state[i], m_digest + i * 4);
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_count[0] = m_count[1] = 0;
    m_finalized = true;
}

String MD5::HexDigest() const
{
    if (!m_finalized)
        return String();
    // Two digits per byte, high nibble first.
    static const char kHex[] = "0123456789abcdef";
    String out;
    out.reserve(32);
    for (uint8_t byte : m_digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}
