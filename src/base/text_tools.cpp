/*
 * ASCII-only text helpers: textBetween turns the quote word in each marker into a double quote
 * with withQuotes, then finds the left marker from `start` and the right one after it, by exact or
 * case-insensitive search. findCaseInsensitive folds only A to Z, so UTF-8 bytes compare exactly,
 * and afterFirstColon relies on trimSpaces, which strips plain spaces alone.
 */
#include "base/text_tools.h"

#include <algorithm>

namespace lumora {
namespace {

constexpr std::string_view kQuoteWord = "#引号";

std::string withQuotes(std::string_view marker) {
    std::string result(marker);
    replaceAll(result, kQuoteWord, "\"");
    return result;
}

// Bytes outside A to Z come back unchanged, every byte of a UTF-8 sequence among them, so folding
// never alters a multibyte character.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string toLowerAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
    return result;
}

std::size_t findCaseInsensitive(std::string_view text, std::string_view needle, std::size_t start) {
    if (start > text.size()) {
        return std::string_view::npos;
    }
    const auto it =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), needle.begin(),
                    needle.end(), [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
    // An empty needle matches at `start` itself, even when `start` equals the size: for "abc"
    // searched from 3 the result is 3, not npos.
    return it == text.end() && !needle.empty() ? std::string_view::npos
                                               : static_cast<std::size_t>(it - text.begin());
}

std::string trimSpaces(std::string_view text) {
    // Only the space character is stripped; tabs and line breaks stay.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return;
    }
    std::size_t at = text.find(from);
    if (at == std::string::npos) {
        return;
    }
    // One pass into a new text: linear however many occurrences there are.
    std::string result;
    result.reserve(text.size());
    std::size_t done = 0;
    for (; at != std::string::npos; at = text.find(from, done)) {
        result.append(text, done, at - done);
        result.append(to);
        // The search resumes after the replaced match, so matches never overlap: "aaa" with "aa"
        // gives one replacement followed by "a".
        done = at + from.size();
    }
    result.append(text, done, std::string::npos);
    text = std::move(result);
}

std::string textBetween(std::string_view text, std::string_view left, std::string_view right,
                        std::size_t start, bool caseInsensitive) {
    const std::string leftMarker = withQuotes(left);
    const std::string rightMarker = withQuotes(right);
    auto find = [&](std::string_view needle, std::size_t from) {
        if (from > text.size()) {
            return std::string_view::npos;
        }
        return caseInsensitive ? findCaseInsensitive(text, needle, from) : text.find(needle, from);
    };
    const std::size_t leftAt = find(leftMarker, start);
    if (leftAt == std::string_view::npos) {
        return {};
    }
    const std::size_t contentStart = leftAt + leftMarker.size();
    // Searched from the end of the left marker, so equal markers such as two quotes give the text
    // between one quote and the next.
    const std::size_t rightAt = find(rightMarker, contentStart);
    if (rightAt == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(contentStart, rightAt - contentStart));
}

std::string afterFirstColon(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    return trimSpaces(text.substr(colon + 1));
}

}  // namespace lumora
