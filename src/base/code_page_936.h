#pragma once

#include <cstdint>

namespace lumora {

// Code page 936 as Windows has it, one character at a time. Its bytes are ASCII (0x00-0x7F), the
// euro sign 0x80, 0xFF (a private-use character) and two-byte codes: a lead byte 0x81-0xFE and a
// trail byte 0x40-0x7E or 0x80-0xFE. Every two-byte code is a character, the user-defined areas
// and the codes GBK left open being private-use characters; every character is in the BMP.

inline bool isCodePage936Lead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

inline bool isCodePage936Trail(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// The character of a single byte that is not a lead byte.
char16_t codePage936SingleByte(unsigned char byte);

// The character of a two-byte code (lead and trail as the two functions above accept them).
char16_t codePage936Pair(unsigned char lead, unsigned char trail);

// The bytes of a character: 0 when code page 936 lacks it, a value below 0x100 for a single byte,
// else lead byte * 256 + trail byte. Exactly the inverse of the two readings above.
std::uint16_t codePage936BytesOf(char16_t character);

}  // namespace lumora
