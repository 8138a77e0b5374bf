#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::engine {

// The fields of a form-encoded text ("a=1&b&c=x%20y"), decoded. A field named without "=" is
// present with an empty value; the first of repeated names wins.
class FormFields {
  public:
    explicit FormFields(std::string_view encoded);

    bool has(std::string_view name) const;
    // The value, empty when the field is missing.
    std::string value(std::string_view name) const;

  private:
    std::map<std::string, std::string, std::less<>> fields_;
};

// Decodes "%XY" escapes and "+" as a space; a malformed escape stays as it is.
std::string percentDecode(std::string_view text);

// RFC 4648 base64; white space is skipped and a space stands for "+" (what a form decoder makes
// of an unescaped "+"). Nothing when the text holds any other character outside the alphabet.
std::optional<std::string> base64Decode(std::string_view text);

// The base64 part of an image field: the text after "base64," for a data URL, else the whole.
std::string_view base64OfImageField(std::string_view value);

}  // namespace lumora::engine
