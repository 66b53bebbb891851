// SHA-256 rounds on the x86 SHA extensions: four rounds per pair of SHA256RNDS2, the message
// schedule by SHA256MSG1/SHA256MSG2, the state kept as ABEF and CDGH.
#include "platform/win/selfcheck/Sha256Blocks.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

namespace quorvel::selfcheck {

namespace {

// Leaf 1 reports SSSE3 and SSE4.1, leaf 7 the SHA extensions. The first two are saved before the
// second query, which overwrites the registers' copies.
bool ProcessorHasSha() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = (c & bit_SSSE3) != 0;
    const bool sse41 = (c & bit_SSE4_1) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & bit_SHA) != 0;
}

// The target attribute allows these instructions in this function alone, so it may be called only
// after ProcessorHasSha has said yes.
__attribute__((target("sha,sse4.1,ssse3"))) void BlocksWithShaInstructions(Sha256State& state,
                                                                           const std::uint8_t* data,
                                                                           std::size_t count) {
    // Big-endian words from the message bytes.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
    // Vector names read from the highest lane to the lowest. The round instruction wants ABEF and
    // CDGH, so the two loaded halves of the state are reordered once here and put back after the
    // last block.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; count > 0; --count, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i w[4];
        for (int i = 0; i < 4; ++i)
            w[i] =
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
        // Group g runs rounds 4g to 4g+3 on words w[g % 4] and extends the schedule ahead.
        for (int g = 0; g < 16; ++g) {
            const __m128i current = w[g % 4];
            __m128i message =
                _mm_add_epi32(current, _mm_load_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g])));
            // Two rounds yield the new ABEF, while the old ABEF becomes the new CDGH. The
            // variables therefore swap roles here, and the second call below swaps them back.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            // Completes the four words for the next group. At g = 3, w[0] becomes words 16 to 19:
            // it already holds the SHA256MSG1 result from g = 1, the shifted pair adds words 9 to
            // 12, and SHA256MSG2 adds the part that depends on words 14 to 17.
            if (g >= 3 && g <= 14) {
                __m128i& next = w[(g + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(current, w[(g + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, current);
            }
            // The round instruction reads the two low lanes, so the upper two words move down for
            // the second pair of rounds.
            message = _mm_shuffle_epi32(message, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
            // This has to follow the step above, which still needs the same words unmixed. The
            // last run, at g = 12, prepares words 60 to 63.
            if (g >= 1 && g <= 12) w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], current);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

}  // namespace

// The processor is queried once, on the first call; a null result makes the default constructor of
// Sha256 take the portable function.
Sha256BlockFunction Sha256BlocksHardware() {
    static const bool available = ProcessorHasSha();
    return available ? &BlocksWithShaInstructions : nullptr;
}

}  // namespace quorvel::selfcheck

#else

namespace quorvel::selfcheck {
Sha256BlockFunction Sha256BlocksHardware() { return nullptr; }
}  // namespace quorvel::selfcheck

#endif
