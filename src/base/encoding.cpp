#include "base/encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMORA_BASE64_AVX2 1
#else
#define LUMORA_BASE64_AVX2 0
#endif

namespace lumora {
namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two base64 characters for every 12-bit group: one table lookup writes two output bytes.
struct Base64PairTable {
    std::array<std::array<char, 2>, 4096> pairs{};
    constexpr Base64PairTable() {
        for (unsigned i = 0; i < 4096; ++i) {
            pairs[i] = {kBase64Alphabet[i >> 6], kBase64Alphabet[i & 63]};
        }
    }
};
constexpr Base64PairTable kBase64Pairs;

// Output is grown a chunk of input at a time, so the zero fill of resize() is still in cache
// when the encoder overwrites it instead of being a pass of its own over megabytes of memory.
// A multiple of 3 (whole base64 groups) and of 64 (whole percent-encoding spans).
constexpr std::size_t kChunk = 3 * 16 * 1024;

// Base64 of six bytes from one eight-byte load: four 12-bit groups, four lookups, one store.
void encodeSix(char* o, const unsigned char* in) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    char chars[8];
    std::memcpy(chars, kBase64Pairs.pairs[word >> 52].data(), 2);
    std::memcpy(chars + 2, kBase64Pairs.pairs[(word >> 40) & 0xFFF].data(), 2);
    std::memcpy(chars + 4, kBase64Pairs.pairs[(word >> 28) & 0xFFF].data(), 2);
    std::memcpy(chars + 6, kBase64Pairs.pairs[(word >> 16) & 0xFFF].data(), 2);
    std::memcpy(o, chars, 8);
}

#if LUMORA_BASE64_AVX2
// 24 bytes to 32 characters with AVX2, where the processor has it: each 128-bit lane takes 12
// bytes, spreads each 3-byte group over 32 bits, moves the four 6-bit values into bytes with two
// multiplies, and turns values into characters by adding an offset chosen per range.
__attribute__((target("avx2"))) std::size_t encodeGroupsAvx2(char* o, const unsigned char* in,
                                                             std::size_t length,
                                                             std::size_t readable) {
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1, 0,
                                            2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    // Offset to add, by range: index 0 for 26..51, 1-10 for 52..61, 11 for 62, 12 for 63 and 13
    // for 0..25.
    const __m256i offsets =
        _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,
                         'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    std::size_t i = 0;
    // Each lane loads 16 bytes of which it uses 12.
    for (; i + 24 <= length && i + 28 <= readable; i += 24) {
        const __m256i bytes =
            _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 12)));
        const __m256i groups = _mm256_shuffle_epi8(bytes, spread);
        const __m256i high = _mm256_mulhi_epu16(
            _mm256_and_si256(groups, _mm256_set1_epi32(0x0FC0FC00)), _mm256_set1_epi32(0x04000040));
        const __m256i low = _mm256_mullo_epi16(
            _mm256_and_si256(groups, _mm256_set1_epi32(0x003F03F0)), _mm256_set1_epi32(0x01000010));
        const __m256i values = _mm256_or_si256(high, low);
        __m256i range = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
        const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);
        range = _mm256_or_si256(range, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
        const __m256i chars = _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, range));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), chars);
        o += 32;
    }
    return i;
}

bool processorHasAvx2() {
    // Also right when called before the library's own start-up code has looked at the processor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

// Base64 of the whole 3-byte groups of in[0, length); `readable` bytes (at least `length`) may
// be read, which lets the main loops load more than a group at a time.
void encodeGroups(char* o, const unsigned char* in, std::size_t length, std::size_t readable) {
    std::size_t i = 0;
#if LUMORA_BASE64_AVX2
    static const bool hasAvx2 = processorHasAvx2();
    if (hasAvx2) {
        i = encodeGroupsAvx2(o, in, length, readable);
        o += i / 3 * 4;
    }
#endif
    for (; i + 12 <= length && i + 14 <= readable; i += 12) {
        encodeSix(o, in + i);
        encodeSix(o + 8, in + i + 6);
        o += 16;
    }
    for (; i + 6 <= length && i + 8 <= readable; i += 6) {
        encodeSix(o, in + i);
        o += 8;
    }
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t group =
            (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        std::memcpy(o, kBase64Pairs.pairs[group >> 12].data(), 2);
        std::memcpy(o + 2, kBase64Pairs.pairs[group & 0xFFF].data(), 2);
        o += 4;
    }
}

// For every byte: its encoded form (one to three characters) and that length.
struct PercentTable {
    std::array<std::array<char, 4>, 256> text{};
    std::array<std::uint8_t, 256> length{};
    constexpr PercentTable() {
        constexpr char hex[] = "0123456789ABCDEF";
        for (unsigned b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-' ||
                              c == '~';
            if (keep) {
                text[b] = {c, 0, 0, 0};
                length[b] = 1;
            } else {
                text[b] = {'%', hex[b >> 4], hex[b & 15], 0};
                length[b] = 3;
            }
        }
    }
};
constexpr PercentTable kPercent;

// Input is taken in spans of 64 bytes: one bit per byte of a span says whether it is encoded.
constexpr std::size_t kSpan = 64;
// Past the end of the output, room for a span written whole (and kept as spare capacity).
constexpr std::size_t kSpareRoom = 256;
static_assert(kSpareRoom >= kSpan);
static_assert(kChunk % 3 == 0 && kChunk % kSpan == 0);

#if defined(__SSE2__)
// 0xFF in every byte of the 16 at `p` that is kept: the SIMD form of PercentTable's test.
__m128i keptBytes16(const unsigned char* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed compares: bytes above 127 are negative and fall outside every range.
    const auto inRange = [](__m128i v, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    // Setting bit 5 folds upper-case letters onto lower-case ones and nothing else onto them.
    const __m128i letter = inRange(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i digit = inRange(x, '0', '9');
    const __m128i mark = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('_')), _mm_cmpeq_epi8(x, _mm_set1_epi8('.'))),
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('-')), _mm_cmpeq_epi8(x, _mm_set1_epi8('~'))));
    return _mm_or_si128(_mm_or_si128(letter, digit), mark);
}
#endif

