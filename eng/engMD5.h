// The MD5 digest (RFC 1321).
#pragma once

#include <cstdint>

#include "core/BaseString.h"

class MD5 {
public:
    MD5();
    // Adds bytes; each full 64-byte block is processed as it fills.
    void Update(const unsigned char* data, unsigned length);
    // Pads, stores the digest and clears the pending input; a second call
    // does nothing.
    void Finalize();
    // 32 lower-case hexadecimal digits once finalized, else empty.
    String HexDigest() const;
    bool IsFinalized() const { return m_finalized; }
    const uint8_t* Digest() const { return m_digest; }

private:
    void Transform(const uint8_t block[64]);

    bool m_finalized = false;
    uint8_t m_buffer[64] = {};
    uint32_t m_count[2] = {0, 0};  // message length in bits, low then high
    uint32_t m_state[4];
    uint8_t m_digest[16] = {};
};
