/*
 * Extracts the values found on cards and licences from recognised text: labelled fields spread
 * over lines, identity numbers with their check character, Luhn-checked card numbers and their
 * bank, expiry dates and written dates. labelledFields relies on labelsIn to find each label in a
 * line and on trimmedValue to strip the colon. The number finders slide a window over the text and
 * keep a candidate only when its check passes.
 */
#include "engine/card_fields.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>

#include "engine/recognized_text.h"

namespace lumora::engine {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct LabelAt {
    std::size_t start;
    std::size_t end;
    const FieldLabel* label;
};

// Scans left to right, and at each position the first label in list order that matches wins. A
// label that begins with another label must therefore come before it in the list. The scan resumes
// after the matched label, so matches never overlap.
std::vector<LabelAt> labelsIn(std::string_view text, const std::vector<FieldLabel>& labels) {
    std::vector<LabelAt> found;
    for (std::size_t at = 0; at < text.size();) {
        const auto match = std::find_if(labels.begin(), labels.end(), [&](const FieldLabel& l) {
            return text.substr(at).starts_with(l.label);
        });
        if (match == labels.end()) {
            ++at;
            continue;
        }
        found.push_back({at, at + match->label.size(), &*match});
        at += match->label.size();
    }
    return found;
}

// A value without the colon that may follow its label.
std::string trimmedValue(std::string_view value) {
    // The full-width colon is tried before the ASCII one, each at most once: "：:x" gives "x", but
    // ":：x" keeps "：x".
    for (const std::string_view colon : {"：", ":"}) {
        if (value.starts_with(colon)) {
            value.remove_prefix(colon.size());
        }
    }
    return std::string(value);
}

}  // namespace

std::vector<ReadField> labelledFields(const std::vector<RecognizedLine>& lines,
                                      const std::vector<FieldLabel>& labels) {
    std::vector<ReadField> fields;
    std::optional<std::size_t> continuing;  // index of the field that may run on
    auto known = [&](std::string_view member) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const ReadField& f) { return f.member == member; });
    };
    for (const RecognizedLine& line : lines) {
        const std::string text = withoutSpaces(line.text);
        const std::vector<LabelAt> found = labelsIn(text, labels);
        if (found.empty()) {
            // A line with no label is appended directly, with no separator. For example, a field
            // holding "No.5" followed by the line "Street9" becomes "No.5Street9", and its box
            // stays that of the first line.
            if (continuing) {
                fields[*continuing].value += text;
            }
            continue;
        }
        // Any labelled line ends the run-on, even when all its labels name members that were
        // already read.
        continuing.reset();
        for (std::size_t i = 0; i < found.size(); ++i) {
            const std::size_t end = i + 1 < found.size() ? found[i + 1].start : text.size();
            const FieldLabel& label = *found[i].label;
            if (known(label.member)) {
                continue;
            }
            std::string value =
                trimmedValue(std::string_view(text).substr(found[i].end, end - found[i].end));
            fields.push_back({std::string(label.member), std::move(value), line.box});
            // Only the last field of a line can run on into the next lines.
            if (label.continues && i + 1 == found.size()) {
                continuing = fields.size() - 1;
            }
        }
    }
    return fields;
}

bool isValidIdentityNumber(std::string_view number) {
    constexpr int kWeights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    constexpr std::string_view kCheckCharacters = "10X98765432";
    // A lower-case x fails here; findIdentityNumber upper-cases it before calling.
    if (number.size() != 18 || !std::all_of(number.begin(), number.begin() + 17, isDigit)) {
        return false;
    }
    int sum = 0;
    for (std::size_t i = 0; i < 17; ++i) {
        sum += (number[i] - '0') * kWeights[i];
    }
    // The remainder of the weighted sum picks the check character: a remainder of 2 asks for "X",
    // and a remainder of 0 asks for "1".
    return number[17] == kCheckCharacters[sum % 11];
}

