/*
 * Computes SHA-256 digests, on x86-64 under GCC or Clang through the processor's SHA extensions
 * when it reports them, and through Qt's QCryptographicHash otherwise. The processor check runs
 * once per process and its answer is kept in a function-local static. On the fast path shaNi
 * passes the input's whole 64-byte blocks straight to compress, then builds the padded tail in a
 * small local buffer and compresses that, so the input is never copied as a whole. Both paths
 * write the same 32 bytes to out.
 */
#include "runtime/sha256.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
// Defined only where both the intrinsics headers and the target attribute used below exist;
// everywhere else only the portable path is compiled.
#define QUMA_SHA_NI 1
#endif

namespace runtime {

namespace {

#ifdef QUMA_SHA_NI

// The 64 SHA-256 round constants, read four at a time with an aligned 16-byte load, which is why
// the array is aligned to 16.
alignas(16) constexpr quint32 kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

bool hasShaInstructions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 1 reports SSSE3 (ECX bit 9) and SSE4.1 (ECX bit 19), which compress also needs; leaf 7
    // subleaf 0 reports SHA (EBX bit 29). A processor that cannot answer a leaf counts as lacking
    // the instructions.
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool ssse3 = c & (1u << 9);
    const bool sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && (b & (1u << 29));
}

// The compression of `blocks` 64-byte blocks into state (a to h).
__attribute__((target("sha,sse4.1,ssse3"))) void compress(quint32 state[8], const char* data, qsizetype blocks)
{
    // Mask for _mm_shuffle_epi8 that reverses the bytes within each 32-bit word, turning the
    // big-endian message words into lane values.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The instructions keep the state as ABEF and CDGH.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i cdgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    // From A,B,C,D and E,F,G,H (lane 0 first), tmp holds B,A,D,C and cdgh H,G,F,E; the alignr
    // takes F,E,B,A and the blend H,G,D,C, which read from the top lane down are ABEF and CDGH.
    __m128i abef = _mm_alignr_epi8(tmp, cdgh, 8);
    cdgh = _mm_blend_epi16(cdgh, tmp, 0xF0);

    for (; blocks > 0; --blocks, data += 64) {
        // Saved because each block's result is the old state plus the output of its 64 rounds.
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
        // Sixteen groups of four rounds; each sha256rnds2 performs two rounds, first on the low
        // two words of msg and then, after the shuffle, on the high two.
        for (int g = 0; g < 16; ++g) {
            __m128i msg = _mm_add_epi32(w[g & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * g)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, msg);
            // Groups 0 to 11 produce schedule words 16 to 63: the four words just consumed are
            // replaced by the four needed four groups later, so group 15 uses the last ones
            // computed.
            if (g < 12) {
                const __m128i next = _mm_add_epi32(_mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]),
                                                   _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4));
                w[g & 3] = _mm_sha256msg2_epu32(next, w[(g + 3) & 3]);
            }
            msg = _mm_shuffle_epi32(msg, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, msg);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    // Reverses the lane setup made before the loop, so state holds A to H in order again.
    tmp = _mm_shuffle_epi32(abef, 0x1B);
    cdgh = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(tmp, cdgh, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(cdgh, tmp, 8));
}

void shaNi(QByteArrayView data, char* out)
{
    quint32 state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const qsizetype whole = data.size() / 64;
    compress(state, data.data(), whole);
    // The rest, the 0x80 byte, zeros and the length in bits fill one or two last blocks.
    char last[128] = {};
    const qsizetype rest = data.size() - whole * 64;
    std::memcpy(last, data.data() + whole * 64, size_t(rest));
    last[rest] = char(0x80);
    // rest is 0 to 63, and the tail needs rest bytes, the 0x80 byte and eight length bytes: rest
    // 55 fills exactly 64 bytes and one block, rest 56 spills into a second.
    const qsizetype lastBlocks = rest + 1 + 8 <= 64 ? 1 : 2;
    // The bit length goes big-endian into the last eight bytes of the final block; the
    // zero-initialised buffer supplies the zero padding in between.
    qToBigEndian<quint64>(quint64(data.size()) * 8, last + lastBlocks * 64 - 8);
    compress(state, last, lastBlocks);
    for (int i = 0; i < 8; ++i)
        qToBigEndian(state[i], out + 4 * i);
}

#endif

} // namespace

void sha256(QByteArrayView data, char* out)
{
#ifdef QUMA_SHA_NI
    // Several times faster than the portable code: the running-match backup hashes its
    // whole file after every scoring press (bench_scoreboard).
    static const bool fast = hasShaInstructions();
    if (fast) {
        shaNi(data, out);
        return;
    }
#endif
    // Reached on other compilers and architectures, and on x86-64 processors without the SHA
    // instructions.
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    std::memcpy(out, digest.constData(), 32);
}

} // namespace runtime
