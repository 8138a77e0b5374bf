/*
 * Implements JsonDocument over a shared nlohmann ordered_json value addressed by dotted paths such
 * as "a.b[0].c". resolve splits a path at dots and step reads each segment; writes go through
 * memberSlot, which creates only a missing last member of an existing object. Output comes from
 * its own compact writer so numbers print as JSON.stringify prints them, while plain text prints
 * numbers with 13 significant digits. copy shares one value between documents, getObject and its
 * kin make detached copies, and after destroy reads give empty results and writes do nothing.
 */
#include "json/json_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace lumora {
namespace {

using Value = nlohmann::ordered_json;

// Answers of the service nest a few levels; anything deeper than this is refused so that reading
// and writing a value never runs the stack out.
constexpr int kMaxNesting = 512;

// Depth is counted only outside strings; a backslash inside a string skips the next character, so
// an escaped quote does not end it. E.g. 513 "[" in a row return true before the parser sees them;
// unbalanced text is left for the parser to reject.
bool nestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The parsed value, or nothing when the text is not JSON.
std::optional<Value> parseValue(std::string_view text) {
    // The parser takes a NUL byte for the end of the text and would accept whatever follows
    // it; JSON text never holds one.
    if (text.find('\0') != std::string_view::npos || nestedTooDeep(text)) {
        return std::nullopt;
    }
    // With exceptions off the library returns a discarded value on a syntax error instead of
    // throwing.
    Value value = Value::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

// Thirteen significant digits hide binary rounding: 0.1+0.2 prints as 0.3, while 1e20 prints as
// 1e+20 because its exponent reaches the precision.
std::string numberText13g(double number) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.13g", number);
    return buffer;
}

// A number as JSON.stringify writes it. Integers keep all their digits, so a 19-digit log_id
// survives. A double gets the shortest digits that read back the same, placed as JavaScript
// places them: fixed notation from 1e-6 up to 1e21, otherwise "d.ddde+x".
void appendNumber(std::string& out, const Value& value) {
    if (value.is_number_integer()) {
        out += value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
        return;
    }
    const double number = value.get<double>();
    // NaN and infinities print as null, as JSON.stringify prints them.
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    // Zero, -0 included, prints as "0".
    if (number == 0) {
        out += '0';
        return;
    }
    char buffer[64];
    // Scientific to_chars without a precision gives the shortest digits that read back the same,
    // e.g. 123.45 becomes "1.2345e+02".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string digits;
    // The sign goes straight to the output and the point is dropped, leaving digits "12345" for
    // 123.45.
    for (const char c : text.substr(0, e)) {
        if (c == '-') {
            out += '-';
        } else if (c != '.') {
            digits += c;
        }
    }
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // The value is 0.digits times 10 to the power of `point`.
    const int point = exponent + 1;
    const int count = static_cast<int>(digits.size());
    // All digits before the point: 1500 has digits "15" and point 4, printed as 15 plus two zeros.
    if (count <= point && point <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
    } else if (0 < point && point <= 21) {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    } else if (-6 < point && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        // Exponent form for the rest: 1e21 prints 1e+21 and 1.5e-7 prints 1.5e-7.
        out += digits.front();
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(exponent < 0 ? -exponent : exponent);
    }
}

void appendString(std::string& out, const std::string& text) {
    // Quoting and escaping come from the library's dump; ensure_ascii false keeps non-ASCII text
    // as UTF-8, and invalid UTF-8 is replaced instead of throwing.
    out += Value(text).dump(-1, ' ', false, Value::error_handler_t::replace);
}

// Compact JSON, members in the order they were made.
void appendJson(std::string& out, const Value& value) {
    switch (value.type()) {
        case Value::value_t::object: {
            out += '{';
            bool first = true;
            // items() on ordered_json yields members in insertion order.
            for (const auto& [name, member] : value.items()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                appendString(out, name);
                out += ':';
                appendJson(out, member);
            }
            out += '}';
            break;
        }
        case Value::value_t::array: {
            out += '[';
            bool first = true;
            for (const Value& element : value) {
                if (!first) {
                    out += ',';
                }
                first = false;
                appendJson(out, element);
            }
            out += ']';
            break;
        }
        case Value::value_t::string:
            appendString(out, value.get_ref<const std::string&>());
            break;
        case Value::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float:
            appendNumber(out, value);
            break;
        // Null and any other kind of value print as null.
        default:
            out += "null";
            break;
    }
}

// A missing value gives an empty string, not "null".
std::string jsonText(const Value* value) {
    std::string out;
    if (value) {
        appendJson(out, *value);
    }
    return out;
}

// The value as plain text: see JsonDocument::getText.
std::string plainText(const Value* value) {
    // Missing and null values give an empty string and strings come unquoted. Numbers, integers
    // too, go through a double and 13 digits, so 1234567890123456 reads "1.234567890123e+15";
    // booleans, arrays and objects come out as compact JSON.
    if (!value || value->is_null()) {
        return {};
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    if (value->is_number()) {
        return numberText13g(value->get<double>());
    }
    return jsonText(value);
}

bool isDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<std::size_t> indexOf(std::string_view digits) {
    std::size_t index = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Overflow or any character left unread means no index.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return index;
}

// Only digit strings select anything: an array by in-range index, an object by the digits as a
// member name, so "007" is index 7 of an array but member "007" of an object.
const Value* element(const Value* container, std::string_view digits) {
    if (!container || !isDigits(digits)) {
        return nullptr;
    }
    if (container->is_array()) {
        const auto index = indexOf(digits);
        return index && *index < container->size() ? &(*container)[*index] : nullptr;
    }
    if (container->is_object()) {
        const auto it = container->find(std::string(digits));
        return it == container->end() ? nullptr : &*it;
    }
    return nullptr;
}

const Value* member(const Value* container, std::string_view name) {
    if (!container || !container->is_object()) {
        return nullptr;
    }
    const auto it = container->find(std::string(name));
    return it == container->end() ? nullptr : &*it;
}

// One step of a path: a member name, a name followed by "[i]" indexes, or the digits of an
// element index.
const Value* step(const Value* current, std::string_view segment) {
    // An exact member name wins first, so a member literally named "a[0]" is found before any
    // indexing.
    if (const Value* found = member(current, segment)) {
        return found;
    }
    const std::size_t bracket = segment.find('[');
    if (bracket != std::string_view::npos && segment.back() == ']') {
        // A segment such as "[1][2]" indexes the current value; "a[1][2]" first takes member a.
        const Value* found = bracket == 0 ? current : member(current, segment.substr(0, bracket));
        std::string_view rest = segment.substr(bracket);
        while (found && !rest.empty()) {
            const std::size_t close = rest.find(']');
            // Each index group must start right at "[": in "a[1]x[2]" the text after the first
            // group begins with x and nothing is found.
            if (rest.front() != '[' || close == std::string_view::npos) {
                return nullptr;
            }
            found = element(found, rest.substr(1, close - 1));
            rest.remove_prefix(close + 1);
        }
        return found;
    }
    // Bare digits index an array too, so "items.0" reads the same element as "items[0]".
    if (current && current->is_array()) {
        return element(current, segment);
    }
    return nullptr;
}

// A path with an empty segment (".a", "a.", "a..b") names no value: read and written alike, it
// is refused, so that what a write puts somewhere a read can find again.
bool hasEmptySegment(std::string_view path) {
    // Needs a non-empty path; find and memberSlot check for the empty path before calling it.
    return path.front() == '.' || path.back() == '.' || path.find("..") != std::string_view::npos;
}

const Value* resolve(const Value* root, std::string_view path) {
    if (hasEmptySegment(path)) {
        return nullptr;
    }
    const Value* current = root;
    std::size_t from = 0;
    while (current) {
        const std::size_t dot = path.find('.', from);
        current = step(current,
                       path.substr(from, dot == std::string_view::npos ? path.npos : dot - from));
        if (dot == std::string_view::npos) {
            break;
        }
        from = dot + 1;
    }
    return current;
}

std::optional<Value> valueFrom(std::string_view text, bool isJson) {
    if (!isJson) {
        return Value(std::string(text));
    }
    // Empty JSON text is taken as an empty object.
    return parseValue(text.empty() ? std::string_view("{}") : text);
}

}  // namespace

JsonDocument::JsonDocument() : value_(std::make_shared<Value>(Value::object())) {}

JsonDocument::JsonDocument(std::shared_ptr<Value> value) : value_(std::move(value)) {}

JsonDocument JsonDocument::copy() const {
    // The new document shares this one's value, so writes through either are seen by both until
    // one of them parses or is destroyed.
    return JsonDocument(value_);
}

void JsonDocument::destroy() {
    value_.reset();
}

JsonDocument JsonDocument::detachedCopy(const Value* value) {
    // A deep copy of the value; a missing value gives a document holding null.
    return JsonDocument(std::make_shared<Value>(value ? *value : Value()));
}

const JsonDocument::Value* JsonDocument::find(std::string_view path) const {
    if (!value_) {
        return nullptr;
    }
    return path.empty() ? value_.get() : resolve(value_.get(), path);
}

JsonDocument::Value* JsonDocument::findForWrite(std::string_view path) {
    // Same lookup as find, for callers that change the value they get.
    return const_cast<Value*>(find(path));
}

// The value at `key`, made as a new member of its parent object when it does not exist yet.
JsonDocument::Value* JsonDocument::memberSlot(std::string_view key) {
    // Only the last segment can be created, and only as a member of an existing object: "a.b" on
    // {"a":{}} makes a.b, on {} it fails because a is missing, and a segment with "[" is never
    // created.
    if (key.empty() || hasEmptySegment(key)) {
        return nullptr;
    }
    if (Value* existing = findForWrite(key)) {
        return existing;
    }
    const std::size_t dot = key.rfind('.');
    Value* parent =
        dot == std::string_view::npos ? findForWrite({}) : findForWrite(key.substr(0, dot));
    const std::string_view name = dot == std::string_view::npos ? key : key.substr(dot + 1);
    if (!parent || !parent->is_object() || name.empty() || name.find('[') != name.npos) {
        return nullptr;
    }
    // operator[] on an ordered object adds the name as a null member at the end.
    return &(*parent)[std::string(name)];
}

bool JsonDocument::parse(std::string_view text) {
    if (!value_) {
        return false;
    }
    std::optional<Value> parsed = parseValue(text);
    // The document gets a new value rather than changing the shared one, so documents made by copy
    // keep the old value. A failed parse leaves null and returns false, as does the valid text
    // "null".
    value_ = std::make_shared<Value>(parsed ? std::move(*parsed) : Value());
    return !value_->is_null();
}

std::string JsonDocument::toJson() const {
    // A destroyed document gives an empty string.
    return jsonText(find({}));
}

void JsonDocument::setText(std::string_view key, std::string_view value, bool isJson) {
    std::optional<Value> parsed = valueFrom(value, isJson);
    // Invalid JSON or an empty key leaves the document as it was; with isJson, empty text stores
    // {}.
    Value* slot = parsed && !key.empty() ? memberSlot(key) : nullptr;
    if (slot) {
        *slot = std::move(*parsed);
    }
}

void JsonDocument::setJson(std::string_view key, std::string_view jsonText) {
    // Unlike setText, empty text is not JSON here and stores nothing.
    std::optional<Value> parsed = parseValue(jsonText);
    Value* slot = parsed && !key.empty() ? memberSlot(key) : nullptr;
    if (slot) {
        *slot = std::move(*parsed);
    }
}

void JsonDocument::setNumber(std::string_view key, double value) {
    // Non-finite numbers and an empty key write nothing; a stored number is rounded to 13 digits,
    // e.g. 0.1+0.2 is stored as 0.3.
    Value* slot = std::isfinite(value) && !key.empty() ? memberSlot(key) : nullptr;
    if (slot) {
        // The number goes through its 13-digit text, so it reads back as it prints.
        *slot = std::strtod(numberText13g(value).c_str(), nullptr);
    }
}

double JsonDocument::getNumber(std::string_view path) const {
    // An empty path gives 0 rather than reading the root, as do missing and non-number values.
    const Value* value = path.empty() ? nullptr : find(path);
    return value && value->is_number() ? value->get<double>() : 0;
}

std::string JsonDocument::getJson(std::string_view path) const {
    // An empty path gives an empty string, whereas toJson prints the root.
    return path.empty() ? std::string() : jsonText(find(path));
}

std::string JsonDocument::getText(std::string_view path, bool asJson) const {
    if (asJson) {
        return getJson(path);
    }
    return path.empty() ? std::string() : plainText(find(path));
}

JsonDocument JsonDocument::getObject(std::string_view path) const {
    return detachedCopy(path.empty() ? nullptr : find(path));
}

double JsonDocument::count(std::string_view path) const {
    // An empty path counts the root's members; scalars and missing values count 0.
    const Value* value = find(path);
    return value && (value->is_object() || value->is_array()) ? static_cast<double>(value->size())
                                                              : 0;
}

void JsonDocument::push(std::string_view value, std::string_view path, bool isJson) {
    // With a path the target may be created by memberSlot. A target that is not an array is
    // replaced by an empty array before the value is parsed, so what it held is lost even when
    // parsing fails.
    Value* target = path.empty() ? findForWrite({}) : memberSlot(path);
    if (!target) {
        return;
    }
    if (!target->is_array()) {
        *target = Value::array();
    }
    if (std::optional<Value> parsed = valueFrom(value, isJson)) {
        target->push_back(std::move(*parsed));
    }
}

JsonDocument JsonDocument::getElementObject(int index, std::string_view path) const {
    // A negative index gives a document holding null.
    return detachedCopy(index < 0 ? nullptr : element(find(path), std::to_string(index)));
}

std::string JsonDocument::getElementText(int index, std::string_view path, bool asJson) const {
    const Value* value = index < 0 ? nullptr : element(find(path), std::to_string(index));
    return asJson ? jsonText(value) : plainText(value);
}

std::string JsonDocument::getMemberText(std::string_view name, std::string_view path,
                                        bool asJson) const {
    const Value* container = find(path);
    // On an array `name` is read as index digits, on an object as a member name.
    const Value* value =
        container && container->is_array() ? element(container, name) : member(container, name);
    return asJson ? jsonText(value) : plainText(value);
}

void JsonDocument::setElement(int index, std::string_view value, bool isJson) {
    // An index this far past the end is taken for a mistake rather than padded with nulls.
    constexpr std::size_t kMaxPadding = 1 << 20;
    Value* root = findForWrite({});
    std::optional<Value> parsed = valueFrom(value, isJson);
    if (!root || !parsed || index < 0) {
        return;
    }
    // On an array root the gap is padded with nulls: [1] with index 3 becomes [1,null,null,value].
    // On an object root the value goes under the index's decimal name; other roots are left as
    // they are.
    const auto at = static_cast<std::size_t>(index);
    if (root->is_array()) {
        if (at >= root->size() + kMaxPadding) {
            return;
        }
        while (root->size() <= at) {
            root->push_back(nullptr);
        }
        (*root)[at] = std::move(*parsed);
    } else if (root->is_object()) {
        (*root)[std::to_string(index)] = std::move(*parsed);
    }
}

void JsonDocument::removeElement(int index) {
    Value* root = findForWrite({});
    if (!root || !root->is_array()) {
        return;
    }
    // Like the script's splice: a negative index counts from the end.
    const auto size = static_cast<long long>(root->size());
    // For size 3, index -1 removes element 2, -5 is clamped to 0 and removes the first, and 3
    // removes nothing.
    long long at = index < 0 ? std::max(0LL, size + index) : index;
    if (at < size) {
        root->erase(static_cast<std::size_t>(at));
    }
}

void JsonDocument::reset(int kind) {
    Value* root = findForWrite({});
    if (!root) {
        return;
    }
    // Kind 0 counts as an object; kinds other than object and array leave the root as it was.
    if (kind == 0 || kind == kJsonObject) {
        *root = Value::object();
    } else if (kind == kJsonArray) {
        *root = Value::array();
    }
}

void JsonDocument::assign(std::string_view value, bool isJson) {
    Value* root = findForWrite({});
    std::optional<Value> parsed = valueFrom(value, isJson);
    // With isJson, empty text makes the root {}; invalid JSON leaves the root unchanged.
    if (root && parsed) {
        *root = std::move(*parsed);
    }
}

bool JsonDocument::has(std::string_view key) const {
    // A member holding null counts as absent, as does an empty key.
    const Value* value = key.empty() ? nullptr : find(key);
    return value && !value->is_null();
}

int JsonDocument::keys(std::vector<std::string>& names, std::string_view path) const {
    names.clear();
    const Value* value = find(path);
    if (value && value->is_object()) {
        for (const auto& item : value->items()) {
            names.push_back(item.key());
        }
    } else if (value && value->is_array()) {
        // An array's names are its indexes as text, "0" up to size minus 1.
        for (std::size_t i = 0; i < value->size(); ++i) {
            names.push_back(std::to_string(i));
        }
    }
    return static_cast<int>(names.size());
}

JsonValueKind JsonDocument::typeOf(std::string_view path) const {
    const Value* value = path.empty() ? nullptr : find(path);
    // Null reads as missing; booleans come out as kJsonOther.
    if (!value || value->is_null()) {
        return kJsonMissing;
    }
    if (value->is_number()) {
        return kJsonNumber;
    }
    if (value->is_string()) {
        return kJsonString;
    }
    if (value->is_array()) {
        return kJsonArray;
    }
    if (value->is_object()) {
        return kJsonObject;
    }
    return kJsonOther;
}

void JsonDocument::clear() {
    // The shared value is emptied in place, so documents made by copy see the cleared value too.
    if (Value* root = findForWrite({})) {
        *root = Value::object();
    }
}

}  // namespace lumora
