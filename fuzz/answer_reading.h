#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// An answer read straight from its JSON, by the member names the service documents for each
// kind: the lines a renderer has to print. Written apart from the renderers and the path
// reader they use, so the two readings check each other.
namespace answer_reading {

using Json = nlohmann::ordered_json;
using Names = std::vector<std::string_view>;

struct AnswerShape {
    Names entries;      // the members leading to the entries
    Names count;        // the members leading to the announced number; none: the entries'
    bool reportsEmpty;  // an answer without entries prints the empty-result lines
    bool fields;        // entries are an object's members, else an array's elements
    Names value;        // the members leading to the text inside an entry; none: the entry
    bool labelled;      // a line is the field's name, a separator and the value
};

inline const Json* member(const Json* value, const Names& names) {
    for (const std::string_view name : names) {
        if (!value || !value->is_object()) {
            return nullptr;
        }
        const auto found = value->find(std::string(name));
        value = found == value->end() ? nullptr : &*found;
    }
    return value;
}

// The text of a value where it is plain: a string, a whole number, a truth value, or nothing.
// Other values (fractions, objects, arrays) print as JSON, which this reading leaves alone.
inline std::optional<std::string> plainText(const Json* value) {
    if (!value || value->is_null()) {
        return std::string();
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    if (value->is_boolean()) {
        return value->get<bool>() ? "true" : "false";
    }
    if (value->is_number_integer()) {
        // Beyond 13 digits a number prints in exponent form. (The parser keeps every number
        // without a sign as unsigned.)
        const auto number = value->is_number_unsigned()
                                ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                      value->get<std::uint64_t>(), 1'000'000'000'000))
                                : value->get<std::int64_t>();
        if (number >= 1'000'000'000'000 || number <= -1'000'000'000'000) {
            return std::nullopt;
        }
        return std::to_string(number);
    }
    return std::nullopt;
}

// The announced number of entries: a whole number (clamped to int), 0 for anything but a number,
// nothing for a fraction.
inline std::optional<long long> announced(const Json* value) {
    if (!value || !value->is_number()) {
        return 0;
    }
    if (!value->is_number_integer()) {
        return std::nullopt;
    }
    if (value->is_number_unsigned()) {
        return std::min<std::uint64_t>(value->get<std::uint64_t>(), INT_MAX);
    }
    const auto number = value->get<std::int64_t>();
    return number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : number;
}

struct Lines {
    long long announced = 0;
    std::vector<std::string> lines;
};

// The lines of the answer in `shape`; nothing where this reading cannot tell.
inline std::optional<Lines> linesOf(const Json& answer, const AnswerShape& shape,
                                    std::string_view separator) {
    const Json* entries = member(&answer, shape.entries);
    const bool present = entries && (shape.fields ? entries->is_object() : entries->is_array());
    const std::size_t available = present ? entries->size() : 0;
    Lines out;
    if (shape.count.empty()) {
        out.announced = static_cast<long long>(available);
    } else if (const std::optional<long long> count = announced(member(&answer, shape.count))) {
        out.announced = *count;
    } else {
        return std::nullopt;
    }
    const auto printed = static_cast<std::size_t>(
        std::max(0LL, std::min(out.announced, static_cast<long long>(available))));
    std::size_t index = 0;
    for (auto entry = present ? entries->begin() : Json::const_iterator(); index < printed;
         ++entry, ++index) {
        const std::optional<std::string> value = plainText(member(&*entry, shape.value));
        if (!value) {
            return std::nullopt;
        }
        out.lines.push_back(shape.labelled ? entry.key() + std::string(separator) + *value
                                           : *value);
    }
    return out;
}

}  // namespace answer_reading
