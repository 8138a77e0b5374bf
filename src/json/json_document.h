#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumora {

// Kinds of value, as `JsonDocument::typeOf` reports them.
enum JsonValueKind : int {
    kJsonMissing = 0,  // missing, undefined or null
    kJsonNumber = 2,
    kJsonObject = 4,
    kJsonArray = 5,
    kJsonString = 6,
    kJsonOther = -1,  // boolean
};

// One JSON value, read through member paths. A path is member names joined by dots
// ("data.words_result"); a name may carry element indexes ("words_result[0]"), and a name of
// digits picks an element of an array. Names are arbitrary UTF-8 ("公民身份号码").
//
// Every failure gives an empty result (empty text, 0, false, an empty list, a null document);
// nothing throws. Members keep the order of the answer text. Numbers read as text in the "%.13g"
// style: 110 gives "110", 37.5 gives "37.5".
//
// Copying a document (`copy`, or the copy constructor) gives a second handle on the same value:
// a change through one is seen through the other. `getObject` and `getElementObject` return a
// deep copy instead. `parse` starts a new value, so it detaches this handle from its copies.
class JsonDocument {
  public:
    JsonDocument();  // holds an empty object

    JsonDocument copy() const;
    // Releases this handle; afterwards every read is empty and `parse` returns false.
    void destroy();

    // Replaces the value with the parsed text. False (and a null value) for text that is not
    // JSON, for "null", and for text nested deeper than a service answer ever is.
    bool parse(std::string_view text);
    // Compact JSON of the whole value ("null" after a failed parse).
    std::string toJson() const;

    void setText(std::string_view key, std::string_view value, bool isJson = false);
    void setJson(std::string_view key, std::string_view jsonText);
    void setNumber(std::string_view key, double value);

    double getNumber(std::string_view path) const;
    std::string getJson(std::string_view path) const;
    // A string gives its characters, a number its "%.13g" text, a boolean "true"/"false", an
    // object or array its compact JSON; missing or null gives the empty text. With asJson the
    // value's compact JSON (a string in double quotes).
    std::string getText(std::string_view path, bool asJson = false) const;
    JsonDocument getObject(std::string_view path) const;
    // Members of an object, or elements of an array; 0 for anything else.
    double count(std::string_view path = {}) const;
    void push(std::string_view value, std::string_view path = {}, bool isJson = false);
    JsonDocument getElementObject(int index, std::string_view path = {}) const;
    std::string getElementText(int index, std::string_view path = {}, bool asJson = false) const;
    void setElement(int index, std::string_view value, bool isJson = false);
    void removeElement(int index);
    void reset(int kind);
    void assign(std::string_view value, bool isJson = false);
    bool has(std::string_view key) const;
    // The member `name` of the object at `path` (the whole value when empty), or for an array the
    // element whose index `name` spells. The name is taken whole, dots and brackets included, so
    // every name `keys` lists reads back its own value.
    std::string getMemberText(std::string_view name, std::string_view path = {},
                              bool asJson = false) const;
    // Member names in the order of the text ("0", "1", ... for an array); returns their number.
    int keys(std::vector<std::string>& names, std::string_view path = {}) const;
    JsonValueKind typeOf(std::string_view path) const;
    void clear();

  private:
    using Value = nlohmann::ordered_json;

    explicit JsonDocument(std::shared_ptr<Value> value);

    const Value* find(std::string_view path) const;
    Value* findForWrite(std::string_view path);
    Value* memberSlot(std::string_view key);
    static JsonDocument detachedCopy(const Value* value);

    std::shared_ptr<Value> value_;
};

}  // namespace lumora