std::string findIdentityNumber(std::string_view text) {
    std::string compact = withoutSpaces(text);
    std::replace(compact.begin(), compact.end(), 'x', 'X');
    // The condition is written as at + 18 <= size so that a text shorter than 18 characters skips
    // the loop instead of wrapping an unsigned subtraction. The upper-casing covers the whole
    // text, not just the window.
    for (std::size_t at = 0; at + 18 <= compact.size(); ++at) {
        const std::string_view candidate = std::string_view(compact).substr(at, 18);
        if (isValidIdentityNumber(candidate)) {
            return std::string(candidate);
        }
    }
    return {};
}

bool passesLuhn(std::string_view digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) {
        return false;
    }
    int sum = 0;
    bool doubled = false;
    // Every second digit from the right is doubled, and a two-digit result is reduced by 9. "18"
    // gives 8 + 2 = 10 and passes, while "81" gives 1 + (16 - 9) = 8 and fails.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int digit = *it - '0';
        if (doubled) {
            digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
        }
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

std::string findCardNumber(std::string_view text) {
    std::string best;
    for (std::size_t at = 0; at < text.size();) {
        if (!isDigit(text[at])) {
            ++at;
            continue;
        }
        std::string run;
        // A run starts at a digit and takes digits and spaces, dropping the spaces. Any other
        // character, such as a hyphen, ends it.
        while (at < text.size() && (isDigit(text[at]) || text[at] == ' ')) {
            if (text[at] != ' ') {
                run += text[at];
            }
            ++at;
        }
        // The longest stretch of the run that passes, so a stray digit read beside the number
        // does not hide it.
        for (std::size_t length = std::min<std::size_t>(run.size(), 19); length >= 13; --length) {
            // Only a strictly longer number replaces the best so far, so between runs of equal
            // length the earlier run is kept. Within one length the leftmost passing window wins,
            // and after a find every shorter length breaks out at once.
            if (length <= best.size()) {
                break;
            }
            for (std::size_t start = 0; start + length <= run.size(); ++start) {
                if (passesLuhn(std::string_view(run).substr(start, length))) {
                    best = run.substr(start, length);
                    break;
                }
            }
        }
    }
    return best;
}

std::string_view bankNameFor(std::string_view cardNumber) {
    // Debit card ranges printed on very common cards; the list is short on purpose, and any
    // number outside it gets no name rather than a guess.
    static constexpr std::pair<std::string_view, std::string_view> kPrefixes[] = {
        {"622202", "中国工商银行"}, {"622848", "中国农业银行"}, {"601382", "中国银行"},
        {"622700", "中国建设银行"}, {"622262", "交通银行"},     {"622588", "招商银行"},
    };
    for (const auto& [prefix, name] : kPrefixes) {
        if (cardNumber.starts_with(prefix)) {
            return name;
        }
    }
    return {};
}

std::string groupedCardNumber(std::string_view digits) {
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes before every fourth digit, so the 13 digits "1234567890123" become "1234
        // 5678 9012 3".
        if (i > 0 && i % 4 == 0) {
            grouped += ' ';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string findValidDate(std::string_view text) {
    static const std::regex kDate("(0[1-9]|1[0-2])/([0-9]{2})");
    std::match_results<std::string_view::const_iterator> match;
    // The pattern has no boundaries, so it can match inside longer digit strings: "112/345" yields
    // "12/34".
    if (std::regex_search(text.begin(), text.end(), match, kDate)) {
        return match.str(0);
    }
    return {};
}

std::string compactDate(std::string_view text) {
    static const std::regex kDate("([0-9]{4})年([0-9]{1,2})月([0-9]{1,2})日");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(text.begin(), text.end(), match, kDate)) {
        return std::string(text);
    }
    auto twoDigits = [](std::string part) { return part.size() == 1 ? "0" + part : part; };
    // Only the matched date is returned and the text around it is dropped, so "出生1990年1月2日" gives
    // "19900102", with a single-digit month and day padded with a zero.
    return match.str(1) + twoDigits(match.str(2)) + twoDigits(match.str(3));
}

}  // namespace lumora::engine
