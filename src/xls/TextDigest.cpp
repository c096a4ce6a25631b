#include "xls/TextDigest.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FERROW_AES_DIGEST 1
#include <immintrin.h>
#endif

namespace {

// The last bytes of a text, fewer than sixteen (an even number), read as an 8-, a 4- and a
// 2-byte piece as their number needs rather than byte by byte, and with Copy also copied to
// out: the first eight bytes in the low word, the rest in the high one, zero-filled.
template <bool Copy>
std::pair<quint64, quint64> shortTail(const unsigned char *in, size_t n, unsigned char *out)
{
    quint64 low = 0, high = 0;
    size_t at = 0;
    const auto piece = [&](size_t size, quint64 &word, int shift) {
        quint64 value = 0;
        std::memcpy(&value, in + at, size);
        if constexpr (Copy)
            std::memcpy(out + at, in + at, size);
        word |= value << shift;
        at += size;
    };
    if (n & 8)
        piece(8, low, 0);
    quint64 &rest = (n & 8) ? high : low;
    if (n & 4)
        piece(4, rest, 0);
    if (n & 2)
        piece(2, rest, (n & 4) ? 32 : 0);
    return {low, high};
}

// One pass over the text's UTF-16 units, sixteen bytes at a time in two independent lanes (so
// the multiplications overlap): a multiply-xorshift hash and whether every unit fits in one
// byte. With Copy, the units are also copied to `to` on the way, while they are in registers.
template <bool Copy>
TextDigest scalarDigest(const QChar *chars, qsizetype size, char16_t *to = nullptr)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(chars);
    unsigned char *out = reinterpret_cast<unsigned char *>(to);
    size_t left = size_t(size) * 2;
    quint64 hash = 0x9E3779B97F4A7C15ull ^ left;
    quint64 other = 0xD6E8FEB86659FD93ull;
    quint64 highBytes = 0;
    for (; left >= 16; left -= 16, bytes += 16) {
        quint64 word, next;
        std::memcpy(&word, bytes, 8);
        std::memcpy(&next, bytes + 8, 8);
        if constexpr (Copy) {
            std::memcpy(out, &word, 8);
            std::memcpy(out + 8, &next, 8);
            out += 16;
        }
        highBytes |= word | next;
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
        other = (other ^ next) * 0x94D049BB133111EBull;
        other ^= other >> 29;
    }
    if (left >= 8) {
        quint64 word;
        std::memcpy(&word, bytes, 8);
        if constexpr (Copy) {
            std::memcpy(out, &word, 8);
            out += 8;
        }
        highBytes |= word;
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
        left -= 8;
        bytes += 8;
    }
    if (left > 0) {
        // 2, 4 or 6 bytes are left.
        const quint64 word = shortTail<Copy>(bytes, left, out).first;
        highBytes |= word;
        other = (other ^ word) * 0xBF58476D1CE4E5B9ull;
    }
    hash ^= (other << 32) | (other >> 32);
    hash = (hash ^ (hash >> 29)) * 0x94D049BB133111EBull;
    hash ^= hash >> 32;
    // Little-endian units: the high byte of each is the odd byte.
    return {quint32(hash), (highBytes & 0xFF00FF00FF00FF00ull) == 0};
}

#if defined(FERROW_AES_DIGEST)
// Two lanes of AES rounds, each block of sixteen bytes taken in as a round key: a round is one
// instruction, so a long text costs a few instructions per sixteen bytes. The last block of a
// text of at least sixteen bytes is read overlapping the one before; a shorter text is read in
// pieces. Three more rounds mix the two lanes before 32 bits are taken.
template <bool Copy>
__attribute__((target("aes,sse4.1"))) TextDigest aesDigest(const QChar *chars, qsizetype size,
                                                           char16_t *to)
{
    const auto *in = reinterpret_cast<const unsigned char *>(chars);
    auto *out = reinterpret_cast<unsigned char *>(to);
    const size_t bytes = size_t(size) * 2;
    const auto load = [](const unsigned char *p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    };
    const auto store = [](unsigned char *p, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
    };
    __m128i a = _mm_set_epi64x(0x243F6A8885A308D3ll, 0x13198A2E03707344ll ^ qint64(bytes));
    __m128i b = _mm_set_epi64x(0x082EFA98EC4E6C89ll, 0x452821E638D01377ll);
    __m128i units = _mm_setzero_si128();
    size_t left = bytes;
    for (; left >= 32; left -= 32, in += 32, out += 32) {
        const __m128i first = load(in), second = load(in + 16);
        if constexpr (Copy) {
            store(out, first);
            store(out + 16, second);
        }
        units = _mm_or_si128(units, _mm_or_si128(first, second));
        a = _mm_aesenc_si128(a, first);
        b = _mm_aesenc_si128(b, second);
    }
    if (left >= 16) {
        const __m128i block = load(in);
        if constexpr (Copy)
            store(out, block);
        units = _mm_or_si128(units, block);
        a = _mm_aesenc_si128(a, block);
        left -= 16;
        in += 16;
        out += 16;
    }
    if (left > 0) {
        __m128i block;
        if (bytes >= 16) {
            block = load(in + left - 16);
            if constexpr (Copy)
                store(out + left - 16, block);
        } else {
            const auto [low, high] = shortTail<Copy>(in, left, out);
            block = _mm_set_epi64x(qint64(high), qint64(low));
        }
        units = _mm_or_si128(units, block);
        b = _mm_aesenc_si128(b, block);
    }
    a = _mm_aesenc_si128(a, b);
    a = _mm_aesenc_si128(a, _mm_set_epi64x(0xBE5466CF34E90C6Cll, 0xC0AC29B7C97C50DDll));
    a = _mm_aesenc_si128(a, _mm_set_epi64x(0x3F84D5B5B5470917ll, 0x9216D5D98979FB1Bll));
    const quint32 hash = quint32(_mm_cvtsi128_si32(a) ^ _mm_extract_epi32(a, 3));
    // Little-endian units: the high byte of each is the odd byte.
    const bool oneByte = _mm_testz_si128(units, _mm_set1_epi16(qint16(0xFF00))) != 0;
    return {hash, oneByte};
}

// Asked once, at start-up; the processor's feature list is read first, since this may run
// before the run-time library has read it for itself.
const bool kAesDigest = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
}();
#endif

} // namespace

TextDigest digestText(const QChar *chars, qsizetype size)
{
#if defined(FERROW_AES_DIGEST)
    if (kAesDigest)
        return aesDigest<false>(chars, size, nullptr);
#endif
    return scalarDigest<false>(chars, size);
}

TextDigest digestAndCopyText(const QChar *chars, qsizetype size, char16_t *to)
{
#if defined(FERROW_AES_DIGEST)
    if (kAesDigest)
        return aesDigest<true>(chars, size, to);
#endif
    return scalarDigest<true>(chars, size, to);
}

TextDigest portableDigestText(const QChar *chars, qsizetype size)
{
    return scalarDigest<false>(chars, size);
}

TextDigest portableDigestAndCopyText(const QChar *chars, qsizetype size, char16_t *to)
{
    return scalarDigest<true>(chars, size, to);
}
