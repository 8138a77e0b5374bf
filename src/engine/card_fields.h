#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text_recognizer.h"

namespace lumora::engine {

// A printed label and the name of the answer member its value goes under.
struct FieldLabel {
    std::string_view label;
    std::string_view member;
    bool continues = false;  // the value may run on over the following lines without a label
};

// A field read from the recognised lines, under its member name, with the box of its line.
struct ReadField {
    std::string member;
    std::string value;
    PixelBox box;
};

// Values that follow their labels: within a line, from the end of a label to the start of the
// next one; the lines after a continuing field's line that hold no label add to its value.
// Spaces are dropped (labels and values on cards and licences are CJK text and numbers). The
// first value of each member wins.
std::vector<ReadField> labelledFields(const std::vector<RecognizedLine>& lines,
                                      const std::vector<FieldLabel>& labels);

// Whether an 18-character citizen identity number carries the right check character
// (ISO 7064 MOD 11-2).
bool isValidIdentityNumber(std::string_view number);
// The first valid identity number in the text ("x" read as "X"); empty when there is none.
std::string findIdentityNumber(std::string_view text);

// Whether the digits pass the Luhn check that card numbers carry.
bool passesLuhn(std::string_view digits);
// The longest run of 13 to 19 digits (spaces inside allowed) passing the Luhn check; empty when
// there is none.
std::string findCardNumber(std::string_view text);
// The issuing bank for the few prefixes known here; empty for any other number.
std::string_view bankNameFor(std::string_view cardNumber);
// A card number in groups of four, as printed on the card.
std::string groupedCardNumber(std::string_view digits);
// The first "MM/YY" in the text with a month from 01 to 12; empty when there is none.
std::string findValidDate(std::string_view text);

// "1990年1月2日" as "19900102"; other text unchanged.
std::string compactDate(std::string_view text);

}  // namespace lumora::engine