// Bit k set when byte k of the span at `p` becomes "%XY".
std::uint64_t encodedMask(const unsigned char* p) {
    std::uint64_t kept = 0;
#if defined(__SSE2__)
    for (std::size_t k = 0; k < kSpan / 16; ++k) {
        const auto bits = static_cast<unsigned>(_mm_movemask_epi8(keptBytes16(p + 16 * k)));
        kept |= std::uint64_t{bits} << (16 * k);
    }
#else
    for (std::size_t k = 0; k < kSpan; ++k) {
        kept |= std::uint64_t{kPercent.length[p[k]] == 1} << k;
    }
#endif
    return ~kept;
}

// Bits set in a mask. The baseline x86-64 target has no popcount instruction, and the library
// call the compiler falls back to costs more than this.
int bitCount(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

// Byte by byte: each byte's one to three characters written as a word of four.
char* encodeBytes(char* o, const unsigned char* in, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        std::memcpy(o, kPercent.text[in[i]].data(), 4);
        o += kPercent.length[in[i]];
    }
    return o;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    while (size - i >= 3) {
        const std::size_t length = std::min(kChunk, (size - i) / 3 * 3);
        const std::size_t at = out.size();
        out.resize(at + length / 3 * 4);
        encodeGroups(out.data() + at, in + i, length, size - i);
        i += length;
    }
    const std::size_t rest = size - i;
    if (rest > 0) {
        const std::uint32_t group =
            (std::uint32_t{in[i]} << 16) | (rest == 2 ? std::uint32_t{in[i + 1]} << 8 : 0u);
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Encode(const Bytes& bytes) {
    return base64Encode(textView(bytes));
}

void appendPercentEncoded(std::string& out, std::string_view text) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const std::size_t start = out.size();
    // Capacity for the worst case, but the size (and so the zero fill, and the pages touched) is
    // grown only a chunk ahead of the writes: a string zero-filled to three times the input, or a
    // pass that counts the bytes to encode first, would each cost more than the encoding. The
    // capacity left over lets the short fields that follow in a form body be added in place.
    const std::size_t limit = start + 3 * size + kSpareRoom;
    out.reserve(limit);
    // Every size below stays within that capacity, so the characters never move.
    char* const base = out.data();
    char* o = base + start;
    const auto growFor = [&](std::size_t inputBytes) {
        const auto written = static_cast<std::size_t>(o - base);
        out.resize(std::min(limit, written + 3 * inputBytes + kSpareRoom));
    };
    std::size_t i = 0;
    // A span with few bytes to encode (a base64 text has one in 32) is copied run by run, each
    // run as a whole span; later writes overwrite what a copy put past its run. Reading a span
    // ahead of `from` needs a second span of input, so the last one or two go byte by byte.
    while (size - i >= 2 * kSpan) {
        growFor(kChunk);
        for (const std::size_t chunkEnd = i + kChunk; i < chunkEnd && size - i >= 2 * kSpan;
             i += kSpan) {
            std::uint64_t encode = encodedMask(in + i);
            if (bitCount(encode) > 8) {
                o = encodeBytes(o, in + i, kSpan);
                continue;
            }
            std::size_t from = 0;
            while (encode != 0) {
                const auto at = static_cast<std::size_t>(std::countr_zero(encode));
                std::memcpy(o, in + i + from, kSpan);
                o += at - from;
                std::memcpy(o, kPercent.text[in[i + at]].data(), 4);
                o += 3;
                from = at + 1;
                encode &= encode - 1;
            }
            std::memcpy(o, in + i + from, kSpan);
            o += kSpan - from;
        }
    }
    growFor(size - i);
    o = encodeBytes(o, in + i, size - i);
    out.resize(static_cast<std::size_t>(o - base));
}

std::string percentEncode(std::string_view text) {
    std::string out;
    appendPercentEncoded(out, text);
    return out;
}

}  // namespace lumora
