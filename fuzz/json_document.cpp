// The JSON document against itself: a document parsed from the input is read and written at a
// path taken from the input; what a write puts somewhere, a read at the same path finds, and a
// refused write changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "json/json_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::string path(input.next());
    const std::string text(input.next());
    const std::string value(input.next());

    lumora::JsonDocument doc;
    doc.parse(text);
    // Every read is safe on any document and any path.
    (void)doc.getText(path);
    (void)doc.getText(path, true);
    (void)doc.getNumber(path);
    (void)doc.typeOf(path);
    std::vector<std::string> names;
    (void)doc.keys(names, path);
    (void)doc.count(path);

    const std::string before = doc.toJson();
    doc.setText(path, value);
    if (doc.toJson() != before) {
        FUZZ_CHECK(doc.getText(path) == value);
        FUZZ_CHECK(doc.typeOf(path) == lumora::kJsonString);
    }
    // The document's text parses back to the same document.
    lumora::JsonDocument again;
    again.parse(doc.toJson());
    FUZZ_CHECK(again.toJson() == doc.toJson());
    return 0;
}
