/*
 * Reads two-byte codes straight from a generated table of 126 lead bytes by 190 trail bytes.
 * Encoding inverts that table into a 65536-entry array, built once on the first call to
 * codePage936BytesOf.
 */
#include "base/code_page_936.h"

#include <array>
#include <memory>

namespace lumora {
namespace {

constexpr unsigned kTrailsPerLead = 190;

constexpr std::array<char16_t, 126 * kTrailsPerLead> kPairs = {
#include "base/code_page_936_table.inc"
};

constexpr char16_t kEuroSign = u'\u20AC';
// Windows reads the byte 0xFF as this private-use character.
constexpr char16_t kByteFF = u'\uF8F5';

// Trail 0x7F is skipped: 0x40-0x7E map to columns 0-62 and 0x80-0xFE to columns 63-189. For
// example, lead 0x82 with trail 0x80 gives 1*190+63=253.
unsigned pairIndex(unsigned char lead, unsigned char trail) {
    const unsigned column = trail < 0x7F ? trail - 0x40u : trail - 0x41u;
    return (lead - 0x81u) * kTrailsPerLead + column;
}

// Character to bytes for the whole BMP, built once from the table.
std::unique_ptr<std::array<std::uint16_t, 0x10000>> makeEncodingTable() {
    auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    table->fill(0);
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        (*table)[byte] = static_cast<std::uint16_t>(byte);
    }
    (*table)[kEuroSign] = 0x80;
    (*table)[kByteFF] = 0xFF;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (isCodePage936Trail(static_cast<unsigned char>(trail))) {
                const char16_t character = kPairs[pairIndex(static_cast<unsigned char>(lead),
                                                            static_cast<unsigned char>(trail))];
                (*table)[character] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
    }
    return table;
}

}  // namespace

char16_t codePage936SingleByte(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    // Bytes 0x81-0xFE are lead bytes that callers never pass here, so above ASCII only 0x80 and
    // 0xFF remain.
    return byte == 0x80 ? kEuroSign : kByteFF;
}

char16_t codePage936Pair(unsigned char lead, unsigned char trail) {
    return kPairs[pairIndex(lead, trail)];
}

std::uint16_t codePage936BytesOf(char16_t character) {
    // A static local is initialised once even if the first calls race; later calls only index the
    // array.
    static const std::unique_ptr<std::array<std::uint16_t, 0x10000>> table = makeEncodingTable();
    return (*table)[character];
}

}  // namespace lumora
